// The binding from several threads of the multi-threaded VM at once: each draws its own rows
// and splits its own records, many times over, on the one shared GT. Every thread's last
// drawing must stand, and every result be its own. Then a quit request to a thread in the
// middle of a paced animation.
//   threads -> prints "ok" lines, exits 1 on any failure
#include "hbgtinfo.ch"

#define THREADS  4
#define ROUNDS   2000

PROCEDURE Main()
   LOCAL aThreads := {}, aResults, i, lOk := .T., cRow, nMs, pThread

   SetMode( 25, 80 )
   hb_gtInfo( HB_GTI_COMPATBUFFER, .T. )
   SCRFX_STEPNS( 0 )
   FOR i := 1 TO THREADS
      AAdd( aThreads, hb_threadStart( @Worker(), i ) )
   NEXT
   aResults := Array( THREADS )
   FOR i := 1 TO THREADS
      hb_threadJoin( aThreads[ i ], @aResults[ i ] )
   NEXT
   FOR i := 1 TO THREADS
      cRow := ScreenText( i * 2 )
      IF !( aResults[ i ] == 0 ) .OR. !( Left( cRow, 20 ) == PadR( "thread " + hb_ntos( i ) + " done", 20 ) ) .OR. ;
         !( Attributes( i * 2 + 1 ) == Replicate( Chr( 0x10 + i ), 80 ) )
         OutStd( "FAIL thread " + hb_ntos( i ) + ": " + hb_ntos( aResults[ i ] ) + " wrong results, row reads '" + ;
            RTrim( cRow ) + "'" + hb_eol() )
         lOk := .F.
      ENDIF
   NEXT
   IF lOk
      OutStd( "ok " + hb_ntos( THREADS ) + " threads x " + hb_ntos( ROUNDS ) + " rounds, each screen and result its own" + hb_eol() )
   ENDIF

   // A quit request ends a paced animation's waiting at once; the call still finishes its box.
   SCRFX_STEPNS( 1000000 )
   nMs := hb_MilliSeconds()
   pThread := hb_threadStart( {|| XBXX( 5, 5, 20, 70, 0x2F, 0, 7, NIL, 1000 ) } )
   hb_idleSleep( 0.1 )
   hb_threadQuitRequest( pThread )
   hb_threadJoin( pThread )
   nMs := hb_MilliSeconds() - nMs
   SCRFX_STEPNS( 0 )
   IF nMs < 1500 .AND. SubStr( SaveScreen( 12, 30, 12, 30 ), 2, 1 ) == Chr( 0x2F )
      OutStd( "ok a quit request ended an animation of 1.6 s after " + hb_ntos( nMs ) + " ms, its box drawn" + hb_eol() )
   ELSE
      OutStd( "FAIL a quit request: the animation took " + hb_ntos( nMs ) + " ms" + hb_eol() )
      lOk := .F.
   ENDIF
   ErrorLevel( iif( lOk, 0, 1 ) )
   RETURN

// Returns how many of its results were not its own.
STATIC FUNCTION Worker( nThread )
   LOCAL nWrong := 0, n, cRecord, cWant
   FOR n := 1 TO ROUNDS
      cWant := "t" + hb_ntos( nThread ) + "r" + hb_ntos( n )
      cRecord := "x;" + cWant + ";y"
      IF !( TAKEOUT( cRecord, ";", 2 ) == cWant ) .OR. BIGELEM( { cWant, "a" } ) != Len( cWant )
         nWrong++
      ENDIF
      PRNT( nThread * 2, 0, PadR( "thread " + hb_ntos( nThread ) + " round " + hb_ntos( n ), 20 ), 0x07 )
      ATT( nThread * 2 + 1, 0, nThread * 2 + 1, 79, n % 256, "." )
      IF PRNT( nThread * 2, 40, "", 7 ) != 3
         nWrong++
      ENDIF
   NEXT
   PRNT( nThread * 2, 0, PadR( "thread " + hb_ntos( nThread ) + " done", 20 ), 0x07 )
   ATT( nThread * 2 + 1, 0, nThread * 2 + 1, 79, 0x10 + nThread )
   RETURN nWrong

STATIC FUNCTION ScreenText( nRow )
   LOCAL cSaved := SaveScreen( nRow, 0, nRow, 79 ), cOut := "", k
   FOR k := 1 TO Len( cSaved ) STEP 2
      cOut += SubStr( cSaved, k, 1 )
   NEXT
   RETURN cOut

STATIC FUNCTION Attributes( nRow )
   LOCAL cSaved := SaveScreen( nRow, 0, nRow, 79 ), cOut := "", k
   FOR k := 2 TO Len( cSaved ) STEP 2
      cOut += SubStr( cSaved, k, 1 )
   NEXT
   RETURN cOut
