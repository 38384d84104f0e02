// What the binding promises about the GT's cells beyond the bytes it draws: a byte the library
// does not write keeps what the GT had there, a character outside code page 437 and a box flag
// included; characters written come from the page's bytes through the host code page. Checked
// on cells written in place and again through the driver's own function.
//   cells -> prints "ok" lines, exits 1 on any failure
#include "hbgtinfo.ch"

REQUEST HB_CODEPAGE_RU866

#define BOX_FLAG     1
#define SNOWMAN      0x2603
#define EURO         0x20AC

STATIC s_nFailures := 0

PROCEDURE Main()
   SetMode( 25, 80 )
   hb_gtInfo( HB_GTI_COMPATBUFFER, .T. )
   SCRFX_STEPNS( 0 )
   Checks( "in place" )
   PERCELL()
   Checks( "through the driver" )
   IF PERCELLS() == 0
      Fail( "through the driver", "no cell went through the driver's function" )
   ENDIF
   ErrorLevel( iif( s_nFailures == 0, 0, 1 ) )
   RETURN

STATIC PROCEDURE Checks( cHow )
   hb_cdpSelect( "EN" )
   hb_Scroll()

   // An attribute-only ATT recolours and keeps characters and flags.
   PUTCELL( 5, 5, SNOWMAN, 0x07, BOX_FLAG )
   PUTCELL( 5, 6, EURO, 0x07, 0 )
   PUTCELL( 5, 7, SNOWMAN, 0x12, BOX_FLAG )
   ATT( 5, 5, 5, 6, 0x4E )
   Expect( cHow, "ATT recolours a character outside code page 437 and keeps its box flag", GETCELL( 5, 5 ), { SNOWMAN, 0x4E, BOX_FLAG } )
   Expect( cHow, "ATT recolours a euro sign", GETCELL( 5, 6 ), { EURO, 0x4E, 0 } )
   Expect( cHow, "the cell beside the rectangle is left alone", GETCELL( 5, 7 ), { SNOWMAN, 0x12, BOX_FLAG } )

   // A shadow recolours only.
   PUTCELL( 11, 21, SNOWMAN, 0x07, BOX_FLAG )
   BXX( 8, 8, 10, 20, 0x1F, 3, 0x08 )
   Expect( cHow, "BXX's shadow keeps the character under it", GETCELL( 11, 21 ), { SNOWMAN, 0x08, BOX_FLAG } )

   // XBXX without a fill character recolours the inside of its box and keeps what is there.
   PUTCELL( 14, 12, EURO, 0x07, BOX_FLAG )
   XBXX( 12, 8, 16, 20, 0x2F, 0, -1, "+-+|+-+|" + Chr( 0 ), 0 )
   Expect( cHow, "XBXX without a fill keeps the inside's characters", GETCELL( 14, 12 ), { EURO, 0x2F, BOX_FLAG } )
   Expect( cHow, "XBXX's frame is written whole, a frame character with the box flag", GETCELL( 12, 8 ), { Asc( "+" ), 0x2F, BOX_FLAG } )

   // BXX's characters are frame characters, as DispBox's are; its shadow keeps what it shades.
   PUTCELL( 19, 15, SNOWMAN, 0x07, 0 )
   BXX( 17, 10, 18, 20, 0x1E, 3, 0x08, "+-+|+-+|." )
   Expect( cHow, "BXX's shadow adds no box flag", GETCELL( 19, 15 ), { SNOWMAN, 0x08, 0 } )
   Expect( cHow, "BXX's corner carries the box flag", GETCELL( 17, 10 ), { Asc( "+" ), 0x1E, BOX_FLAG } )
   Expect( cHow, "BXX's edge carries the box flag", GETCELL( 18, 15 ), { Asc( "-" ), 0x1E, BOX_FLAG } )
   PRNT( 17, 12, "x", 0x1E )
   Expect( cHow, "PRNT over a frame writes a character without the flag", GETCELL( 17, 12 ), { Asc( "x" ), 0x1E, 0 } )

   // Written characters: the byte through the host code page, the box flag dropped.
   PUTCELL( 1, 0, SNOWMAN, 0x07, BOX_FLAG )
   PRNT( 1, 0, Chr( 176 ) + Chr( 0xE0 ), 0x1E )
   Expect( cHow, "PRNT writes code page 437 through the host code page", GETCELL( 1, 0 ), { 0x2591, 0x1E, 0 } )
   Expect( cHow, "byte E0h is alpha in code page 437", GETCELL( 1, 1 ), { 0x03B1, 0x1E, 0 } )
   ATT( 2, 0, 2, 1, 0x1F, Chr( 0xE0 ) )
   Expect( cHow, "ATT fills through the host code page", GETCELL( 2, 1 ), { 0x03B1, 0x1F, 0 } )
   hb_cdpSelect( "RU866" )
   PRNT( 3, 0, Chr( 0xE0 ), 0x1E )
   Expect( cHow, "with host code page 866, byte E0h is er", GETCELL( 3, 0 ), { 0x0440, 0x1E, 0 } )
   hb_cdpSelect( "EN" )
   PRNT( 3, 1, Chr( 0xE0 ), 0x1E )
   Expect( cHow, "back on 437, byte E0h is alpha again", GETCELL( 3, 1 ), { 0x03B1, 0x1E, 0 } )

   // Only rows where a cell took a new value are marked for the GT's refresh, and it redraws
   // only the cells that changed. A driver's own cell function marks what it writes.
   IF cHow == "in place"
      Refreshes( cHow, "the page drawn the same again", {|| ATT( 0, 0, 24, 79, 0x1E, "x" ) }, ;
         {|| ATT( 0, 0, 24, 79, 0x1E, "x" ) }, 0, 0 )
      Refreshes( cHow, "a box drawn the same again", {|| BXX( 4, 4, 20, 70, 0x1F, 3, 0x08 ) }, ;
         {|| BXX( 4, 4, 20, 70, 0x1F, 3, 0x08 ) }, 0, 0 )
      Refreshes( cHow, "one new character of five", {|| PRNT( 10, 10, "abcde", 0x1F ) }, ;
         {|| PRNT( 10, 10, "abXde", 0x1F ) }, 1, 1 )
      Refreshes( cHow, "one new attribute of a column", {|| ATT( 2, 10, 20, 10, 0x1F ) }, ;
         {|| ATT( 12, 10, 12, 10, 0x2F ) }, 1, 1 )
   ENDIF
   RETURN

