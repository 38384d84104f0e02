#include "screen/internal/cells.hpp"
#include "screen/internal/words.hpp"

namespace scrfx {

void fill_rect(word top, word left, word bottom, word right, word attr, word fill) noexcept {
    using namespace detail;
    const page_ref page = page_for_mode(get_video_mode());
    rect r{top, left, bottom, right};
    if (!page || !clip_to_page(r)) return;
    if (fill == 0)
        paint_attr(page, r, low_byte(attr));
    else
        paint_both(page, r, low_byte(fill), low_byte(attr));
}

}  // namespace scrfx
