// A small program against an installed binding only (the Windows release unpacked, or what
// scrfx.hbp installed): scrfx.hbc found by its bare name, the names of scrfx.ch, and each kind
// of call. It writes the screen to the file it is given (as
// SAVESCREEN gives it) and prints what the data functions returned.
#include "hbgtinfo.ch"
#include "scrfx.ch"

PROCEDURE Main( cDump )
   LOCAL aNames := { "Bolts M6", "Washers, zinc", "Nut" }, cSaved

   SetMode( 25, 80 )
   hb_gtInfo( HB_GTI_COMPATBUFFER, .T. )
   SCRFX_STEPNS( 0 )
   ATT( 0, 0, 24, 79, 0x70, Chr( 177 ) )
   BXX( 3, 10, 12, 50, 0x1E, SCRFX_SHADOW_LOWER_RIGHT, SCRFX_SHADOW_ATTR_DEFAULT, SCRFX_FRAME_DOUBLE )
   PRNT( 4, 12, "Widest name: " + hb_ntos( BIGELEM( aNames ) ), 0x1F )
   PRNT( 5, 12, "Second field: " + TAKEOUT( "10;bolts;7.50", ";", 2 ), 0x1F )
   cSaved := SaveScreen( 15, 20, 20, 60 )
   XBXX( 15, 20, 20, 60, 0x4F, SCRFX_SHADOW_UPPER_LEFT, 0x08, SCRFX_FRAME_SINGLE, 5 )
   IMBOX( 15, 20, 20, 60, cSaved, 2 )
   OutStd( hb_ntos( BIGELEM( aNames ) ) + " " + TAKEOUT( "10;bolts;7.50", ";", 3 ) + hb_eol() )
   hb_MemoWrit( cDump, SaveScreen( 0, 0, 24, 79 ) )
   RETURN
