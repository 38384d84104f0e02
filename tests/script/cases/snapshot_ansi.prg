* --ansi: the final page once, in colour; each line stands on its own
? "printed first"
PRNT(0, 0, "Blue", 0x1F)
PRNT(0, 4, " and ", 0x17)
PRNT(1, 0, "yellow on red", 0x4E)
PRNT(2, 0, "bright back", 0x9F)
