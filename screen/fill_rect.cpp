/*
 * Queries the mode before clipping, so the call's result is set even when nothing gets painted.
 */
#include "screen/internal/cells.hpp"

namespace scrfx {

void fill_rect(word top, word left, word bottom, word right, word attr, word fill) noexcept {
    std::uint8_t* page = detail::page_for_mode(get_video_mode());
    detail::rect r{top, left, bottom, right};
    if (!page || !detail::clip_to_page(r)) return;
    // The whole word is tested, so 0x0100 still writes character 0.
    if (fill == 0)
        detail::paint_attr(page, r, static_cast<std::uint8_t>(attr));
    else
        detail::paint_both(page, r, static_cast<std::uint8_t>(fill), static_cast<std::uint8_t>(attr));
}

}  // namespace scrfx
