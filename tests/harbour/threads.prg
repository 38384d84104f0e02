// The binding from several threads of the multi-threaded VM at once: each draws its own rows
// and splits its own records, many times over, on the one shared GT. Every thread's last
// drawing must stand, and every result be its own. Then a quit request to a thread in the
// middle of a paced animation.
//   threads -> prints "ok" lines, exits 1 on any failure
#include "hbgtinfo.ch"

#define THREADS  4
#define ROUNDS   2000

STATIC s_cSaved := ""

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

   // A quit request during one long pause (32767 steps of 1 ms) ends the call at the next frame
   // of its wait, not after the 33 s; the call still finishes its drawing. A loaded machine may
   // be slow to run the thread again, so two seconds are allowed.
   SCRFX_STEPNS( 1000000 )
   pThread := hb_threadStart( {|| IMBOX( 12, 30, 12, 31, "Q" + Chr( 0x2F ) + "R" + Chr( 0x2F ), 32767 ) } )
   hb_idleSleep( 0.1 )
   nMs := hb_MilliSeconds()
   hb_threadQuitRequest( pThread )
   hb_threadJoin( pThread )
   nMs := hb_MilliSeconds() - nMs
   SCRFX_STEPNS( 0 )
   IF nMs <= 2000 .AND. SaveScreen( 12, 30, 12, 31 ) == "Q" + Chr( 0x2F ) + "R" + Chr( 0x2F )
      OutStd( "ok a quit request in a pause of 33 s ended the call after " + hb_ntos( nMs ) + " ms, its cells drawn" + hb_eol() )
   ELSE
      OutStd( "FAIL a quit request in a long pause: the call took " + hb_ntos( nMs ) + " ms more" + hb_eol() )
      lOk := .F.
   ENDIF

   lOk := PacingLetsGo() .AND. lOk
   lOk := StringsHeld() .AND. lOk
   lOk := RecordingsFreed() .AND. lOk

   // A thread left pacing a call of some 1000 years: collecting meanwhile, and ending the
   // program, end it (the test's timeout would see a hang).
   SCRFX_STEPNS( 10 ^ 12 )
   hb_threadStart( {|| IMBOX( 0, 0, 0, 1, SaveScreen( 0, 0, 0, 1 ), 32767 ) } )
   hb_idleSleep( 0.1 )
   hb_gcAll( .T. )
   OutStd( "ok a collection while a thread paces at 10^12 ns a step" + hb_eol() )
   ErrorLevel( iif( lOk, 0, 1 ) )
   RETURN

// A paced call lets the VM go while it waits: a collection in another thread does not wait for
// it, and an unrelated thread's clock keeps ticking meanwhile.
STATIC FUNCTION PacingLetsGo()
   LOCAL pPacer, pTicker, nMs, nTicks := 0, lStop := .F., lOk
   SCRFX_STEPNS( 10000000 )
   // Two cells, each followed by 100 steps of 10 ms: two seconds.
   pPacer := hb_threadStart( {|| IMBOX( 0, 0, 0, 1, SaveScreen( 0, 0, 0, 1 ), 100 ) } )
   pTicker := hb_threadStart( {|| Ticker( @nTicks, @lStop ) } )
   hb_idleSleep( 0.2 )
   nMs := hb_MilliSeconds()
   hb_gcAll( .T. )
   nMs := hb_MilliSeconds() - nMs
   hb_idleSleep( 0.3 )
   lStop := .T.
   hb_threadJoin( pTicker )
   hb_threadQuitRequest( pPacer )
   hb_threadJoin( pPacer )
   SCRFX_STEPNS( 0 )
   lOk := nMs < 500 .AND. nTicks >= 10
   OutStd( iif( lOk, "ok ", "FAIL " ) + "while a call paced, hb_gcAll() took " + hb_ntos( nMs ) + " ms and a ticker ticked " + ;
      hb_ntos( nTicks ) + " times" + hb_eol() )
   RETURN lOk

STATIC PROCEDURE Ticker( nTicks, lStop )
   DO WHILE ! lStop
      hb_idleSleep( 0.01 )
      nTicks++
   ENDDO
   RETURN

// A string a call reads stays as it was until the call returns, however often the variable it
// came from is assigned meanwhile.
STATIC FUNCTION StringsHeld()
   LOCAL pThread, cWant, n := 0, lOk
   hb_Scroll()
   s_cSaved := Replicate( "s" + Chr( 0x1E ), 2000 )
   cWant := s_cSaved
   SCRFX_STEPNS( 2000 )
   pThread := hb_threadStart( {|| IMBOX( 0, 0, 24, 79, @s_cSaved, 30 ) } )
   // Assigned only once the call has begun drawing, so it read the string first.
   DO WHILE !( SaveScreen( 0, 0, 0, 0 ) == "s" + Chr( 0x1E ) ) .AND. hb_threadWait( pThread, 0 ) == 0
      hb_idleSleep( 0.001 )
   ENDDO
   DO WHILE hb_threadWait( pThread, 0 ) == 0 .AND. n < 200000
      s_cSaved := Replicate( Chr( 65 + n % 26 ) + Chr( 0x70 ), 1000 + n % 1000 )
      n++
   ENDDO
   hb_threadJoin( pThread )
   SCRFX_STEPNS( 0 )
   lOk := SaveScreen( 0, 0, 24, 79 ) == cWant
   OutStd( iif( lOk, "ok ", "FAIL " ) + "IMBOX restored the string it was given while it was assigned " + hb_ntos( n ) + ;
      " times" + hb_eol() )
   RETURN lOk

// Threads that end recording leave nothing behind (the sanitizer run sees any leak); each
// recording is its own meanwhile.
STATIC FUNCTION RecordingsFreed()
   LOCAL aThreads := {}, i
   FOR i := 1 TO 8
      AAdd( aThreads, hb_threadStart( {|| SCRFX_FRAMES( .T. ), XBXX( 2, 2, 20, 70, 0x1F, 0, 7, NIL, 1 ) } ) )
   NEXT
   AEval( aThreads, {| p | hb_threadJoin( p ) } )
   OutStd( "ok 8 threads ended while recording" + hb_eol() )
   RETURN .T.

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
