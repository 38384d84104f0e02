#include "screen/internal/cells.hpp"
#include "screen/internal/words.hpp"

namespace scrfx {

void ATT() noexcept {
    using namespace detail;
    const auto [page, given] = read_box_call();
    rect r = given;
    const std::uint8_t attr = param_attr(5);

    // The count alone picks the form: with exactly six parameters the cells get the first byte of
    // the sixth, which for an empty string is its terminating zero. A sixth parameter that holds no
    // characters (a number, NIL) gives nothing to write, so only the attribute changes.
    bool fill = false;
    std::uint8_t ch = 0;
    if (param_count() == 6) {
        if (const char* s = param_str(6)) {
            fill = true;
            ch = byte_of(s[0]);
        }
    }

    if (!page || !clip_to_page(r)) return;
    if (fill) paint_both(page, r, ch, attr);
    else paint_attr(page, r, attr);
}

}  // namespace scrfx
