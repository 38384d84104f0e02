PRNT(0, 0, "never drawn", 0x1F)
