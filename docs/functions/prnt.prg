* PRNT: a string in one colour, straight into consecutive cells.
PRNT(1, 2, "STOCKMASTER 2.1", 0x4F)
PRNT(2, 2, 'Diskettes 3½" HD, box 10', 0x1E)
PRNT(3, 2, "ÇüéâäàåçêëèïîìÄÅ ╔═╗ ░▒▓█", 0x07)
PRNT(4, 66, "runs on to the next row", 0x70)
