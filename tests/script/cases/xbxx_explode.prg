* XBXX grows a window from its centre: a stretch without pauses, two rings each paused for
* ceil(10 / 5) = 2 steps, then the digit frame in its eight roles and a shadow to the lower right
* that recolours the hashes under it and keeps them.
PRNT(7, 0, REPLICATE("#", 20), 0x4E)
? XBXX(2, 2, 6, 12, 0x1F, 3, -1, "123456789", 10)
