// STOCKMASTER 2.1: the scrfx demo screen as a Harbour program. The seven functions come from
// the scrfx binding and draw on Harbour's own screen, in whatever terminal its GT drives.
//
//   hbmk2 demo.prg scrfx.hbc && ./demo       (the binding installed where hbmk2 finds it)
//
// The final screen stays until a key is pressed; `./demo FILE` writes it to FILE instead (as
// SAVESCREEN gives it) and ends. SCRFX_STEP_NS in the environment sets the pace of the
// animations (ns per counting step, 250000 when unset; 0 draws at once).
PROCEDURE Main( cDump )
   LOCAL hold, under, w
   LOCAL r1, r2, r3, r4, r5, n1, n2, n3, n4, n5, q, p
   LOCAL s1, s2, s3, s4, c, a, o1, o2

   SetMode( 25, 80 )
   SetCursor( 0 )

   // The desktop: a shaded backdrop between a title bar and a key bar
   ATT(0, 0, 24, 79, 0x17, U("░"))
   ATT(0, 0, 0, 79, 0x70, " ")
   PRNT(0, 0, " STOCKMASTER 2.1 ", 0x4F)
   PRNT(0, 19, U("Acme Office Supplies Ltd.  ·  Inventory & Sales"), 0x70)
   PRNT(0, 68, "22-Dec-1993", 0x70)
   ATT(24, 0, 24, 79, 0x70, " ")
   PRNT(24, 1, "F1", 0x74)
   PRNT(24, 4, "Help", 0x70)
   PRNT(24, 10, "F2", 0x74)
   PRNT(24, 13, "Items", 0x70)
   PRNT(24, 20, "F3", 0x74)
   PRNT(24, 23, "Orders", 0x70)
   PRNT(24, 31, "F4", 0x74)
   PRNT(24, 34, "Sales", 0x70)
   PRNT(24, 41, "F5", 0x74)
   PRNT(24, 44, "Clients", 0x70)
   PRNT(24, 53, "F6", 0x74)
   PRNT(24, 56, "Reports", 0x70)
   PRNT(24, 71, "F10", 0x74)
   PRNT(24, 75, "Quit", 0x70)

   // A pause without a timer: restoring one cell onto itself, with a long wait after it
   hold := SAVESCREEN(24, 79, 24, 79)
   IMBOX(24, 79, 24, 79, hold, 1200)

   // Stock on hand: fields of the item records picked out with TAKEOUT, the name column as wide
   // as BIGELEM says the longest name is; a ';' at the end of a line continues a long call
   r1 := "1001;Ribbon, Corvin DM-9;24;3.95"
   r2 := U('1002;Diskettes 3½" HD, box 10;6;12.50')
   r3 := "1003;Paper, listing 11x15;40;18.90"
   r4 := "1004;Toner, Lumetra LP-2;3;89.00"
   r5 := "1005;Mouse, Quillon serial;11;59.95"
   n1 := TAKEOUT(r1, ";", 2)
   n2 := TAKEOUT(r2, ";", 2)
   n3 := TAKEOUT(r3, ";", 2)
   n4 := TAKEOUT(r4, ";", 2)
   n5 := TAKEOUT(r5, ";", 2)
   w := BIGELEM({n1, n2, n3, n4, n5})

   BXX(2, 2, 11, 48, 0x1F, 3, 0x08, U("╔═╗║╝═╚║ "))
   PRNT(2, 4, " Stock on hand ", 0x1E)
   PRNT(3, 4, "Code  Description" + SPACE(w - 11) + "  Qty   Price", 0x1B)
   PRNT(4, 2, U("╟") + REPLICATE(U("─"), 45) + U("╢"), 0x1F)
   q := TAKEOUT(r1, ";", 3)
   p := TAKEOUT(r1, ";", 4)
   PRNT(5, 4, TAKEOUT(r1, ";", 1) + "  " + n1 + SPACE(w - LEN(n1)) + ;
        "  " + SPACE(3 - LEN(q)) + q + "  " + SPACE(6 - LEN(p)) + p, 0x1F)
   q := TAKEOUT(r2, ";", 3)
   p := TAKEOUT(r2, ";", 4)
   PRNT(6, 4, TAKEOUT(r2, ";", 1) + "  " + n2 + SPACE(w - LEN(n2)) + ;
        "  " + SPACE(3 - LEN(q)) + q + "  " + SPACE(6 - LEN(p)) + p, 0x1E)
   q := TAKEOUT(r3, ";", 3)
   p := TAKEOUT(r3, ";", 4)
   PRNT(7, 4, TAKEOUT(r3, ";", 1) + "  " + n3 + SPACE(w - LEN(n3)) + ;
        "  " + SPACE(3 - LEN(q)) + q + "  " + SPACE(6 - LEN(p)) + p, 0x1F)
   q := TAKEOUT(r4, ";", 3)
   p := TAKEOUT(r4, ";", 4)
   PRNT(8, 4, TAKEOUT(r4, ";", 1) + "  " + n4 + SPACE(w - LEN(n4)) + ;
        "  " + SPACE(3 - LEN(q)) + q + "  " + SPACE(6 - LEN(p)) + p, 0x1E)
   q := TAKEOUT(r5, ";", 3)
   p := TAKEOUT(r5, ";", 4)
   PRNT(9, 4, TAKEOUT(r5, ";", 1) + "  " + n5 + SPACE(w - LEN(n5)) + ;
        "  " + SPACE(3 - LEN(q)) + q + "  " + SPACE(6 - LEN(p)) + p, 0x1F)
   PRNT(10, 4, "Below reorder level:", 0x17)
   PRNT(10, 25, "yellow", 0x1E)
   IMBOX(24, 79, 24, 79, hold, 800)

   // Today's sales
   s1 := "10341;Harper;47.40"
   s2 := "10342;Lindqvist;212.85"
   s3 := "10343;Okafor;18.90"
   s4 := "10344;Brandt;119.90"
   BXX(2, 52, 9, 77, 0x2F, 1, 0x08, U("┌─┐│┘─└│ "))
   PRNT(2, 55, " Today's sales ", 0x2E)
   c := TAKEOUT(s1, ";", 2)
   a := TAKEOUT(s1, ";", 3)
   PRNT(3, 54, TAKEOUT(s1, ";", 1) + " " + c + SPACE(9 - LEN(c)) + " " + ;
        SPACE(6 - LEN(a)) + a, 0x2F)
   c := TAKEOUT(s2, ";", 2)
   a := TAKEOUT(s2, ";", 3)
   PRNT(4, 54, TAKEOUT(s2, ";", 1) + " " + c + SPACE(9 - LEN(c)) + " " + ;
        SPACE(6 - LEN(a)) + a, 0x2F)
   c := TAKEOUT(s3, ";", 2)
   a := TAKEOUT(s3, ";", 3)
   PRNT(5, 54, TAKEOUT(s3, ";", 1) + " " + c + SPACE(9 - LEN(c)) + " " + ;
        SPACE(6 - LEN(a)) + a, 0x2F)
   c := TAKEOUT(s4, ";", 2)
   a := TAKEOUT(s4, ";", 3)
   PRNT(6, 54, TAKEOUT(s4, ";", 1) + " " + c + SPACE(9 - LEN(c)) + " " + ;
        SPACE(6 - LEN(a)) + a, 0x2F)
   PRNT(7, 52, U("├") + REPLICATE(U("─"), 24) + U("┤"), 0x2F)
   PRNT(8, 54, "4 sales    not posted", 0x2F)
   IMBOX(24, 79, 24, 79, hold, 800)

   // The reorder list: what to buy, and from whom
   o1 := "1002;Dorrell Media;20 boxes"
   o2 := "1004;Lumetra Systems;6"
   BXX(15, 3, 21, 36, 0x30, 9, 0x08, U("╒═╕│╛═╘│ "))
   PRNT(15, 5, " Reorder list ", 0x3F)
   PRNT(16, 5, "Item  Supplier        Order", 0x31)
   PRNT(17, 5, TAKEOUT(o1, ";", 1) + "  " + TAKEOUT(o1, ";", 2), 0x30)
   PRNT(17, 27, TAKEOUT(o1, ";", 3), 0x30)
   PRNT(18, 5, TAKEOUT(o2, ";", 1) + "  " + TAKEOUT(o2, ";", 2), 0x30)
   PRNT(18, 27, TAKEOUT(o2, ";", 3), 0x30)
   PRNT(20, 5, "2 orders to send", 0x3F)
   IMBOX(24, 79, 24, 79, hold, 800)

   // How this screen was drawn, in the default frame
   BXX(14, 43, 22, 77, 0x70, 7, 0x08)
   PRNT(14, 45, " How this screen was drawn ", 0x70)
   PRNT(15, 45, "PRNT   ", 0x71)
   PRNT(15, 53, "title and key bars", 0x70)
   PRNT(16, 45, "ATT    ", 0x71)
   PRNT(16, 53, "the shaded backdrop", 0x70)
   PRNT(17, 45, "BXX    ", 0x71)
   PRNT(17, 53, "windows, shadows", 0x70)
   PRNT(18, 45, "XBXX   ", 0x71)
   PRNT(18, 53, "the daily close", 0x70)
   PRNT(19, 45, "IMBOX  ", 0x71)
   PRNT(19, 53, "closing it again", 0x70)
   PRNT(20, 45, "TAKEOUT", 0x71)
   PRNT(20, 53, "fields of ;-records", 0x70)
   PRNT(21, 45, "BIGELEM", 0x71)
   PRNT(21, 53, "longest name: " + STR(w, 2), 0x70)
   IMBOX(24, 79, 24, 79, hold, 1600)

   // The daily close: a dialog explodes open over the desktop, and implodes away again
   under := SAVESCREEN(7, 16, 16, 64)
   XBXX(7, 16, 15, 63, 0x4F, 3, 0x08, U("╔═╗║╝═╚║ "), 1000)
   PRNT(7, 33, " Daily close ", 0x4E)
   PRNT(9, 19, "Posting the sales of 22-Dec-1993 to the", 0x4F)
   PRNT(10, 19, "ledger:", 0x4F)
   PRNT(11, 21, TAKEOUT(s1, ";", 1) + "  " + TAKEOUT(s2, ";", 1) + "  " + ;
         TAKEOUT(s3, ";", 1) + "  " + TAKEOUT(s4, ";", 1), 0x4E)
   PRNT(13, 36, "   OK   ", 0x2F)
   IMBOX(24, 79, 24, 79, hold, 6000)
   IMBOX(7, 16, 16, 64, under, 4)

   PRNT(8, 54, U("4 sales    posted √   "), 0x2E)
   IMBOX(24, 79, 24, 79, hold, 800)

   IF Empty( cDump )
      Inkey( 0 )
   ELSE
      hb_MemoWrit( cDump, SaveScreen( 0, 0, 24, 79 ) )
   ENDIF
   SetCursor( 1 )
   RETURN

// The text of this file is UTF-8; the library draws code page 437 bytes, Harbour's default
// host code page.
STATIC FUNCTION U( cText )
   RETURN hb_UTF8ToStr( cText )
