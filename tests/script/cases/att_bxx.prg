* ATT and BXX through the runner: a filled backdrop, a window with a shadow to the lower right,
* a degenerate one-row box, and ATT's attribute-only form leaving the characters alone.
? ATT(0, 0, -1, -1, 0x17, "░")
? BXX(2, 4, 6, 30, 0x1F, 3, -1)
BXX(9, 4, 9, 12, 0x2F, 0, 0, "123456789")
ATT(2, 4, 2, 30, 0x4E)
BXX(12, 40, 14, 60, 0x70, 7, 8, "╔═╗║╝═╚║ ")
ATT(12, 41, 12, 50, 0x70, "")
