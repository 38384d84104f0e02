* --ansi --blink: bit 7 of an attribute blinks instead of brightening the background
? "printed first"
PRNT(0, 0, "Blue", 0x1F)
PRNT(0, 4, " and ", 0x17)
PRNT(1, 0, "yellow on red", 0x4E)
PRNT(2, 0, "bright back", 0x9F)
