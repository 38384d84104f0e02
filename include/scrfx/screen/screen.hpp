// The text screen and the five drawing functions: the page's geometry, the segment a video mode
// selects and 16-bit cell addressing.
#pragma once

#include <cstdint>

#include <scrfx/host/extend.hpp>

namespace scrfx {

inline constexpr word page_rows = SCRFX_PAGE_ROWS;
inline constexpr word page_cols = SCRFX_PAGE_COLS;
inline constexpr word row_bytes = SCRFX_ROW_BYTES;  // fixed whatever the mode: the library assumes 80 columns
inline constexpr word page_bytes = SCRFX_PAGE_BYTES;

inline constexpr word mono_segment = SCRFX_MONO_SEGMENT;
inline constexpr word colour_segment = SCRFX_COLOUR_SEGMENT;
inline constexpr unsigned mono_mode = SCRFX_MONO_MODE;

// Only mode 7 itself is monochrome; 0x87 (mode 7 with the no-clear bit) is compared whole.
constexpr word segment_for_mode(unsigned mode) noexcept { return static_cast<word>(SCRFX_SEGMENT_FOR_MODE(mode)); }

// Byte offset of a cell in the video buffer, wrapping modulo 65536 as the PC's address arithmetic does.
constexpr word cell_offset(word row, word col) noexcept { return static_cast<word>(row * row_bytes + col * 2u); }

// Script-callable drawing functions.
void ATT() noexcept;
void PRNT() noexcept;
void BXX() noexcept;
void XBXX() noexcept;
void IMBOX() noexcept;

}  // namespace scrfx
