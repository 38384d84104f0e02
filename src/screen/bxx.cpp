#include <algorithm>

#include "screen/internal/cells.hpp"
#include "screen/internal/frame.hpp"
#include "screen/internal/shadow.hpp"
#include "screen/internal/words.hpp"

namespace scrfx {

namespace {

// A cell off the page is dropped, never wrapped onto a neighbouring row.
void put_cell(std::uint8_t* page, word row, word col, std::uint8_t ch, std::uint8_t attr) noexcept {
    if (detail::on_page(row, col)) {
        const word off = cell_offset(row, col);
        SCRFX_CELL_WRITTEN(off);
        page[off] = ch;
        page[off + 1] = attr;
    }
}

// A rectangle cut to the page first, so the loops never leave it.
void put_rect(std::uint8_t* page, detail::rect r, std::uint8_t ch, std::uint8_t attr) noexcept {
    if (detail::clip_to_page(r)) detail::put_both_rect(page, r, ch, attr);
}

// Columns first..last of one row.
void put_run(std::uint8_t* page, word row, word first, word last, std::uint8_t ch, std::uint8_t attr) noexcept {
    put_rect(page, {row, first, row, last}, ch, attr);
}

}  // namespace

void BXX() noexcept {
    using namespace detail;
    const auto [page, given] = read_box_call();
    const auto [top, left, bottom, right] = given;
    const std::uint8_t attr = param_attr(5);
    const int position = param_int(6);
    const word shadow_attr = param_shadow_attr(7);
    // The frame before its length, in statements of their own: as arguments of one call the
    // two reads would come in whatever order the compiler picks.
    const char* frame_str = param_str(8);
    const frame f = frame_from(frame_str, param_strlen(8));

    // A reversed box has no cells, and so casts no shadow either.
    if (!page || bottom < top || right < left) return;

    // Both horizontal edges take the bottom edge's character and both vertical ones the right
    // edge's; the top and left edge characters are XBXX's alone.
    const std::uint8_t across = f[bottom_edge], down = f[right_edge];
    const bool has_edges_across = right - left > 1;
    const bool has_rows_between = bottom - top > 1;
    std::uint8_t* const cells = page.cells;

    // The order decides what a degenerate box shows: in a one-column box the right-hand corners
    // overwrite the left-hand ones, and in a one-row box the bottom row overwrites the top row.
    put_cell(cells, top, left, f[top_left], attr);
    if (has_edges_across) put_run(cells, top, next(left), prev(right), across, attr);
    put_cell(cells, top, right, f[top_right], attr);
    put_cell(cells, bottom, left, f[bottom_left], attr);
    if (has_edges_across) put_run(cells, bottom, next(left), prev(right), across, attr);
    put_cell(cells, bottom, right, f[bottom_right], attr);

    // The rows between: the inside and each side, one rectangle apiece. No two of them meet but
    // the sides of a one-column box, which get the same cell.
    if (has_rows_between) {
        if (has_edges_across) put_rect(cells, {next(top), next(left), prev(bottom), prev(right)}, f[fill_char], attr);
        put_rect(cells, {next(top), left, prev(bottom), left}, down, attr);
        put_rect(cells, {next(top), right, prev(bottom), right}, down, attr);
    }

    // Every cell of the box on the page has been written whole, with no pause between: one
    // notice, before the shadow reads its strips back.
    if (rect box{top, left, bottom, right}; clip_to_page(box)) changed(page, box, SCRFX_CELL_BOTH);

    draw_shadow(page, top, left, bottom, right, position, shadow_attr);
}

}  // namespace scrfx
