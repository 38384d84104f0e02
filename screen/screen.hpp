// Text screen access and the five drawing functions: the BIOS mode query that picks the video
// segment, 16-bit cell addressing, the rectangle primitive and the animation pauses.
#pragma once

#include <cstdint>

#include "host/extend.hpp"

namespace scrfx {

inline constexpr word page_rows = 25;
inline constexpr word page_cols = 80;
inline constexpr word row_bytes = 160;  // fixed whatever the mode: the library assumes 80 columns
inline constexpr word page_bytes = 4000;

inline constexpr word mono_segment = 0xB000;
inline constexpr word colour_segment = 0xB800;

// Only mode 7 itself is monochrome; 0x87 (mode 7 with the no-clear bit) is compared whole.
constexpr word segment_for_mode(unsigned mode) noexcept { return mode == 7 ? mono_segment : colour_segment; }

// Byte offset of a cell in the video buffer, wrapping modulo 65536 as the PC's address arithmetic does.
constexpr word cell_offset(word row, word col) noexcept {
    return static_cast<word>(row * row_bytes + col * 2u);
}

// Asks the BIOS for the video mode, makes it the call's result and returns it.
unsigned get_video_mode() noexcept;

// Recolours top..bottom x left..right (inclusive, unsigned); fill != 0 also writes its low byte
// as the character. Calls get_video_mode itself.
void fill_rect(word top, word left, word bottom, word right, word attr, word fill) noexcept;

// The exploding animation of XBXX on an on-page box (top <= bottom <= 24, left <= right <= 79);
// reads only frame[8], the fill character.
void explode_box(word top, word left, word bottom, word right, word attr, double delay,
                 const char* frame) noexcept;

// Busy-waits count counting steps (none when count <= 0) and reports the pause.
void delay_loop(sword count) noexcept;

// Script-callable drawing functions.
void ATT() noexcept;
void PRNT() noexcept;
void BXX() noexcept;
void XBXX() noexcept;
void IMBOX() noexcept;

}  // namespace scrfx
