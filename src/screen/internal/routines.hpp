// The routines under the drawing functions: the BIOS mode query, the rectangle primitive, the
// exploding animation and the counted pause. Private to the library; its own tests and
// benchmarks reach them through its private include path.
#pragma once

#include <scrfx/screen/screen.hpp>

namespace scrfx {

// Asks the BIOS for the video mode, makes it the call's result and returns it.
unsigned get_video_mode() noexcept;

// Recolours top..bottom x left..right (inclusive, unsigned); fill != 0 also writes its low byte
// as the character. Calls get_video_mode itself.
void fill_rect(word top, word left, word bottom, word right, word attr, word fill) noexcept;

// The exploding animation of XBXX on an on-page box (top <= bottom <= 24, left <= right <= 79);
// reads only frame[8], the fill character. Asks for the mode once, as fill_rect does, and only
// for a box it animates.
void explode_box(word top, word left, word bottom, word right, word attr, double delay, const char* frame) noexcept;

// Busy-waits count counting steps (none when count <= 0) and reports the pause.
void delay_loop(sword count) noexcept;

}  // namespace scrfx
