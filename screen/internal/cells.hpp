// Page access and clipping shared by the drawing functions. Every cell is written through these
// helpers, and only at offsets already known to lie on the 4000-byte page.
#pragma once

#include <cstdint>

#include "host/binding.hpp"
#include "screen/screen.hpp"

#ifdef SCRFX_COUNT_CELL_WRITES
// Test builds count cell writes to prove that no parameter makes a call do unbounded work.
extern "C" void scrfx_count_cell_write(std::uint16_t offset);
#define SCRFX_CELL_WRITTEN(off) scrfx_count_cell_write(off)
#else
#define SCRFX_CELL_WRITTEN(off) ((void)0)
#endif

namespace scrfx::detail {

// Page 0 of the segment that mode selects; null when no adapter is bound.
inline std::uint8_t* page_for_mode(unsigned mode) noexcept {
    const scrfx_screen_ops* s = bound_screen();
    return s ? s->segment_page(s->ctx, segment_for_mode(mode)) : nullptr;
}

inline void put_both(std::uint8_t* page, word off, std::uint8_t ch, std::uint8_t attr) noexcept {
    SCRFX_CELL_WRITTEN(off);
    page[off] = ch;
    page[off + 1] = attr;
}

inline void put_attr(std::uint8_t* page, word off, std::uint8_t attr) noexcept {
    SCRFX_CELL_WRITTEN(off);
    page[off + 1] = attr;
}

inline void put_char(std::uint8_t* page, word off, std::uint8_t ch) noexcept {
    SCRFX_CELL_WRITTEN(off);
    page[off] = ch;
}

constexpr bool on_page(word row, word col) noexcept { return row < page_rows && col < page_cols; }

// Inclusive unsigned rectangle.
struct rect {
    word top, left, bottom, right;
};

// Cuts the inclusive unsigned range top..bottom x left..right to the page. Returns false when
// nothing of it is on the page (including reversed ranges), so loops never run past the page.
constexpr bool clip_to_page(rect& r) noexcept {
    if (r.top > r.bottom || r.left > r.right) return false;
    if (r.top >= page_rows || r.left >= page_cols) return false;
    if (r.bottom >= page_rows) r.bottom = page_rows - 1;
    if (r.right >= page_cols) r.right = page_cols - 1;
    return true;
}

// The painting loop of ATT and fill_rect on an already clipped rectangle.
inline void paint_attr(std::uint8_t* page, const rect& r, std::uint8_t attr) noexcept {
    for (word row = r.top; row <= r.bottom; ++row)
        for (word off = cell_offset(row, r.left), end = cell_offset(row, r.right); off <= end; off += 2)
            put_attr(page, off, attr);
}

inline void paint_both(std::uint8_t* page, const rect& r, std::uint8_t ch, std::uint8_t attr) noexcept {
    for (word row = r.top; row <= r.bottom; ++row)
        for (word off = cell_offset(row, r.left), end = cell_offset(row, r.right); off <= end; off += 2)
            put_both(page, off, ch, attr);
}

// Tells the adapter that an animation paused for steps counting steps.
inline void report_pause(std::uint32_t steps) noexcept {
    const scrfx_screen_ops* s = bound_screen();
    if (s && s->paused) s->paused(s->ctx, steps);
}

}  // namespace scrfx::detail
