/*
 * Paints a rectangle, cut to the current mode's page; fill 0 changes only attributes.
 */
#include "screen/internal/cells.hpp"
#include "screen/internal/routines.hpp"

namespace scrfx {

void fill_rect(word top, word left, word bottom, word right, word attr, word fill) noexcept {
    detail::fill_on(detail::call_page(), top, left, bottom, right, attr, fill);
}

}  // namespace scrfx
