// The steps a port of a Clipper program takes, each against what Harbour's own screen code does
// with the same input: IMBOX of SaveScreen in either buffer form against RestScreen, strict
// mode's errors as BEGIN SEQUENCE and ErrorBlock see them, a UTF-8 program's text against
// @ SAY and DispBox, the box flag against DispBox's cells read back with the compat setting off;
// and values read as Harbour reads them (a reference inside an array, a memo, a reference whose
// reading runs code, a number beyond 64 bits, the largest step).
//   porting [strictenv] -> prints "ok" lines, exits 1 on any failure; with strictenv it only
//   checks that SCRFX_STRICT=1 in the environment turned strict mode on
#include "hbgtinfo.ch"
#include "hbclass.ch"
#include "error.ch"

REQUEST HB_CODEPAGE_UTF8EX

#define BOX_FLAG     1
#define SNOWMAN      0x2603

STATIC s_nFailures := 0

PROCEDURE Main( cHow )
   SetMode( 25, 80 )
   SCRFX_STEPNS( 0 )
   IF hb_defaultValue( cHow, "" ) == "strictenv"
      Expect( "SCRFX_STRICT=1 in the environment starts strict mode", SCRFX_STRICT() )
      Expect( "and a colour string then raises", CaughtBy( {|| ATT( 0, 0, 0, 0, "W+/R" ) } ) != NIL )
      Done()
      RETURN
   ENDIF
   Expect( "strict mode is off by default", ! SCRFX_STRICT() )
   SavedScreens()
   Strict()
   Utf8()
   BoxFlag()
   Values()
   Done()
   RETURN

// ---- IMBOX of SaveScreen, the buffer saved and restored in either form -----------------------

STATIC PROCEDURE SavedScreens()
   LOCAL lSaveCompat, lRestCompat, cSaved, aWant, nDelay

   FOR EACH lSaveCompat IN { .T., .F. }
      FOR EACH lRestCompat IN { .T., .F. }
         FOR EACH nDelay IN { 0, 2 }
            Picture()
            hb_gtInfo( HB_GTI_COMPATBUFFER, lSaveCompat )
            cSaved := SaveScreen( 2, 3, 7, 30 )
            // What Harbour itself restores from that string.
            hb_Scroll()
            RestScreen( 2, 3, 7, 30, cSaved )
            aWant := Cells( 0, 0, 9, 40 )
            hb_Scroll()
            hb_gtInfo( HB_GTI_COMPATBUFFER, lRestCompat )
            IMBOX( 2, 3, 7, 30, cSaved, nDelay )
            ExpectCells( "IMBOX of SaveScreen saved with compat " + L( lSaveCompat ) + ", restored with compat " + ;
               L( lRestCompat ) + ", delay " + hb_ntos( nDelay ) + ", equals RestScreen", Cells( 0, 0, 9, 40 ), aWant )
         NEXT
      NEXT
   NEXT
   hb_gtInfo( HB_GTI_COMPATBUFFER, .T. )

   // A string of neither length keeps the library's rule: the cells it covers, two bytes each.
   hb_Scroll()
   IMBOX( 1, 1, 1, 4, "a" + Chr( 0x1E ) + "b" + Chr( 0x1E ) + "c", 0 )
   Expect( "a short saved string restores the cells it covers", ;
      SaveScreen( 1, 1, 1, 4 ) == "a" + Chr( 0x1E ) + "b" + Chr( 0x1E ) + " " + Chr( 7 ) + " " + Chr( 7 ) )
   RETURN

// Text, a box as DispBox draws it (box flags) and a character outside code page 437.
STATIC PROCEDURE Picture()
   hb_gtInfo( HB_GTI_COMPATBUFFER, .T. )
   hb_Scroll()
   DispBox( 2, 3, 7, 30, hb_UTF8ToStrBox( "╔═╗║╝═╚║ " ), "W+/B" )
   DispOutAt( 4, 5, "Daily close", "GR+/B" )
   PUTCELL( 5, 6, SNOWMAN, 0x1F, 0 )
   RETURN

// ---- Strict mode -------------------------------------------------------------------------------

