#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "screen/internal/cells.hpp"
#include "screen/internal/routines.hpp"
#include "screen/internal/words.hpp"

namespace scrfx {

namespace {

using count = std::uint32_t;  // rows, columns and layers: a rectangle may span 65535 of them
constexpr count no_layer = ~count{0};

// Half-open range of layers [first, end).
struct layer_span {
    count first, end;
};

// Restores a saved rectangle from its edges inward. Layer k is rectangle rows k and rows-1-k
// and columns k and columns-1-k; positions whose cell is off the page are skipped without a
// pause, and only layers that reach the page are visited, so the work is bounded by the page.
// The rectangle is well formed and its top-left cell lies on the page.
class implosion {
public:
    implosion(const detail::page_ref& page, word top, word left, word bottom, word right, const char* saved,
              std::size_t saved_len, sword delay) noexcept
        : page_(page),
          top_(top),
          left_(left),
          bottom_(bottom),
          right_(right),
          rows_(detail::extent(top, bottom)),
          cols_(detail::extent(left, right)),
          saved_(saved),
          saved_len_(saved_len),
          row_pause_(delay),
          col_pause_(static_cast<sword>(delay / 2)),
          quiet_columns_(col_pause_ <= 0 && detail::zero_pauses_unseen()) {}

    void run() noexcept {
        for (count k = next_layer(0); k != no_layer; k = next_layer(k + 1)) {
            row_sweep(k, top_ + k);
            if (k >= full_layers()) break;  // the odd middle row was the last one
            row_sweep(rows_ - 1 - k, bottom_ - k);
            if (k >= column_layers()) continue;
            column_sweep(k, left_ + k);
            column_sweep(cols_ - 1 - k, right_ - k);
        }
    }

private:
    count row_layers() const noexcept { return (rows_ + 1) / 2; }
    count full_layers() const noexcept { return rows_ / 2; }
    // A column sweep of layer k >= columns would leave the rectangle: such sweeps are left out,
    // and the row sweeps still restore every cell.
    count column_layers() const noexcept { return std::min(full_layers(), cols_); }

    // The first layer from k on with a sweep position on the page, or no_layer. A sweep reaches
    // the page only through its row (top + k <= 24, bottom - k <= 24) or its column
    // (left + k <= 79, right - k <= 79), so four short ranges of layers hold all the work.
    count next_layer(count k) const noexcept {
        const std::array<layer_span, 4> spans{{
            {0, std::min<count>(row_layers(), page_rows - top_)},
            {bottom_ >= page_rows ? bottom_ - (page_rows - 1) : 0, full_layers()},
            {0, std::min<count>(column_layers(), page_cols - left_)},
            {right_ >= page_cols ? right_ - (page_cols - 1) : 0, column_layers()},
        }};
        count best = no_layer;
        for (const layer_span& s : spans)
            if (const count from = std::max(s.first, k); from < s.end) best = std::min(best, from);
        return best;
    }

    void row_sweep(count r, count screen_row) const noexcept {
        if (screen_row >= page_rows) return;
        const count last = std::min<count>(cols_ - 1, page_cols - 1 - left_);
        for (count c = 0; c <= last; ++c) {
            copy(r, c, screen_row, left_ + c);
            delay_loop(row_pause_);
        }
    }

    void column_sweep(count c, count screen_col) const noexcept {
        if (screen_col >= page_cols) return;
        const count last = std::min<count>(rows_ - 1, page_rows - 1 - top_);
        if (quiet_columns_) return quiet_column_sweep(c, screen_col, last);
        for (count r = 0; r <= last; ++r) {
            copy(r, c, top_ + r, screen_col);
            delay_loop(col_pause_);
        }
    }

    // With pauses of no steps between its cells that nobody is told of, a column sweep shows
    // nothing until it ends: it is one write. The cells the string holds are a run from its top.
    void quiet_column_sweep(count c, count screen_col, count last) const noexcept {
        count r = 0;
        for (; r <= last && has_cell(r, c); ++r) {
            const std::uint64_t at = saved_at(r, c);
            const word off = cell_offset(static_cast<word>(top_ + r), static_cast<word>(screen_col));
            SCRFX_CELL_WRITTEN(off);
            page_.cells[off] = detail::byte_of(saved_[at]);
            page_.cells[off + 1] = detail::byte_of(saved_[at + 1]);
        }
        if (r != 0)
            detail::changed(page_,
                            {static_cast<word>(top_), static_cast<word>(screen_col), static_cast<word>(top_ + r - 1),
                             static_cast<word>(screen_col)},
                            SCRFX_CELL_BOTH);
    }

    std::uint64_t saved_at(count r, count c) const noexcept { return 2 * (std::uint64_t{r} * cols_ + c); }
    bool has_cell(count r, count c) const noexcept { return saved_at(r, c) + 1 < saved_len_; }

    // A cell is restored only when both its bytes lie inside the saved string; otherwise the
    // position keeps its pause but writes nothing.
    void copy(count r, count c, count screen_row, count screen_col) const noexcept {
        if (!has_cell(r, c)) return;
        const std::uint64_t at = saved_at(r, c);
        detail::put_both(page_, cell_offset(static_cast<word>(screen_row), static_cast<word>(screen_col)),
                         detail::byte_of(saved_[at]), detail::byte_of(saved_[at + 1]));
    }

