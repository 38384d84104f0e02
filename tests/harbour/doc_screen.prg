// Linked into each example of a document by doc_examples.sh: keys waiting for the example's
// Inkey() calls, and at the end its screen as UTF-8 text, cut to the rows and columns shown.
INIT PROCEDURE DocKeys()
   hb_keyPut( { 27, 27, 27, 27, 27, 27, 27, 27 } )
   RETURN

EXIT PROCEDURE DocScreen()
   LOCAL cFile := GetEnv( "SCRFX_DOC_SCREEN" )
   LOCAL aCut := hb_ATokens( StrTran( StrTran( GetEnv( "SCRFX_DOC_CUT" ), "rows ", "r" ), "cols ", "c" ), " " )
   LOCAL nTop := 0, nBottom := MaxRow(), nLeft := 0, nRight := MaxCol()
   LOCAL cText := "", cRow, nRow, nCol, cPart, aRange

   IF Empty( cFile )
      RETURN
   ENDIF
   FOR EACH cPart IN aCut
      IF Len( cPart ) > 1
         aRange := hb_ATokens( SubStr( cPart, 2 ), "-" )
         IF Left( cPart, 1 ) == "r"
            nTop := Val( aRange[ 1 ] )
            nBottom := Val( aRange[ 2 ] )
         ELSE
            nLeft := Val( aRange[ 1 ] )
            nRight := Val( aRange[ 2 ] )
         ENDIF
      ENDIF
   NEXT
   FOR nRow := nTop TO nBottom
      cRow := ""
      FOR nCol := nLeft TO nRight
         cRow += hb_UTF8Chr( GETCELL( nRow, nCol )[ 1 ] )
      NEXT
      cText += RTrim( cRow ) + Chr( 10 )
   NEXT
   hb_MemoWrit( cFile, cText )
   RETURN
