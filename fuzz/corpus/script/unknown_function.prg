? "not printed: every name is resolved before anything runs"
PRNT(0, 0, "x", 7)
DRAWBOX(1, 1, 5, 5)
