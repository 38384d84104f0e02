// The Harbour benchmark's program: a 25x80 GT with two-byte SAVESCREEN cells, then Google
// Benchmark over the binding's functions and Harbour's own (harbour_bench.cpp).
#include "hbgtinfo.ch"

REQUEST ATT, PRNT, BXX, XBXX, IMBOX, TAKEOUT, SCRFX_STEPNS, SCRFX_FRAMES
REQUEST DISPOUTAT, HB_DISPOUTAT, HB_CLRAREA, DISPBOX, HB_SHADOW, RESTSCREEN, SAVESCREEN, HB_TOKENGET
REQUEST SCRFX_BENCH_C, SCRFX_BENCH_C4

PROCEDURE Main()
   SetMode( 25, 80 )
   hb_gtInfo( HB_GTI_COMPATBUFFER, .T. )
   ErrorLevel( SCRFX_BENCH() )
   RETURN

// Harbour's own cost of a call, for scale: a PRG function that does nothing.
FUNCTION SCRFX_BENCH_PRG()
   RETURN NIL
