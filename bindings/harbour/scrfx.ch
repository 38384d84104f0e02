/* scrfx.ch: names for the values the scrfx functions take and return.
 *
 *    #include "scrfx.ch"
 *    BXX( 5, 10, 15, 50, 0x1F, SCRFX_SHADOW_LOWER_RIGHT, SCRFX_SHADOW_ATTR_DEFAULT, SCRFX_FRAME_DOUBLE )
 *
 * hbmk2 finds it through scrfx.hbc. Every value is a plain number or string, so a program may
 * keep writing the numbers it has always written.
 */

#ifndef SCRFX_CH_
#define SCRFX_CH_

/* Where the shadow of BXX and XBXX falls, named as the corners of a numeric keypad. The shadow
   covers the cells of the box moved one row and one column towards that corner, outside the
   box: one column beside it and one row above or below it. Any other value draws no shadow. */
#define SCRFX_SHADOW_NONE          0
#define SCRFX_SHADOW_LOWER_LEFT    1
#define SCRFX_SHADOW_LOWER_RIGHT   3
#define SCRFX_SHADOW_UPPER_LEFT    7
#define SCRFX_SHADOW_UPPER_RIGHT   9

/* A shadow attribute below 0 draws the shadow light grey on black (07h). A shadow attribute
   left out is 0: black on black, which hides the characters under the shadow. */
#define SCRFX_SHADOW_ATTR_DEFAULT  ( -1 )

/* Frame strings: the corners and edges in the order top-left, top, top-right, right,
   bottom-right, bottom, bottom-left, left, then the character that fills the inside; the same
   order as DispBox's, with a ninth character. Written in UTF-8 and turned into the box code
   page at run time, as box.ch's HB_B_*_UNI, so they hold in every code page (this file is
   UTF-8). */
#define SCRFX_FRAME_SINGLE         hb_UTF8ToStrBox( "┌─┐│┘─└│ " )
#define SCRFX_FRAME_DOUBLE         hb_UTF8ToStrBox( "╔═╗║╝═╚║ " )
#define SCRFX_FRAME_SINGLE_DOUBLE  hb_UTF8ToStrBox( "╓─╖║╜─╙║ " )
#define SCRFX_FRAME_DOUBLE_SINGLE  hb_UTF8ToStrBox( "╒═╕│╛═╘│ " )
/* The frame BXX and XBXX draw when the frame string is left out or empty. */
#define SCRFX_FRAME_DEFAULT        SCRFX_FRAME_SINGLE

/* What the drawing functions return: the video mode. 7 on a screen without colour
   (hb_gtIsColor() false), 3 on any other. */
#define SCRFX_MODE_COLOUR          3
#define SCRFX_MODE_MONO            7

#endif /* SCRFX_CH_ */
