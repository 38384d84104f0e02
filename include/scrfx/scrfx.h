/* scrfx: the C boundary between the screen-effects library and the runtime that embeds it.

   A runtime (the host) provides two small tables of operations: scrfx_host_ops, the call in
   progress (its parameters and its result), and scrfx_screen_ops, the video adapter (BIOS mode,
   text-mode memory, animation pauses). It binds them with scrfx_bind and then calls the seven
   script-callable functions, found by name through scrfx_lookup, with no arguments: each pulls
   its parameters through the host operations and draws into the page the screen operations give.
   The library reaches the outside only through these two tables and keeps no state of its own
   between calls. This header is all a host author needs; it is plain C (C89 and later, any C++). */
#ifndef SCRFX_SCRFX_H
#define SCRFX_SCRFX_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Version ------------------------------------------------------------------------------ */

#define SCRFX_VERSION_MAJOR 0
#define SCRFX_VERSION_MINOR 3
#define SCRFX_VERSION_PATCH 0
/* One number for comparisons: major * 10000 + minor * 100 + patch. */
#define SCRFX_VERSION (SCRFX_VERSION_MAJOR * 10000 + SCRFX_VERSION_MINOR * 100 + SCRFX_VERSION_PATCH)

/* The version of the library linked in, as SCRFX_VERSION; compare it with the one compiled
   against. A 0.x minor version may change this interface. */
int scrfx_version(void);

/* ---- The text page --------------------------------------------------------------------------

   The screen is 80 columns by 25 rows of two-byte cells: the character (code page 437) first, then
   the attribute (low nibble foreground, high nibble background, bit 7 blink or bright background).
   Cell (row, col) lies at byte offset row * 160 + col * 2 of page 0 of its segment. The library
   assumes 80 columns whatever the mode. The page is at segment B800h in every video mode but 7,
   the monochrome text mode, whose page is at B000h; the mode byte is compared whole, so 87h (mode
   7 with its no-clear bit) is a colour mode. */

#define SCRFX_PAGE_ROWS 25
#define SCRFX_PAGE_COLS 80
#define SCRFX_ROW_BYTES 160
#define SCRFX_PAGE_BYTES 4000
#define SCRFX_COLOUR_SEGMENT 0xB800u
#define SCRFX_MONO_SEGMENT 0xB000u
#define SCRFX_MONO_MODE 7
#define SCRFX_SEGMENT_FOR_MODE(mode) ((mode) == SCRFX_MONO_MODE ? SCRFX_MONO_SEGMENT : SCRFX_COLOUR_SEGMENT)

/* ---- The host: the call in progress ---------------------------------------------------------

   Parameters are numbered from 1 in the order the script passed them; a parameter passed by
   reference is read through to the variable's value, and a parameter beyond the count reads as
   empty (type 0, no characters, length 0, integer 0). Every operation must accept any n and i,
   including negative ones, and answer them as empty.

   param_count      the number of parameters passed.
   param_type       the type code of parameter n (below); n = 0 is never asked (the library
                    answers it with param_count itself).
   array_elem_type  for an array parameter n: i = 0 gives the number of its elements, i >= 1 the
                    type code of element i (never with SCRFX_TYPE_BY_REF); 0 for a non-array or
                    an element past the end.
   param_str        with i = 0 parameter n itself, with i >= 1 element i of array parameter n: a
                    pointer to the characters of a character value, null for any other value.
                    The characters must be followed by a zero byte that param_strlen does not
                    count, and pointer and bytes must stay valid and unchanged until the
                    library function returns. The library only reads through it.
   param_strlen     the number of characters of that value; 0 for any other value.
   param_int        that value as a signed 16-bit integer: a number is truncated toward zero and
                    its exact value taken modulo 65536 (-1.9 gives -1, 32768 gives -32768, 65536
                    gives 0, 1e10 gives -7168); NaN, infinities and every non-number give 0.
   return_str       the result becomes a new character value holding a copy of exactly len bytes,
                    zero bytes included. s may point into a parameter's characters (TAKEOUT
                    returns part of its text), so copy before releasing anything. len may be 0.
   return_int       the result becomes the whole number v.

   Before each call of a library function the host sets the result to NIL; the last result
   operation decides what the script receives (the library's "return nothing" is no operation at
   all, so the result stays as it was). The drawing functions return the video mode.

   Every operation must return normally: no C++ exception and no longjmp may cross the library,
   whose frames would be skipped. A host that can fail inside an operation answers empty and
   reports the failure after the library function returns. */

/* Type codes of param_type and array_elem_type. */
#define SCRFX_TYPE_NONE 0 /* NIL, a missing parameter, and every type not listed */
#define SCRFX_TYPE_CHAR 1
#define SCRFX_TYPE_NUMERIC 2
#define SCRFX_TYPE_LOGICAL 4
#define SCRFX_TYPE_DATE 8
#define SCRFX_TYPE_BY_REF 32 /* added to the value's code when passed by reference */
#define SCRFX_TYPE_ARRAY 512

