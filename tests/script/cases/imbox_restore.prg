* IMBOX puts a saved rectangle back from its edges inward with a pause after every cell: for
* 3 rows x 2 columns the top row, the bottom row, both columns (4 steps per row cell, 2 per
* column cell), then the middle row: 12 frames.
PRNT(2, 10, "AB", 0x1E)
PRNT(3, 10, "CD", 0x2E)
PRNT(4, 10, "EF", 0x3E)
s := SAVESCREEN(2, 10, 4, 11)
ATT(2, 10, 4, 11, 0x07, " ")
? IMBOX(2, 10, 4, 11, s, 4)