    detail::page_ref page_;
    count top_, left_, bottom_, right_, rows_, cols_;
    const char* saved_;
    std::size_t saved_len_;
    sword row_pause_, col_pause_;
    bool quiet_columns_;
};

// A run of whole rows goes to the C library's memcpy, which picks the fastest routine for the
// processor when the program starts. Knowing that the run is at most 4000 bytes, GCC would lay
// the copy out in place as rep movsq, which is slower for runs this short; hiding the bound from
// it keeps the call.
void copy_rows(std::uint8_t* to, const char* from, std::size_t n) noexcept {
#if defined(__GNUC__)
    asm("" : "+r"(n));
#endif
    std::memcpy(to, from, n);
}

// One row of the rectangle on the page, an even 2 to 160 bytes, in 16-byte pieces, the last one
// overlapping the one before it (shorter rows in two overlapping halves): for rows this short a
// call of memcpy, which first sorts its copy by size, costs about as much again as the copy.
void copy_row(std::uint8_t* to, const char* from, std::size_t n) noexcept {
    auto two_pieces = [to, from, n](auto piece) {
        std::memcpy(to, from, piece);
        std::memcpy(to + n - piece, from + n - piece, piece);
    };
    if (n >= 16) {
        for (std::size_t k = 0; k + 16 < n; k += 16) std::memcpy(to + k, from + k, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        two_pieces(std::integral_constant<std::size_t, 8>{});
    } else if (n >= 4) {
        two_pieces(std::integral_constant<std::size_t, 4>{});
    } else {
        std::memcpy(to, from, 2);
    }
}

// The picture the implosion leaves, written at once: every cell of the rectangle on the page
// whose two bytes lie inside the saved string, row by row. Only for a call whose pauses nobody
// sees (no steps, and pauses of no steps not told): the order of the writes and the pauses
// between them are then all that differs, and nobody can see them. Rows of the page's width from
// its first column lie back to back both in the string and on the page, so they are one copy. A host told of
// writes is told of the whole rows as one rectangle and of a last row the string cuts short.
void restore_at_once(const detail::page_ref& page, word top, word left, word bottom, word right, const char* saved,
                     std::size_t saved_len) noexcept {
    const count rows = detail::extent(top, bottom), cols = detail::extent(left, right);
    const count on_page_rows = std::min<count>(rows, page_rows - top);
    const count on_page_cols = std::min<count>(cols, page_cols - left);
    // Rectangle cell (r, c) is whole cell r * cols + c of the string.
    const std::uint64_t saved_cells = saved_len / 2;
    const count whole_rows =
        saved_cells < on_page_cols
            ? 0
            : static_cast<count>(std::min<std::uint64_t>(on_page_rows, (saved_cells - on_page_cols) / cols + 1));
    // The row after them, if it is on the page, has some cells in the string but not all.
    const std::uint64_t cut_from = std::uint64_t{whole_rows} * cols;
    const count cut_cells =
        whole_rows < on_page_rows && saved_cells > cut_from ? static_cast<count>(saved_cells - cut_from) : 0;

    std::uint8_t* const first = page.cells + cell_offset(top, left);
#ifdef SCRFX_COUNT_CELL_WRITES
    for (count r = 0; r != whole_rows + (cut_cells != 0); ++r)
        for (count k = 0; k != (r == whole_rows ? cut_cells : on_page_cols); ++k)
            SCRFX_CELL_WRITTEN(static_cast<word>(first - page.cells + r * row_bytes + 2 * k));
#endif
    if (left == 0 && cols == page_cols) {
        copy_rows(first, saved, std::size_t{2} * (std::size_t{whole_rows} * page_cols + cut_cells));
    } else {
        for (count r = 0; r != whole_rows; ++r)
            copy_row(first + std::size_t{r} * row_bytes, saved + 2 * std::uint64_t{r} * cols,
                     std::size_t{2} * on_page_cols);
        if (cut_cells != 0)
            copy_row(first + std::size_t{whole_rows} * row_bytes, saved + 2 * cut_from, std::size_t{2} * cut_cells);
    }
    if (whole_rows != 0)
        detail::changed(
            page, {top, left, static_cast<word>(top + whole_rows - 1), static_cast<word>(left + on_page_cols - 1)},
            SCRFX_CELL_BOTH);
    if (cut_cells != 0)
        detail::changed(page,
                        {static_cast<word>(top + whole_rows), left, static_cast<word>(top + whole_rows),
                         static_cast<word>(left + cut_cells - 1)},
                        SCRFX_CELL_BOTH);
}

}  // namespace

void IMBOX() noexcept {
    using namespace detail;
    const auto [page, given] = read_box_call();
    const auto [top, left, bottom, right] = given;
    const char* saved = param_str(5);
    const sword delay = param_int(6);
    const std::size_t saved_len = param_strlen(5);

    // Empty and reversed rectangles restore nothing, as empty ranges do everywhere; so does a
    // missing saved screen. A rectangle that starts below or right of the page has no cell on it.
    const bool empty = top > bottom || left > right || extent(top, bottom) == 0 || extent(left, right) == 0;
    if (!page || !saved || empty || top >= page_rows || left >= page_cols) return;
    if (delay <= 0 && zero_pauses_unseen()) restore_at_once(page, top, left, bottom, right, saved, saved_len);
    else implosion(page, top, left, bottom, right, saved, saved_len, delay).run();
}

}  // namespace scrfx
