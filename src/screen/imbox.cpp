#include <algorithm>
#include <array>
#include <cstring>

#include "screen/internal/cells.hpp"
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
          col_pause_(static_cast<sword>(delay / 2)) {}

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
        for (count r = 0; r <= last; ++r) {
            copy(r, c, top_ + r, screen_col);
            delay_loop(col_pause_);
        }
    }

    // A cell is restored only when both its bytes lie inside the saved string; otherwise the
    // position keeps its pause but writes nothing.
    void copy(count r, count c, count screen_row, count screen_col) const noexcept {
        const std::uint64_t at = 2 * (std::uint64_t{r} * cols_ + c);
        if (at + 1 >= saved_len_) return;
        detail::put_both(page_, cell_offset(static_cast<word>(screen_row), static_cast<word>(screen_col)),
                         detail::byte_of(saved_[at]), detail::byte_of(saved_[at + 1]));
    }

    detail::page_ref page_;
    count top_, left_, bottom_, right_, rows_, cols_;
    const char* saved_;
    std::size_t saved_len_;
    sword row_pause_, col_pause_;
};

// The picture the implosion leaves, written at once: every cell of the rectangle on the page
// whose two bytes lie inside the saved string, row by row. Only for a call whose pauses nobody
// sees (no steps, and pauses of no steps not told): the order of the writes and the pauses
// between them are then all that differs, and nobody can see them. A host told of writes is
// told of each row as it is written.
void restore_at_once(const detail::page_ref& page, word top, word left, word bottom, word right, const char* saved,
                     std::size_t saved_len) noexcept {
    const count rows = detail::extent(top, bottom), cols = detail::extent(left, right);
    const count on_page_rows = std::min<count>(rows, page_rows - top);
    const count on_page_cols = std::min<count>(cols, page_cols - left);
    for (count r = 0; r != on_page_rows; ++r) {
        const std::uint64_t from = 2 * (std::uint64_t{r} * cols);
        if (from + 1 >= saved_len) return;  // later rows start further into the string
        const std::uint64_t whole_cells = (saved_len - from) / 2;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(on_page_cols, whole_cells));
        std::uint8_t* const to = page.cells + cell_offset(static_cast<word>(top + r), left);
#ifdef SCRFX_COUNT_CELL_WRITES
        for (std::size_t k = 0; k != n; ++k) SCRFX_CELL_WRITTEN(static_cast<word>(to - page.cells + 2 * k));
#endif
        std::memcpy(to, saved + from, 2 * n);
        if (n != 0)
            detail::changed(
                page, {static_cast<word>(top + r), left, static_cast<word>(top + r), static_cast<word>(left + n - 1)},
                SCRFX_CELL_BOTH);
    }
}

}  // namespace

void IMBOX() noexcept {
    using namespace detail;
    const page_ref page = call_page();
    const word top = param_word(1);
    const word left = param_word(2);
    const word bottom = param_word(3);
    const word right = param_word(4);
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
