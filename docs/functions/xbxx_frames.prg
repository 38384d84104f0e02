* XBXX against BXX: each frame position has its own role, and an eight-character frame leaves
* the characters inside the box alone.
ATT(0, 0, 9, 59, 0x07, "·")
BXX(1, 2, 4, 13, 0x1F, 0, 0, "123456789")
XBXX(1, 16, 4, 27, 0x1F, 0, 0, "123456789", 0)
PRNT(6, 2, "BXX", 0x07)
PRNT(6, 16, "XBXX", 0x07)
XBXX(1, 32, 4, 43, 0x1F, 0, 0, "╔═╗║╝═╚║", 0)
PRNT(6, 32, "8 characters", 0x07)