STATIC PROCEDURE Strict()
   LOCAL e, xResult, bOld

   hb_Scroll()
   Expect( "without strict mode a colour string is read as 0", BXX( 1, 1, 3, 10, "W+/R", 3, 8 ) == 3 )
   Expect( "and a number as text prints nothing", PRNT( 2, 32, 12345, 0x1E ) == 3 .AND. SaveScreen( 2, 32, 2, 32 ) == " " + Chr( 7 ) )

   Expect( "SCRFX_STRICT( .T. ) returns the setting before", ! SCRFX_STRICT( .T. ) .AND. SCRFX_STRICT() )

   e := CaughtBy( {|| BXX( 1, 1, 3, 10, "W+/R", 3, 8 ) } )
   Expect( "a colour string where BXX's attribute goes raises SCRFX/EG_ARG", ;
      e != NIL .AND. e:subSystem == "SCRFX" .AND. e:genCode == EG_ARG .AND. e:subCode == 5 .AND. e:operation == "BXX" )
   Expect( "its description names the parameter and hb_ColorToN()", e != NIL .AND. ;
      "parameter 5 (attribute)" $ e:description .AND. 'hb_ColorToN( "W+/R" )' $ e:description )
   Expect( "its arguments are the call's", e != NIL .AND. ValType( e:args ) == "A" .AND. Len( e:args ) == 7 .AND. ;
      e:args[ 5 ] == "W+/R" .AND. e:canSubstitute )

   e := CaughtBy( {|| PRNT( 2, 32, 12345, 0x1E ) } )
   Expect( "a number as PRNT's text raises", e != NIL .AND. e:subCode == 3 .AND. e:operation == "PRNT" .AND. ;
      "takes a string, not a number" $ e:description )
   Expect( "and nothing is drawn", SaveScreen( 2, 32, 2, 32 ) == " " + Chr( 7 ) )
   e := CaughtBy( {|| SCRFX_BXX( 1, 1, 3, 10, 0x1F, 3, 8, 42 ) } )
   Expect( "the error names the function as it was called", e != NIL .AND. e:operation == "SCRFX_BXX" .AND. ;
      e:subCode == 8 .AND. "frame characters" $ e:description )
   e := CaughtBy( {|| IMBOX( 0, 0, 1, 1, "abc", 0 ) } )
   Expect( "a saved screen too short for its rectangle raises", e != NIL .AND. e:subCode == 5 .AND. "holds 3 bytes" $ e:description )
   e := CaughtBy( {|| BIGELEM( "not an array" ) } )
   Expect( "BIGELEM of a string raises", e != NIL .AND. e:subCode == 1 .AND. "takes an array, not a string" $ e:description )
   e := CaughtBy( {|| TAKEOUT( "a,b", ",", "2" ) } )
   Expect( "TAKEOUT's field number as a string raises", e != NIL .AND. e:subCode == 3 )
   e := CaughtBy( {|| ATT( 0, 0, 0, 0, 0x1F, Date() ) } )
   Expect( "a date as ATT's fill raises", e != NIL .AND. e:subCode == 6 .AND. "not a date" $ e:description )

   Expect( "NIL and left-out parameters never raise", CaughtBy( {|| BXX( 1, 1, 3, 10, NIL, 3 ) } ) == NIL .AND. ;
      CaughtBy( {|| PRNT() } ) == NIL .AND. CaughtBy( {|| XBXX( 1, 1, 3, 10, 0x1F, NIL, NIL, NIL, NIL ) } ) == NIL )
   Expect( "right types never raise", CaughtBy( {|| ATT( 0, 0, 0, 3, 0x1F, "x" ) } ) == NIL .AND. ;
      CaughtBy( {|| BIGELEM( { "a" } ) } ) == NIL .AND. CaughtBy( {|| TAKEOUT( "a,b", ",", 2 ) } ) == NIL )

   // The error block's value stands in for the call's result; nothing is drawn.
   bOld := ErrorBlock( {| oErr | iif( oErr:subSystem == "SCRFX", "substituted", Eval( bOld, oErr ) ) } )
   hb_Scroll()
   xResult := PRNT( 3, 0, 12345, 0x1E )
   ErrorBlock( bOld )
   Expect( "the error block's value is the call's result", ValType( xResult ) == "C" .AND. xResult == "substituted" )
   Expect( "and the call drew nothing", SaveScreen( 3, 0, 3, 0 ) == " " + Chr( 7 ) )

   Expect( "SCRFX_STRICT( .F. ) turns it off", SCRFX_STRICT( .F. ) .AND. ! SCRFX_STRICT() )
   Expect( "off again, nothing raises", CaughtBy( {|| PRNT( 2, 32, 12345, 0x1E ) } ) == NIL )
   RETURN

// The error a call raises, caught by BEGIN SEQUENCE; NIL when it raises none.
STATIC FUNCTION CaughtBy( bCall )
   LOCAL oError := NIL
   BEGIN SEQUENCE WITH {| e | Break( e ) }
      Eval( bCall )
   RECOVER USING oError
   END SEQUENCE
   RETURN oError

