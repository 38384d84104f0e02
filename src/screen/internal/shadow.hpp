// The drop shadow of BXX and XBXX: two recoloured strips beside the box, towards a keypad corner.
#pragma once

#include "screen/internal/cells.hpp"

namespace scrfx::detail {

// Recolours the shadow of the box top..bottom x left..right towards position (1, 3, 7 or 9;
// any other value draws nothing) with two rectangle fills on the call's page. The strips are
// worked out in ordinary signed arithmetic and cut at the page's edges, so a box on the page's
// border loses that part of its shadow instead of wrapping it onto other cells.
void draw_shadow(const page_ref& page, word top, word left, word bottom, word right, int position, word attr) noexcept;

}  // namespace scrfx::detail
