PRNT(0, 0, "hello", 0x07)
