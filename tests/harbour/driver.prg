// Runs one generated case as the differential tests compare it with scrfx run: what ? prints to
// DIR/CASE.out, the screen's top-left 80x25 to DIR/CASE.dump (SAVESCREEN form), every pause to
// DIR/CASE.frames (as scrfx run --frames), and whether the GT's cells beyond that area kept
// their blanks to DIR/CASE.outside.
//
//   driver CASE DIR [ROWS COLS] [percell|unrecorded|compatoff]
//
// ROWS x COLS is the GT's size (default 25 x 80); percell makes the GT's cell writes pass
// through a function of its own, so the binding must write cell by cell through the driver;
// unrecorded records no pauses (and writes no .frames), so animations at delay 0 may be drawn
// at once, as in a program that does not record; compatoff runs the case with
// HB_GTI_COMPATBUFFER off, as GTTRM starts, so SAVESCREEN gives the GT's own 4 bytes a cell.
#include "hbgtinfo.ch"
#include "hbclass.ch"

STATIC s_hOut := -1

PROCEDURE Main( cCase, cDir, cRows, cCols, cHow )
   LOCAL nRows := iif( Empty( cRows ), 25, Val( cRows ) )
   LOCAL nCols := iif( Empty( cCols ), 80, Val( cCols ) )

   IF Empty( cCase ) .OR. Empty( cDir )
      OutErr( "usage: driver CASE DIR [ROWS COLS] [percell|unrecorded|compatoff]" + hb_eol() )
      ErrorLevel( 2 )
      RETURN
   ENDIF
   SetMode( nRows, nCols )
   hb_gtInfo( HB_GTI_COMPATBUFFER, .T. )
   hb_Scroll()
   IF hb_defaultValue( cHow, "" ) == "percell"
      PERCELL()
   ENDIF
   SCRFX_STEPNS( 0 )
   hb_gtInfo( HB_GTI_COMPATBUFFER, !( hb_defaultValue( cHow, "" ) == "compatoff" ) )

   s_hOut := FCreate( cDir + "/" + cCase + ".out" )
   IF !( hb_defaultValue( cHow, "" ) == "unrecorded" )
      SCRFX_FRAMES( .T. )
   ENDIF
   IF ! RunCase( cCase )
      OutErr( "driver: no case " + cCase + hb_eol() )
      ErrorLevel( 2 )
      RETURN
   ENDIF
   IF !( hb_defaultValue( cHow, "" ) == "unrecorded" )
      hb_MemoWrit( cDir + "/" + cCase + ".frames", SCRFX_FRAMES( .F. ) )
   ENDIF
   IF hb_defaultValue( cHow, "" ) == "percell" .AND. PERCELLS() == 0
      OutErr( "driver: the binding wrote no cell through the GT's own function" + hb_eol() )
      ErrorLevel( 3 )
   ENDIF
   FClose( s_hOut )
   hb_gtInfo( HB_GTI_COMPATBUFFER, .T. )
   hb_MemoWrit( cDir + "/" + cCase + ".dump", SaveScreen( 0, 0, Min( nRows, 25 ) - 1, 79 ) )
   hb_MemoWrit( cDir + "/" + cCase + ".outside", iif( OutsideBlank( nRows, nCols ), "blank", "written" ) )
   RETURN

// ? as the script runner prints: values separated by a space, whole numbers without a point.
FUNCTION Out( ... )
   LOCAL aValues := hb_AParams(), cLine := "", i
   FOR i := 1 TO Len( aValues )
      cLine += iif( i > 1, " ", "" ) + Shown( aValues[ i ], .F. )
   NEXT
   FWrite( s_hOut, cLine + Chr( 10 ) )
   RETURN NIL

STATIC FUNCTION Shown( x, lQuoted )
   LOCAL cOut, i
   SWITCH ValType( x )
   CASE "C"
   CASE "M"
      RETURN iif( lQuoted, '"' + x + '"', x )
   CASE "N"
      RETURN hb_ntos( x )
   CASE "L"
      RETURN iif( x, ".T.", ".F." )
   CASE "D"
      RETURN iif( Empty( x ), Space( 8 ), DToS( x ) )
   CASE "A"
      cOut := "{"
      FOR i := 1 TO Len( x )
         cOut += iif( i > 1, ", ", "" ) + Shown( x[ i ], .T. )
      NEXT
      RETURN cOut + "}"
   ENDSWITCH
   RETURN "NIL"

// The cells of the GT beyond its top-left 80x25 still hold the blanks SetMode left.
STATIC FUNCTION OutsideBlank( nRows, nCols )
   LOCAL r, c
   FOR r := 0 TO nRows - 1
      FOR c := 0 TO nCols - 1
         IF ( r >= 25 .OR. c >= 80 ) .AND. !( SaveScreen( r, c, r, c ) == " " + Chr( 7 ) )
            RETURN .F.
         ENDIF
      NEXT
   NEXT
   RETURN .T.

// An object: to the library an array of its instance variables.
CREATE CLASS Pair
   VAR a INIT "abc"
   VAR b INIT "hello!"
ENDCLASS
