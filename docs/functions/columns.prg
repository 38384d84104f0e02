* TAKEOUT and BIGELEM together: fields of records laid out in a column as wide as the longest name.
r1 := "1001;Ribbon, Corvin DM-9;24"
r2 := '1002;Diskettes 3½" HD, box 10;6'
r3 := "1004;Toner, Lumetra LP-2;3"
w := BIGELEM({TAKEOUT(r1, ";", 2), TAKEOUT(r2, ";", 2), TAKEOUT(r3, ";", 2)})
BXX(1, 2, 6, 3 + 6 + w + 7, 0x1F, 3, 0x08, "")
PRNT(1, 4, " width " + STR(w, 2) + " ", 0x1E)
PRNT(2, 4, TAKEOUT(r1, ";", 1) + "  " + TAKEOUT(r1, ";", 2), 0x1F)
PRNT(2, 4 + 6 + w + 2, TAKEOUT(r1, ";", 3), 0x1F)
PRNT(3, 4, TAKEOUT(r2, ";", 1) + "  " + TAKEOUT(r2, ";", 2), 0x1F)
PRNT(3, 4 + 6 + w + 2, TAKEOUT(r2, ";", 3), 0x1F)
PRNT(4, 4, TAKEOUT(r3, ";", 1) + "  " + TAKEOUT(r3, ";", 2), 0x1F)
PRNT(4, 4 + 6 + w + 2, TAKEOUT(r3, ";", 3), 0x1F)
