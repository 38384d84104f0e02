* Without the live view the page at the error follows what the script printed, then the error.
? "printed before the error"
BXX(1, 1, 3, 30, 7, 0, 0, "")
PRNT(2, 2, "the page at the error", 7)
? x