// ---- A UTF-8 program ---------------------------------------------------------------------------

STATIC PROCEDURE Utf8()
   LOCAL cText := "Café ░▒ ╔═╗ 3½ €uro", aWant, aGot, k, cFrame := "╔═╗║╝═╚║░"

   hb_cdpSelect( "UTF8EX" )
   hb_gtInfo( HB_GTI_COMPATBUFFER, .F. )
   hb_Scroll()
   DispOutAt( 1, 0, cText, hb_NToColor( 0x1E ) )
   PRNT( 2, 0, cText, 0x1E )
   aWant := Cells( 1, 0, 1, 19 )
   aGot := Cells( 2, 0, 2, 19 )
   // The euro sign has no code page 437 form: PRNT draws '?' where @ SAY draws it.
   aWant[ 1, 16, 1 ] := Asc( "?" )
   ExpectCells( "PRNT of UTF-8 text draws what @ SAY draws, '?' for a character outside code page 437", aGot, aWant )
   Expect( "PRNT writes one cell a character", ;
      SaveScreen( 2, 18, 2, 19 ) == hb_BChar( Asc( "o" ) ) + hb_BChar( 0 ) + hb_BChar( 0x1E ) + hb_BChar( 0 ) + ;
      hb_BChar( Asc( " " ) ) + hb_BChar( 0 ) + hb_BChar( 7 ) + hb_BChar( 0 ) )

   // Frames are read as DispBox reads them, in the GT's box code page: code page 437 unless the
   // program sets another, so a UTF-8 program converts them with hb_UTF8ToStrBox() for both.
   DispBox( 4, 0, 7, 9, hb_UTF8ToStrBox( cFrame ), hb_NToColor( 0x2F ) )
   BXX( 4, 20, 7, 29, 0x2F, 0, 0, hb_UTF8ToStrBox( cFrame ) )
   ExpectCells( "BXX draws DispBox's cells for a UTF-8 program's frame, box flags included", Cells( 4, 20, 7, 29 ), Cells( 4, 0, 7, 9 ) )
   hb_gtInfo( HB_GTI_BOXCP, "UTF8EX" )
   DispBox( 9, 0, 12, 9, cFrame, hb_NToColor( 0x2F ) )
   XBXX( 9, 20, 12, 29, 0x2F, 0, 0, cFrame, 0 )
   ExpectCells( "with a UTF-8 box code page, XBXX draws DispBox's cells for a UTF-8 frame", Cells( 9, 20, 12, 29 ), Cells( 9, 0, 12, 9 ) )
   BXX( 9, 40, 12, 49, 0x2F, 0, 0, cFrame )
   ExpectCells( "and so does BXX", Cells( 9, 40, 12, 49 ), Cells( 9, 0, 12, 9 ) )
   hb_gtInfo( HB_GTI_BOXCP, "EN" )

   ATT( 14, 0, 14, 3, 0x1F, "▒x" )
   aGot := Cells( 14, 0, 14, 3 )
   Expect( "ATT fills with the first character of a UTF-8 string", aGot[ 1, 1, 1 ] == 0x2592 .AND. aGot[ 1, 4, 1 ] == 0x2592 )

   cText := "3½ ½"
   Expect( "BIGELEM counts characters as Len() does", BIGELEM( { "Café", cText, "ab" } ) == 4 .AND. Len( cText ) == 4 )
   Expect( "TAKEOUT splits on an ASCII delimiter between UTF-8 characters", TAKEOUT( "é;½;ü", ";", 2 ) == "½" )
   Expect( "TAKEOUT takes a delimiter character of several bytes whole", TAKEOUT( "a│b½│c", "│", 2 ) == "b½" .AND. ;
      TAKEOUT( "a│b½│c", "│x", 3 ) == "c" .AND. TAKEOUT( "a│b", "│", 3 ) == "" .AND. TAKEOUT( "a│b", "│", 0 ) == "" )
   FOR k := 1 TO 3
      Expect( "field " + hb_ntos( k ) + " of a record split on '│' is whole", ;
         TAKEOUT( "ü│Ä│ß", "│", k ) == { "ü", "Ä", "ß" }[ k ] )
   NEXT
   hb_cdpSelect( "EN" )
   hb_gtInfo( HB_GTI_COMPATBUFFER, .T. )
   RETURN

// ---- The box flag against DispBox, read back with the compat setting off -----------------------

