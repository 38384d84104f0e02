// A ported program that keeps a PRNT of its own while it starts using the library: it links,
// its PRNT is the one its code calls, the library's other functions draw, and the library's
// PRNT is still there as SCRFX_PRNT.
//   own_prnt -> prints "ok" lines, exits 1 on any failure
#include "hbgtinfo.ch"

STATIC s_nFailures := 0

PROCEDURE Main()
   SetMode( 25, 80 )
   hb_gtInfo( HB_GTI_COMPATBUFFER, .T. )
   SCRFX_STEPNS( 0 )
   hb_Scroll()
   Expect( "the program's own PRNT is called", PRNT( 1, 1, "x", 7 ) == "mine" )
   Expect( "and drew nothing", SaveScreen( 1, 1, 1, 1 ) == " " + Chr( 7 ) )
   XBXX( 3, 3, 6, 20, 0x1F, 0, 7, "+-+|+-+| ", 0 )
   Expect( "the library's XBXX draws", SaveScreen( 3, 3, 3, 3 ) == "+" + Chr( 0x1F ) )
   Expect( "SCRFX_PRNT is the library's PRNT", SCRFX_PRNT( 4, 4, "ab", 0x1E ) == 3 .AND. ;
      SaveScreen( 4, 4, 4, 5 ) == "a" + Chr( 0x1E ) + "b" + Chr( 0x1E ) )
   Expect( "each SCRFX_ name is its function", SCRFX_ATT( 6, 0, 6, 3, 0x2E, "#" ) == 3 .AND. ;
      SaveScreen( 6, 3, 6, 3 ) == "#" + Chr( 0x2E ) .AND. SCRFX_BXX( 8, 0, 10, 5, 0x1F ) == 3 .AND. ;
      SCRFX_XBXX( 12, 0, 14, 5, 0x1F, 0, 7, NIL, 0 ) == 3 .AND. ;
      SCRFX_IMBOX( 16, 0, 16, 0, "Z" + Chr( 0x4F ), 0 ) == 3 .AND. SaveScreen( 16, 0, 16, 0 ) == "Z" + Chr( 0x4F ) .AND. ;
      SCRFX_TAKEOUT( "a;b", ";", 2 ) == "b" .AND. SCRFX_BIGELEM( { "abc", "de" } ) == 3 )
   ErrorLevel( iif( s_nFailures == 0, 0, 1 ) )
   RETURN

FUNCTION PRNT( nRow, nCol, cText, nAttr )
   HB_SYMBOL_UNUSED( nRow + nCol + nAttr )
   HB_SYMBOL_UNUSED( cText )
   RETURN "mine"

STATIC PROCEDURE Expect( cWhat, lOk )
   OutStd( iif( lOk, "ok ", "FAIL " ) + cWhat + hb_eol() )
   IF ! lOk
      s_nFailures++
   ENDIF
   RETURN
