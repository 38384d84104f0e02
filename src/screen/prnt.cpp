#include <algorithm>

#include "screen/internal/cells.hpp"
#include "screen/internal/words.hpp"

namespace scrfx {

namespace {

// n <= 32768 characters from 16-bit offset start on: they cover offsets start up to start + 2n,
// which wraps past 65535 at most once, so what lies on the page is at most two stretches (the
// start of the page reached before the wrap, and again after it), which never overlap. Each is
// written as one plain loop and told as one run: no pause comes between its cells.
void print_pieces(const detail::page_ref& p, word start, const char* text, std::size_t n, std::uint8_t attr) noexcept {
    // Characters from text[k] on into the page from byte at, count of them: a loop the compiler
    // makes wide, as for any copy.
    auto stretch = [&p, text, attr](std::size_t k, std::size_t at, std::size_t count) {
        std::uint8_t* const to = p.cells + at;
        const char* const from = text + k;
        for (std::size_t i = 0; i != count; ++i) {
            SCRFX_CELL_WRITTEN(static_cast<word>(at + 2 * i));
            to[2 * i] = detail::byte_of(from[i]);
            to[2 * i + 1] = attr;
        }
        detail::changed_run(p, at, count, SCRFX_CELL_BOTH);
    };
    const std::size_t end = std::size_t{start} + 2 * n;
    constexpr std::size_t wrap = 65536;
    if (start < page_bytes) stretch(0, start, (std::min<std::size_t>(end, page_bytes) - start) / 2);
    if (end > wrap) stretch((wrap - start) / 2, 0, (std::min<std::size_t>(end, wrap + page_bytes) - wrap) / 2);
}

}  // namespace

void PRNT() noexcept {
    using namespace detail;
    const page_ref page = call_page();
    const char* text = param_str(3);
    const word row = param_word(1);
    const word col = param_word(2);
    const std::uint8_t attr = param_attr(4);
    const std::size_t len = param_strlen(3);
    if (!page || !text) return;

    // The text runs on through consecutive cells, so a long string continues on the next row;
    // offsets wrap in 16 bits as on the PC, and a cell is written only where it lies on the page.
    // After 32768 characters the offsets repeat and each later character overwrites an earlier
    // one, so only the last 32768 can show: starting there keeps the work to one round of the
    // 64 KB of offsets, however long the text.
    constexpr std::size_t wrap_cells = 32768;
    const std::size_t first = len > wrap_cells ? len - wrap_cells : 0;
    const word off = static_cast<word>(cell_offset(row, col) + 2 * (first % wrap_cells));
    print_pieces(page, off, text + first, len - first, attr);
}

}  // namespace scrfx
