// Page access and clipping shared by the drawing functions. Every cell is written through these
// helpers, and only at offsets already known to lie on the 4000-byte page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/binding.hpp"
#include <scrfx/screen/screen.hpp>

#ifdef SCRFX_COUNT_CELL_WRITES
// Test builds count cell writes to prove that no parameter makes a call do unbounded work.
extern "C" void scrfx_count_cell_write(std::uint16_t offset);
#define SCRFX_CELL_WRITTEN(off) scrfx_count_cell_write(off)
#else
#define SCRFX_CELL_WRITTEN(off) ((void)0)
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

// Inclusive unsigned rectangle.
struct rect {
    word top, left, bottom, right;
};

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

inline void put_both(const page_ref& p, word off, std::uint8_t ch, std::uint8_t attr) noexcept {
    SCRFX_CELL_WRITTEN(off);
    p.cells[off] = ch;
    p.cells[off + 1] = attr;
    changed(p, cell_at(off), SCRFX_CELL_BOTH);
}

inline void put_char(const page_ref& p, word off, std::uint8_t ch) noexcept {
    will_read(p, cell_at(off));
    SCRFX_CELL_WRITTEN(off);
    p.cells[off] = ch;
    changed(p, cell_at(off), SCRFX_CELL_CHAR);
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

// Calls run(first cell, cell count) for each stretch of consecutive cells of an on-page rectangle:
// one per row, or a single one when the rows span the page's width and so follow each other.
// Plain indices, not 16-bit offsets: nothing here can wrap, and full-width indices let the
// compiler turn a stretch into wide stores.
template <class Run>
inline void for_each_run(std::uint8_t* page, const rect& r, Run run) noexcept {
    const std::size_t width = std::size_t{r.right} - r.left + 1;
    if (width == page_cols) {
        run(page + std::size_t{r.top} * row_bytes, width * (std::size_t{r.bottom} - r.top + 1));
        return;
    }
    for (std::size_t row = r.top; row <= r.bottom; ++row) run(page + row * row_bytes + r.left * 2u, width);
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
    for_each_run(page, r, [page, keep, with_attr](std::uint8_t* cell, std::size_t n) {
        for (; n != 0; --n, cell += 2) {
            SCRFX_CELL_WRITTEN(static_cast<word>(cell - page));
            std::uint16_t v;
            std::memcpy(&v, cell, sizeof v);
            v = static_cast<std::uint16_t>((v & keep) | with_attr);
            std::memcpy(cell, &v, sizeof v);
        }
    });
    changed(p, r, SCRFX_CELL_ATTR);
}

inline void paint_both(const page_ref& p, const rect& r, std::uint8_t ch, std::uint8_t attr) noexcept {
    std::uint8_t* const page = p.cells;
    // Both bytes as one 16-bit store per cell, built once: the bytes lie character first.
    const std::uint8_t bytes[2] = {ch, attr};
    std::uint16_t pattern;
    std::memcpy(&pattern, bytes, sizeof pattern);
    for_each_run(page, r, [page, pattern](std::uint8_t* cell, std::size_t n) {
        for (; n != 0; --n, cell += 2) {
            SCRFX_CELL_WRITTEN(static_cast<word>(cell - page));
            std::memcpy(cell, &pattern, sizeof pattern);
        }
    });
    changed(p, r, SCRFX_CELL_BOTH);
}

// Tells the adapter that an animation paused for steps counting steps.
inline void report_pause(std::uint32_t steps) noexcept {
    const scrfx_screen_ops* s = bound_screen();
    if (s && s->paused && (steps != 0 || (s->flags & SCRFX_SCREEN_ZERO_PAUSES))) s->paused(s->ctx, steps);
}

}  // namespace scrfx::detail
