? "printed before the error"
PRNT(0, 0, "the dump and the frames keep the screen as it stood at the error", 7)
XBXX(2, 2, 6, 20, 0x1F, 3, 0x08, "", 1)
s := SAVESCREEN(0, 0, 0, 9)
RESTSCREEN(0, 0, 0, 8, s)
? "never printed"