// After bSetUp, bDraw must leave nRows rows marked for the GT's refresh and nCells redrawn.
STATIC PROCEDURE Refreshes( cHow, cWhat, bSetUp, bDraw, nRows, nCells )
   LOCAL nMarked, nRedrawn
   Eval( bSetUp )
   nMarked := MARKED()
   nRedrawn := REDRAWN()
   Eval( bDraw )
   nMarked := MARKED() - nMarked
   nRedrawn := REDRAWN() - nRedrawn
   IF nMarked == nRows .AND. nRedrawn == nCells
      OutStd( "ok refreshed: " + cWhat + " (" + cHow + ")" + hb_eol() )
   ELSE
      Fail( cHow, "refreshed: " + cWhat + ": " + hb_ntos( nMarked ) + " rows marked, " + hb_ntos( nRedrawn ) + ;
         " cells redrawn, expected " + hb_ntos( nRows ) + " and " + hb_ntos( nCells ) )
   ENDIF
   RETURN

STATIC PROCEDURE Expect( cHow, cWhat, aGot, aWant )
   IF aGot[ 1 ] == aWant[ 1 ] .AND. aGot[ 2 ] == aWant[ 2 ] .AND. aGot[ 3 ] == aWant[ 3 ]
      OutStd( "ok " + cWhat + " (" + cHow + ")" + hb_eol() )
   ELSE
      Fail( cHow, cWhat + ": got " + Cell( aGot ) + ", expected " + Cell( aWant ) )
   ENDIF
   RETURN

STATIC PROCEDURE Fail( cHow, cWhat )
   OutStd( "FAIL " + cWhat + " (" + cHow + ")" + hb_eol() )
   s_nFailures++
   RETURN

STATIC FUNCTION Cell( a )
   RETURN "U+" + hb_NumToHex( a[ 1 ], 4 ) + " colour " + hb_NumToHex( a[ 2 ], 2 ) + " flags " + hb_ntos( a[ 3 ] )