STATIC PROCEDURE BoxFlag()
   LOCAL cFrame := hb_UTF8ToStrBox( "┌─┐│┘─└│ " ), cOwn := "ABCDEFGHI"

   hb_Scroll()
   hb_gtInfo( HB_GTI_COMPATBUFFER, .F. )
   DispBox( 1, 1, 5, 20, cFrame, hb_NToColor( 0x1F ) )
   BXX( 1, 30, 5, 49, 0x1F, 0, 0, cFrame )
   Expect( "BXX's cells equal DispBox's, flags included", SaveScreen( 1, 30, 5, 49 ) == SaveScreen( 1, 1, 5, 20 ) )
   DispBox( 7, 1, 11, 20, cOwn, hb_NToColor( 0x2E ) )
   XBXX( 7, 30, 11, 49, 0x2E, 0, 0, cOwn, 0 )
   Expect( "XBXX's cells equal DispBox's for a frame of eight characters of their own", ;
      SaveScreen( 7, 30, 11, 49 ) == SaveScreen( 7, 1, 11, 20 ) )
   XBXX( 13, 30, 17, 49, 0x2E, 0, 0, cOwn, 3 )
   Expect( "and so does an animated XBXX", SaveScreen( 13, 30, 17, 49 ) == SaveScreen( 7, 1, 11, 20 ) )
   // An attribute-only write keeps the flag.
   ATT( 1, 30, 5, 49, 0x4E )
   Expect( "ATT recolours a frame and keeps its box flags", GETCELL( 1, 30 )[ 3 ] == BOX_FLAG .AND. GETCELL( 1, 30 )[ 2 ] == 0x4E )
   hb_gtInfo( HB_GTI_COMPATBUFFER, .T. )
   RETURN

// ---- Values as Harbour reads them --------------------------------------------------------------

CREATE CLASS Reader
   VAR nReads INIT 0
   METHOD cText SETGET
ENDCLASS

// Reading the text runs code that draws, as a porter's ACCESS method might.
METHOD cText( x ) CLASS Reader
   HB_SYMBOL_UNUSED( x )
   ::nReads++
   ATT( 20, 0, 20, 9, 0x4E )
   RETURN "outer"

STATIC PROCEDURE Values()
   LOCAL x := "eight ch", o := Reader():New(), nOld, v

   Expect( "a by-reference element is read as its value", BIGELEM( { @x, "ab" } ) == 8 )
   Expect( "a memo counts as a string", BIGELEM( { MEMO( Replicate( "m", 7 ) ), "ab" } ) == 7 )

   hb_Scroll()
   Expect( "a reference whose reading calls the library: the outer call returns its mode", PRNT( 0, 0, @o:cText, 0x1F ) == 3 )
   Expect( "its reading ran once", o:nReads == 1 )
   Expect( "the outer call's drawing stands", SaveScreen( 0, 0, 0, 4 ) == "o" + Chr( 0x1F ) + "u" + Chr( 0x1F ) + "t" + ;
      Chr( 0x1F ) + "e" + Chr( 0x1F ) + "r" + Chr( 0x1F ) )
   Expect( "and so does the inner one", SubStr( SaveScreen( 20, 0, 20, 0 ), 2 ) == Chr( 0x4E ) )

   // Doubles at or below -9.2e18 by the 16-bit rule: -(2^63 - 2048) is 2048 modulo 65536,
   // -(2^64 - 8192) is 8192, -1e300 is 0.
   v := -9223372036854773760.0
   Expect( "-(2^63 - 2048) as a double reads as 2048", TAKEOUT( Replicate( ",", 2047 ) + "x", ",", v ) == "x" )
   // Spelt as arithmetic: the compiler rounds a literal this long.
   v := -( 2 ^ 64 - 8192 )
   Expect( "-(2^64 - 8192) as a double reads as 8192", TAKEOUT( Replicate( ",", 8191 ) + "y", ",", v ) == "y" )
   Expect( "-1e300 reads as 0", TAKEOUT( "z", ",", -( 10 ^ 300 ) ) == "" .AND. TAKEOUT( Replicate( ",", 65535 ) + "w", ",", -( 10 ^ 300 ) ) == "w" )

   // Plain values and the same values by reference take different ways through the binding;
   // they give the same field (and the field wanted, where the delimiter is one byte).
   FOR EACH v IN { { "a;b;c", ";", 2, "b" }, { "a;b;c", ";", 3, "c" }, { "a;b", ";", 3, "" }, { "a;b", ";", 0, "" }, ;
         { "a;b", ";", -1, "" }, { "a;b", ";", 65538, "b" }, { "a;b", ";", 2.9, "b" }, { "a;b", ";", -0.5, "" }, ;
         { "a;b", ";x", 2, "b" }, { "a;b", "", 1, "a;b" }, { "a;b", "", 2, "" }, { "a" + Chr( 0 ) + "b", Chr( 0 ), 2, "" }, ;
         { "a" + Chr( 0 ) + "b", Chr( 0 ), 1, "a" + Chr( 0 ) + "b" }, ;
         { ";;x", ";", 3, "x" }, { "", ";", 1, "" }, { MEMO( "m;n" ), ";", 2, "n" }, { "é;½;ü", ";", 3, NIL }, ;
         { "a│b½│c", "│", 2, NIL } }
      Expect( "TAKEOUT( " + hb_ValToExp( v[ 1 ] ) + ", " + hb_ValToExp( v[ 2 ] ) + ", " + hb_ntos( v[ 3 ] ) + ;
         " ) is the same field by value and by reference", TakeoutBothWays( v[ 1 ], v[ 2 ], v[ 3 ], v[ 4 ] ) )
   NEXT
   Expect( "a fourth parameter changes nothing", TAKEOUT( "a;b", ";", 2, "x" ) == "b" )

   // Every step SCRFX_STEPNS() returns sets the same step again.
   nOld := SCRFX_STEPNS( 10 ^ 19 )
   Expect( "SCRFX_STEPNS( 10^19 ) is refused", SCRFX_STEPNS() == nOld )
   SCRFX_STEPNS( 18446744073709551614.0 )
   Expect( "so is 2^64 - 2", SCRFX_STEPNS() == nOld )
   SCRFX_STEPNS( 9223372036854775807 )
   Expect( "2^63 - 1 is kept exactly", SCRFX_STEPNS() == 9223372036854775807 )
   SCRFX_STEPNS( 2 ^ 62 )
   Expect( "2^62 as a double is kept exactly", SCRFX_STEPNS() == 4611686018427387904 )
   SCRFX_STEPNS( 0 )
   RETURN

