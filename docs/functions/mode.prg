* The result of a drawing function is the video mode; mode 7 draws into the page at B000h.
? PRNT(0, 0, "colour page", 0x1E), VIDEOMODE(7)
? PRNT(0, 0, "mono", 0x70), VIDEOMODE(135)
? ATT(0, 0, 0, 5, 0x70)
