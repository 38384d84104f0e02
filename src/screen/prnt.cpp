#include "screen/internal/cells.hpp"
#include "screen/internal/words.hpp"

namespace scrfx {

void PRNT() noexcept {
    using namespace detail;
    const page_ref page = page_for_mode(get_video_mode());
    const char* text = host_param_str(3);
    const word row = param_word(1);
    const word col = param_word(2);
    const std::uint8_t attr = param_attr(4);
    const std::size_t len = host_param_strlen(3);
    if (!page || !text) return;

    // The text runs on through consecutive cells, so a long string continues on the next row;
    // offsets wrap in 16 bits as on the PC, and a cell is written only where it lies on the page.
    // After 32768 characters the offsets repeat and each later character overwrites an earlier
    // one, so only the last 32768 can show: starting there keeps the work to one round of the
    // 64 KB of offsets, however long the text.
    constexpr std::size_t wrap_cells = 32768;
    const std::size_t first = len > wrap_cells ? len - wrap_cells : 0;
    word off = static_cast<word>(cell_offset(row, col) + 2 * (first % wrap_cells));
    for (std::size_t i = first; i != len; ++i, off = static_cast<word>(off + 2))
        if (off < page_bytes) put_both(page, off, byte_of(text[i]), attr);
}

}  // namespace scrfx
