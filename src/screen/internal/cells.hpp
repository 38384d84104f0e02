// Page access and clipping shared by the drawing functions. Every cell is written through these
// helpers, and only at offsets already known to lie on the 4000-byte page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/binding.hpp"
#include "screen/internal/words.hpp"
#include <scrfx/screen/screen.hpp>

#ifdef SCRFX_COUNT_CELL_WRITES
// Test builds count cell writes to prove that no parameter makes a call do unbounded work.
extern "C" void scrfx_count_cell_write(std::uint16_t offset);
#define SCRFX_CELL_WRITTEN(off) scrfx_count_cell_write(off)
#else
// The offset is still evaluated for nothing, so a lambda's capture of the page counts as used.
#define SCRFX_CELL_WRITTEN(off) static_cast<void>(off)
#endif

namespace scrfx::detail {

// Page 0 of the segment a mode selects, with what the adapter wants told about it. A null
// cells pointer means there is nothing to draw on (no adapter bound, or no such page).
struct page_ref {
    std::uint8_t* cells = nullptr;
    word segment = 0;
    const scrfx_screen_ops* ops = nullptr;

    explicit operator bool() const noexcept { return cells != nullptr; }
};

inline page_ref page_for_mode(unsigned mode) noexcept {
    const scrfx_screen_ops* s = bound_screen();
    if (!s) return {};
    const word segment = segment_for_mode(mode);
    return {s->segment_page(s->ctx, segment), segment, s};
}

// What every drawing call does first: asks the BIOS for the mode, which is also the call's
// result, and finds the page it selects. Once per call: the mode cannot change during a call,
// so the inner rectangle fills use the page found here.
inline page_ref call_page() noexcept { return page_for_mode(ask_video_mode()); }

// Inclusive unsigned rectangle.
struct rect {
    word top, left, bottom, right;
};

// How ATT, BXX, XBXX and IMBOX begin: the mode asked first, as every drawing call asks it
// before anything else, then the box's top, left, bottom and right, parameters 1 to 4 in that
// order (a braced list is evaluated left to right).
struct box_call {
    page_ref page;
    rect box;
};
inline box_call read_box_call() noexcept {
    return {call_page(), {param_word(1), param_word(2), param_word(3), param_word(4)}};
}

// A host that keeps its own cells (not plain memory) is told which on-page cells are about to be
// read back, and which bytes of which cells were written, so it copies only those; plain memory
// hosts leave both null.
inline void will_read(const page_ref& p, const rect& r) noexcept {
    if (p.ops->will_read) {
        const scrfx_rect c{static_cast<std::uint8_t>(r.top), static_cast<std::uint8_t>(r.left),
                           static_cast<std::uint8_t>(r.bottom), static_cast<std::uint8_t>(r.right)};
        p.ops->will_read(p.ops->ctx, p.segment, &c);
    }
}

inline void changed(const page_ref& p, const rect& r, unsigned parts) noexcept {
    if (p.ops->changed) {
        const scrfx_rect c{static_cast<std::uint8_t>(r.top), static_cast<std::uint8_t>(r.left),
                           static_cast<std::uint8_t>(r.bottom), static_cast<std::uint8_t>(r.right)};
        p.ops->changed(p.ops->ctx, p.segment, &c, parts);
    }
}

inline rect cell_at(word off) noexcept {
    const word row = static_cast<word>(off / row_bytes), col = static_cast<word>(off % row_bytes / 2);
    return {row, col, row, col};
}

// A single cell; its row and column are worked out only for a host that is told of them.
inline void put_both(const page_ref& p, word off, std::uint8_t ch, std::uint8_t attr) noexcept {
    SCRFX_CELL_WRITTEN(off);
    p.cells[off] = ch;
    p.cells[off + 1] = attr;
    if (p.ops->changed) changed(p, cell_at(off), SCRFX_CELL_BOTH);
}

constexpr bool on_page(word row, word col) noexcept { return row < page_rows && col < page_cols; }

// Cuts the inclusive unsigned range top..bottom x left..right to the page. Returns false when
// nothing of it is on the page (including reversed ranges), so loops never run past the page.
constexpr bool clip_to_page(rect& r) noexcept {
    if (r.top > r.bottom || r.left > r.right) return false;
    if (r.top >= page_rows || r.left >= page_cols) return false;
    if (r.bottom >= page_rows) r.bottom = page_rows - 1;
    if (r.right >= page_cols) r.right = page_cols - 1;
    return true;
}

// Calls op(cell) for every cell of an on-page rectangle, in rows from the top, each row from the
// left. Rows as wide as the page have a known length, so the compiler lays each one out as a
// straight run of wide stores; a single column steps from row to row without a row loop's
// set-up; other rows are runs the compiler turns into wide stores too, four to a turn of the
// loop, which a box's inside of 77 cells a row needed to keep up. Plain indices, not 16-bit
// offsets: nothing here can wrap.
template <class Op>
inline void for_each_cell(std::uint8_t* page, const rect& r, Op op) noexcept {
    std::uint8_t* const first = page + std::size_t{r.top} * row_bytes + std::size_t{r.left} * 2u;
    const std::size_t rows = std::size_t{r.bottom} - r.top + 1;
    const std::size_t width = std::size_t{r.right} - r.left + 1;
    if (width == page_cols) {
        for (std::size_t k = 0; k != rows; ++k) {
            std::uint8_t* const row = first + k * row_bytes;
            for (std::size_t c = 0; c != page_cols; ++c) op(row + 2 * c);
        }
    } else if (width == 1) {
        std::uint8_t* const end = first + rows * row_bytes;
        for (std::uint8_t* cell = first; cell != end; cell += row_bytes) op(cell);
    } else {
        for (std::size_t k = 0; k != rows; ++k) {
            std::uint8_t* const row = first + k * row_bytes;
#pragma GCC unroll 4
            for (std::size_t c = 0; c != width; ++c) op(row + 2 * c);
        }
    }
}

// The painting loops of ATT and fill_rect on an already clipped rectangle.
inline void paint_attr(const page_ref& p, const rect& r, std::uint8_t attr) noexcept {
    will_read(p, r);
    std::uint8_t* const page = p.cells;
    // Each cell is read and written back whole with its attribute byte replaced, which the
    // compiler can do many cells at a time; the character byte keeps its bits.
    const std::uint8_t keep_bytes[2] = {0xFF, 0x00}, attr_bytes[2] = {0x00, attr};
    std::uint16_t keep, with_attr;
    std::memcpy(&keep, keep_bytes, sizeof keep);
    std::memcpy(&with_attr, attr_bytes, sizeof with_attr);
    for_each_cell(page, r, [page, keep, with_attr](std::uint8_t* cell) {
        SCRFX_CELL_WRITTEN(static_cast<word>(cell - page));
        std::uint16_t v;
        std::memcpy(&v, cell, sizeof v);
        v = static_cast<std::uint16_t>((v & keep) | with_attr);
        std::memcpy(cell, &v, sizeof v);
    });
    changed(p, r, SCRFX_CELL_ATTR);
}

// Both bytes of a cell as one 16-bit value: the bytes lie character first.
inline std::uint16_t cell_pattern(std::uint8_t ch, std::uint8_t attr) noexcept {
    const std::uint8_t bytes[2] = {ch, attr};
    std::uint16_t pattern;
    std::memcpy(&pattern, bytes, sizeof pattern);
    return pattern;
}

// Both bytes of every cell, without telling the host: for a caller that tells one rectangle
// holding several of these.
inline void put_both_rect(std::uint8_t* page, const rect& r, std::uint8_t ch, std::uint8_t attr) noexcept {
    // One 16-bit store per cell, its pattern built once.
    const std::uint16_t pattern = cell_pattern(ch, attr);
    for_each_cell(page, r, [page, pattern](std::uint8_t* cell) {
        SCRFX_CELL_WRITTEN(static_cast<word>(cell - page));
        std::memcpy(cell, &pattern, sizeof pattern);
    });
}

inline void paint_both(const page_ref& p, const rect& r, std::uint8_t ch, std::uint8_t attr) noexcept {
    put_both_rect(p.cells, r, ch, attr);
    changed(p, r, SCRFX_CELL_BOTH);
}

// Tells a run of count cells from byte at of the page on, running on from row to row, as at
// most three rectangles: the rest of its first row, the whole rows after it, the start of its
// last row. The run lies on the page.
inline void changed_run(const page_ref& p, std::size_t at, std::size_t count, unsigned parts) noexcept {
    if (!p.ops->changed || count == 0) return;
    constexpr word end_col = page_cols - 1;
    const std::size_t first = at / 2, last = first + count - 1;
    word row = static_cast<word>(first / page_cols);
    const word col = static_cast<word>(first % page_cols);
    const word last_row = static_cast<word>(last / page_cols), last_col = static_cast<word>(last % page_cols);
    if (row == last_row) {
        changed(p, {row, col, row, last_col}, parts);
        return;
    }
    if (col != 0) {
        changed(p, {row, col, row, end_col}, parts);
        row = next(row);
    }
    if (last_col == end_col) {
        changed(p, {row, 0, last_row, end_col}, parts);
        return;
    }
    if (row != last_row) changed(p, {row, 0, prev(last_row), end_col}, parts);
    changed(p, {last_row, 0, last_row, last_col}, parts);
}

// fill_rect on a page already found, for the box functions, which find theirs once per call.
inline void fill_on(const page_ref& p, word top, word left, word bottom, word right, word attr, word fill) noexcept {
    rect r{top, left, bottom, right};
    if (!p || !clip_to_page(r)) return;
    if (fill == 0) paint_attr(p, r, low_byte(attr));
    else paint_both(p, r, low_byte(fill), low_byte(attr));
}

// True when a pause of no steps is told to nobody: an animation at delay 0 may then leave its
// pauses out.
inline bool zero_pauses_unseen() noexcept {
    const scrfx_screen_ops* s = bound_screen();
    return !s || !s->paused || !(s->flags & SCRFX_SCREEN_ZERO_PAUSES);
}

// Tells the adapter that an animation paused for steps counting steps.
inline void report_pause(std::uint32_t steps) noexcept {
    const scrfx_screen_ops* s = bound_screen();
    if (s && s->paused && (steps != 0 || (s->flags & SCRFX_SCREEN_ZERO_PAUSES))) s->paused(s->ctx, steps);
}

}  // namespace scrfx::detail
