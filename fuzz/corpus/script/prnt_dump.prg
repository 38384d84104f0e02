* PRNT end to end: the call goes by name through the symbol table and the host operations.
PRNT(0, 0, "╔═══╗", 0x1E)
PRNT(1, 0, "║ok ║", 270)       && attribute 256 + 14 keeps its low byte
PRNT(2, 0, "╚═══╝", 0x1E)
PRNT(3, 75, "wrapping!!", 7)  // runs on into row 4
? PRNT(24, 78, "end of page", 0x70)
