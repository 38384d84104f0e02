// Whatever a program passes: many calls of the seven functions with parameters of every kind
// and size, on GTs smaller and larger than the page and through the driver's own cell writes.
// None may crash or write outside the GT; cells beyond the page stay blank.
// With mixed, each call also runs in strict mode or not, in code page 437, 866 or UTF-8, and with
// the compat setting on or off, so saved screens come in either form and text in any bytes.
//   random [ROWS COLS [percell|mixed]] -> prints "ok", exits 1 on a written cell outside the page
#include "hbgtinfo.ch"

#define CALLS 20000

// Called by name only, so named here for the linker.
REQUEST ATT, PRNT, BXX, XBXX, IMBOX, TAKEOUT, BIGELEM
REQUEST HB_CODEPAGE_UTF8EX, HB_CODEPAGE_RU866

PROCEDURE Main( cRows, cCols, cHow )
   LOCAL nRows := iif( Empty( cRows ), 25, Val( cRows ) ), nCols := iif( Empty( cCols ), 80, Val( cCols ) )
   LOCAL aNames := { "ATT", "PRNT", "BXX", "XBXX", "IMBOX", "TAKEOUT", "BIGELEM" }
   LOCAL aArgs, n, k, r, c, lOk := .T., lMixed := hb_defaultValue( cHow, "" ) == "mixed", bOld, nErrors := 0

   SetMode( nRows, nCols )
   hb_gtInfo( HB_GTI_COMPATBUFFER, .T. )
   hb_Scroll()
   IF hb_defaultValue( cHow, "" ) == "percell"
      PERCELL()
   ENDIF
   SCRFX_STEPNS( 0 )
   hb_randomSeed( 1993 )
   // Strict mode's errors stand in NIL for the call's result and are counted; others are the
   // program's own.
   bOld := ErrorBlock( {| e | iif( e:subSystem == "SCRFX", ( nErrors++, NIL ), Eval( bOld, e ) ) } )
   FOR n := 1 TO CALLS
      aArgs := {}
      FOR k := 1 TO hb_randomInt( 0, 11 )
         AAdd( aArgs, AnyValue() )
      NEXT
      // Animations stay short: the delay, when given, is small.
      IF Len( aArgs ) >= 9 .AND. ValType( aArgs[ 9 ] ) == "N"
         aArgs[ 9 ] := hb_randomInt( -3, 3 )
      ENDIF
      IF Len( aArgs ) >= 6 .AND. ValType( aArgs[ 6 ] ) == "N"
         aArgs[ 6 ] := iif( hb_randomInt( 0, 1 ) == 0, hb_randomInt( -2, 2 ), aArgs[ 6 ] % 10 )
      ENDIF
      IF lMixed
         SCRFX_STRICT( hb_randomInt( 0, 1 ) == 0 )
         hb_cdpSelect( { "EN", "RU866", "UTF8EX" }[ hb_randomInt( 1, 3 ) ] )
         hb_gtInfo( HB_GTI_COMPATBUFFER, hb_randomInt( 0, 1 ) == 0 )
      ENDIF
      hb_ExecFromArray( aNames[ hb_randomInt( 1, Len( aNames ) ) ], aArgs )
   NEXT
   SCRFX_STRICT( .F. )
   hb_cdpSelect( "EN" )
   hb_gtInfo( HB_GTI_COMPATBUFFER, .T. )
   IF lMixed .AND. nErrors == 0
      OutStd( "FAIL strict mode raised no error in " + hb_ntos( CALLS ) + " calls" + hb_eol() )
      lOk := .F.
   ENDIF
   FOR r := 0 TO nRows - 1
      FOR c := 0 TO nCols - 1
         IF ( r >= 25 .OR. c >= 80 ) .AND. !( SaveScreen( r, c, r, c ) == " " + Chr( 7 ) )
            lOk := .F.
         ENDIF
      NEXT
   NEXT
   OutStd( iif( lOk, "ok ", "FAIL " ) + hb_ntos( CALLS ) + " calls on a " + hb_ntos( nRows ) + "x" + hb_ntos( nCols ) + ;
      " GT" + iif( lOk, "", ": a cell beyond the page was written" ) + hb_eol() )
   ErrorLevel( iif( lOk, 0, 1 ) )
   RETURN

STATIC FUNCTION AnyValue()
   SWITCH hb_randomInt( 1, 16 )
   CASE 1 ; RETURN NIL
   CASE 2 ; RETURN hb_randomInt( -3, 90 )
   CASE 3 ; RETURN hb_randomInt( -70000, 70000 )
   CASE 4 ; RETURN hb_randomInt( 0, 1 ) * 9223372036854775807
   CASE 5 ; RETURN hb_random() * 10 ^ hb_randomInt( 0, 300 ) * iif( hb_randomInt( 0, 1 ) == 0, 1, -1 )
   CASE 6 ; RETURN iif( hb_randomInt( 0, 1 ) == 0, NAN(), INF() )
   CASE 7 ; RETURN Replicate( Chr( hb_randomInt( 0, 255 ) ), hb_randomInt( 0, 12 ) )
   CASE 8 ; RETURN Space( hb_randomInt( 0, 5000 ) )
   CASE 9 ; RETURN SaveScreen( 0, 0, hb_randomInt( 0, 24 ), hb_randomInt( 0, 79 ) )
   CASE 10 ; RETURN { "a", Replicate( "x", hb_randomInt( 0, 300 ) ), 5, NIL }
   CASE 11 ; RETURN { "k" => "v" }
   CASE 12 ; RETURN {|| NIL }
   CASE 13 ; RETURN Date()
   CASE 14 ; RETURN hb_DateTime()
   CASE 15 ; RETURN PTR()
   ENDSWITCH
   RETURN hb_randomInt( 0, 1 ) == 0
