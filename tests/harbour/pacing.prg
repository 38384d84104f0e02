// Pacing on a real clock, as a generous sanity check (the benchmark measures it closely): an
// animation of N counting steps at S ns a step takes at least N x S and not much more, and
// shows the screen at most once per 16 ms of counted time, plus once at the end. The step
// length comes from SCRFX_STEP_NS until SCRFX_STEPNS changes it; without a whole number there,
// it is 250000.
//   pacing NS -> prints "ok" lines, exits 1 on any failure; NS is the step SCRFX_STEP_NS gives
#include "hbgtinfo.ch"

STATIC s_nFailures := 0

PROCEDURE Main( cWant )
   LOCAL nWant := Val( hb_defaultValue( cWant, "250000" ) ), cFull, nSteps, nMs, nFlushes

   SetMode( 25, 80 )
   hb_gtInfo( HB_GTI_COMPATBUFFER, .T. )
   Expect( "the step is " + hb_ntos( nWant ) + " ns (SCRFX_STEP_NS=" + GetEnv( "SCRFX_STEP_NS" ) + ")", SCRFX_STEPNS() == nWant )
   Expect( "SCRFX_STEPNS returns the step it replaces", SCRFX_STEPNS( 0 ) == nWant .AND. SCRFX_STEPNS() == 0 )
   Expect( "a negative step is refused", SCRFX_STEPNS( -5 ) == 0 .AND. SCRFX_STEPNS() == 0 )
   Expect( "NaN is refused", SCRFX_STEPNS( NAN() ) == 0 .AND. SCRFX_STEPNS() == 0 )
   Expect( "a string only asks", SCRFX_STEPNS( "1000" ) == 0 .AND. SCRFX_STEPNS() == 0 )
   FLUSHES()

   // XBXX over the page: rings of 20 steps.
   nSteps := Steps( {|| XBXX( 0, 0, 24, 79, 0x1F, 3, 7, NIL, 100 ) } )
   Paced( "XBXX", {|| XBXX( 0, 0, 24, 79, 0x1F, 3, 7, NIL, 100 ) }, nSteps, 500000 )

   // IMBOX of the page: a step after each cell of the row sweeps.
   ATT( 0, 0, 24, 79, 0x17, "x" )
   cFull := SaveScreen( 0, 0, 24, 79 )
   nSteps := Steps( {|| IMBOX( 0, 0, 24, 79, cFull, 1 ) } )
   Paced( "IMBOX", {|| IMBOX( 0, 0, 24, 79, cFull, 1 ) }, nSteps, 60000 )

   // IMBOX at delay 0: 2000 pauses of no time, so one flush when the call ends.
   SCRFX_STEPNS( 250000 )
   nFlushes := FLUSHES()
   nMs := hb_MilliSeconds()
   IMBOX( 0, 0, 24, 79, cFull, 0 )
   nMs := hb_MilliSeconds() - nMs
   nFlushes := FLUSHES() - nFlushes
   Expect( "IMBOX at delay 0 flushes once (" + hb_ntos( nFlushes ) + ") and takes no time (" + hb_ntos( nMs ) + " ms)", ;
      nFlushes == 1 .AND. nMs < 50 )

   ErrorLevel( iif( s_nFailures == 0, 0, 1 ) )
   RETURN

// The counting steps of a call, from its pauses, unpaced.
STATIC FUNCTION Steps( bCall )
   LOCAL nOld := SCRFX_STEPNS( 0 ), cFrames, nSteps := 0, k
   SCRFX_FRAMES( .T. )
   Eval( bCall )
   cFrames := SCRFX_FRAMES( .F. )
   SCRFX_STEPNS( nOld )
   FOR k := 1 TO Len( cFrames ) STEP 4004
      nSteps += Bin2L( SubStr( cFrames, k, 4 ) )
   NEXT
   RETURN nSteps

STATIC PROCEDURE Paced( cWhat, bCall, nSteps, nStepNs )
   LOCAL nWantMs := nSteps * nStepNs / 1000000, nMs, nFlushes
   SCRFX_STEPNS( nStepNs )
   nFlushes := FLUSHES()
   nMs := hb_MilliSeconds()
   Eval( bCall )
   nMs := hb_MilliSeconds() - nMs
   nFlushes := FLUSHES() - nFlushes
   Expect( cWhat + ": " + hb_ntos( nSteps ) + " steps at " + hb_ntos( nStepNs ) + " ns took " + hb_ntos( nMs ) + ;
      " ms for " + hb_ntos( Int( nWantMs ) ) + " ms", nWantMs >= 100 .AND. nMs >= nWantMs - 1 .AND. nMs <= nWantMs * 1.5 + 50 )
   // At most one flush per 16 ms of counted time, plus the last; at least one per 32 ms.
   Expect( cWhat + ": " + hb_ntos( nFlushes ) + " flushes for " + hb_ntos( Int( nWantMs ) ) + " ms counted", ;
      nFlushes >= Max( 2, Int( nWantMs / 32 ) ) .AND. nFlushes <= Int( nWantMs / 16 ) + 1 )
   RETURN

STATIC PROCEDURE Expect( cWhat, lOk )
   OutStd( iif( lOk, "ok ", "FAIL " ) + cWhat + hb_eol() )
   IF ! lOk
      s_nFailures++
   ENDIF
   RETURN