typedef struct scrfx_host_ops {
    void* ctx; /* passed back to every operation */
    int (*param_count)(void* ctx);
    int (*param_type)(void* ctx, int n);
    int (*array_elem_type)(void* ctx, int n, int i);
    const char* (*param_str)(void* ctx, int n, int i);
    size_t (*param_strlen)(void* ctx, int n, int i);
    int16_t (*param_int)(void* ctx, int n, int i);
    void (*return_str)(void* ctx, const char* s, size_t len);
    void (*return_int)(void* ctx, int64_t v);
} scrfx_host_ops;

/* ---- The screen: the video adapter ----------------------------------------------------------

   video_mode    the current BIOS video mode byte. Asked once by every drawing call, before
                 anything else; the box functions' inner rectangle fills draw on the page
                 found then.
   segment_page  page 0 of a segment (SCRFX_COLOUR_SEGMENT or SCRFX_MONO_SEGMENT): at least
                 SCRFX_PAGE_BYTES writable bytes, stable for the whole call; null draws nothing.
                 The library writes only inside these 4000 bytes, whatever its parameters.
   will_read     optional (may be null). Before the library reads cells of r back to keep the
                 byte it does not write (an attribute-only or character-only write), the page
                 must hold the screen's current bytes there. A host whose screen is the page
                 itself leaves this null; so may a host that applies changed part by part, since
                 a kept byte is written back as it was read and is never named in parts.
   changed       optional. The cells of r have been written (maybe with the bytes they had);
                 parts says which of their bytes: SCRFX_CELL_CHAR, SCRFX_CELL_ATTR or both. Told
                 after each run of writes with no pause between, as a few rectangles (a PRNT
                 text is a row's rest, whole rows, a last row's start), so before every pause
                 and before the call returns.
                 Never told for a cell, or a byte of it, that was not written. A host that keeps
                 its own cells copies just those bytes, and so keeps whatever else its cells
                 hold (a character the page cannot show stays when only the attribute changes).
   paused        optional. An animation paused for that many counting steps (IMBOX after every
                 cell, XBXX after every ring). Without SCRFX_SCREEN_ZERO_PAUSES in flags, pauses
                 of 0 steps are not told, and an animation at delay 0 may then draw its
                 finished picture at once (told to changed as a few writes), since nothing
                 between could be seen.
   flags         SCRFX_SCREEN_ZERO_PAUSES or 0.

   Rectangles given to will_read and changed are inclusive and lie on the page: 0 <= top <=
   bottom <= 24, 0 <= left <= right <= 79. The same rules of returning normally hold as for the
   host operations. */

typedef struct scrfx_rect {
    uint8_t top, left, bottom, right;
} scrfx_rect;

#define SCRFX_SCREEN_ZERO_PAUSES 1u

/* The parts of changed: the character byte, the attribute byte. */
#define SCRFX_CELL_CHAR 1u
#define SCRFX_CELL_ATTR 2u
#define SCRFX_CELL_BOTH (SCRFX_CELL_CHAR | SCRFX_CELL_ATTR)

typedef struct scrfx_screen_ops {
    void* ctx;
    uint8_t (*video_mode)(void* ctx);
    uint8_t* (*segment_page)(void* ctx, uint16_t segment);
    void (*will_read)(void* ctx, uint16_t segment, const scrfx_rect* r);
    void (*changed)(void* ctx, uint16_t segment, const scrfx_rect* r, unsigned parts);
    void (*paused)(void* ctx, uint32_t steps);
    unsigned flags;
} scrfx_screen_ops;

/* ---- Binding and calling ----------------------------------------------------------------------

   scrfx_bind installs the two tables for the calling thread; either may be null to unbind it.
   The library copies nothing: both tables, and what their ctx points to, must outlive the
   binding. Bindings are per thread, so a multi-threaded host binds in each thread that calls the
   library (the same tables may serve several threads when their operations are themselves safe
   for that); library calls on different threads then never touch each other's state. Threads
   that share one screen give each its own page (a page is written during the whole call) and
   copy what changed names into the shared screen under the host's own lock. A thread that has
   not bound, or has unbound, reads every parameter as empty, sees video mode 3 and draws
   nothing; its results are dropped. */
void scrfx_bind(const scrfx_host_ops* host, const scrfx_screen_ops* screen);

/* Entry point of a script-callable function: no machine-level arguments. */
typedef void (*scrfx_entry)(void);

/* The library's symbol table: the seven functions ATT, PRNT, BXX, XBXX, IMBOX, TAKEOUT and
   BIGELEM, with names in upper case. */
typedef struct scrfx_symbol {
    const char* name;
    scrfx_entry entry;
} scrfx_symbol;

/* The table and, through count if not null, its length. */
const scrfx_symbol* scrfx_symbols(size_t* count);

/* The entry point of the function named by the len bytes at name, or null. The comparison
   ignores ASCII case and only the first 10 characters count, as in the host's own table. */
scrfx_entry scrfx_lookup(const char* name, size_t len);

#ifdef __cplusplus
}
#endif

#endif
