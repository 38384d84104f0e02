* XBXX: a box that grows out of its centre, ring by ring, with a pause after each ring.
ATT(0, 0, 10, 39, 0x17, "░")
XBXX(2, 4, 8, 30, 0x1F, 3, 0x08, "", 10)
PRNT(4, 7, "Daily close", 0x1E)
