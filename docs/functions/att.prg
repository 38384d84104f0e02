* ATT: recolour a rectangle in place, or fill it with one character.
PRNT(1, 2, "Below reorder level: 1002, 1004", 0x07)
ATT(1, 23, 1, 26, 0x4E)
ATT(1, 29, 1, 32, 0x4E)
ATT(3, 2, 5, 15, 0x1F, "░")
ATT(3, 18, 5, 31, 0x70, " ")
ATT(3, 34, 5, 47, 0x2F, "XYZ")
