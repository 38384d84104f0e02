* every pause of the exploding box is one frame: uint32 steps, then the page
XBXX(10, 30, 13, 36, 0x1F, 0, 0, "", 6)
