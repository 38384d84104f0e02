#include "screen/internal/cells.hpp"

namespace scrfx {

void ATT() noexcept {
    std::uint8_t* page = detail::page_for_mode(get_video_mode());
    detail::rect r{static_cast<word>(host_param_int(1)), static_cast<word>(host_param_int(2)),
                   static_cast<word>(host_param_int(3)), static_cast<word>(host_param_int(4))};
    const auto attr = static_cast<std::uint8_t>(host_param_int(5));

    // The count alone picks the form: with exactly six parameters the cells get the first byte of
    // the sixth, which for an empty string is its terminating zero. A sixth parameter that holds no
    // characters (a number, NIL) gives nothing to write, so only the attribute changes.
    bool fill = false;
    std::uint8_t ch = 0;
    if (host_param_count() == 6) {
        if (const char* s = host_param_str(6)) {
            fill = true;
            ch = static_cast<std::uint8_t>(s[0]);
        }
    }

    if (!page || !detail::clip_to_page(r)) return;
    if (fill)
        detail::paint_both(page, r, ch, attr);
    else
        detail::paint_attr(page, r, attr);
}

}  // namespace scrfx