// ---- Helpers -----------------------------------------------------------------------------------

STATIC FUNCTION TakeoutBothWays( cText, cDelim, nField, cWant )
   LOCAL cPlain := TAKEOUT( cText, cDelim, nField )
   RETURN cPlain == TAKEOUT( @cText, cDelim, nField ) .AND. cPlain == TAKEOUT( cText, @cDelim, nField ) .AND. ;
      cPlain == TAKEOUT( cText, cDelim, @nField ) .AND. ( cWant == NIL .OR. cPlain == cWant )

// The GT's cells of a rectangle: rows of { nChar, nColour, nFlags }.
STATIC FUNCTION Cells( nTop, nLeft, nBottom, nRight )
   LOCAL aRows := {}, aRow, r, c
   FOR r := nTop TO nBottom
      aRow := {}
      FOR c := nLeft TO nRight
         AAdd( aRow, GETCELL( r, c ) )
      NEXT
      AAdd( aRows, aRow )
   NEXT
   RETURN aRows

STATIC PROCEDURE ExpectCells( cWhat, aGot, aWant )
   LOCAL r, c, cDiff := ""
   FOR r := 1 TO Len( aWant )
      FOR c := 1 TO Len( aWant[ r ] )
         IF Empty( cDiff ) .AND. ( aGot[ r, c, 1 ] != aWant[ r, c, 1 ] .OR. aGot[ r, c, 2 ] != aWant[ r, c, 2 ] .OR. ;
               aGot[ r, c, 3 ] != aWant[ r, c, 3 ] )
            cDiff := ": row " + hb_ntos( r ) + " column " + hb_ntos( c ) + " is " + Cell( aGot[ r, c ] ) + ", not " + Cell( aWant[ r, c ] )
         ENDIF
      NEXT
   NEXT
   Expect( cWhat + cDiff, Empty( cDiff ) )
   RETURN

STATIC FUNCTION Cell( a )
   RETURN "U+" + hb_NumToHex( a[ 1 ], 4 ) + "/" + hb_NumToHex( a[ 2 ], 2 ) + "/" + hb_ntos( a[ 3 ] )

STATIC FUNCTION L( lValue )
   RETURN iif( lValue, "on", "off" )

STATIC PROCEDURE Expect( cWhat, lOk )
   OutStd( iif( lOk, "ok ", "FAIL " ) + cWhat + hb_eol() )
   IF ! lOk
      s_nFailures++
   ENDIF
   RETURN

STATIC PROCEDURE Done()
   ErrorLevel( iif( s_nFailures == 0, 0, 1 ) )
   RETURN
