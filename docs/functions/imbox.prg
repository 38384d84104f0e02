* IMBOX: a saved rectangle put back from its edges inward, with a pause after every cell.
ATT(0, 0, 8, 29, 0x17, "░")
PRNT(2, 4, "Stock on hand", 0x1E)
PRNT(4, 4, "1001  Ribbon     24", 0x17)
PRNT(5, 4, "1002  Diskettes   6", 0x17)
saved := SAVESCREEN(1, 2, 7, 25)
BXX(1, 2, 7, 25, 0x4F, 0, 0, "╔═╗║╝═╚║ ")
PRNT(4, 5, "Close the day? Y/N", 0x4F)
IMBOX(1, 2, 7, 25, saved, 2)
