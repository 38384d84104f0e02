// XBXX's exploding animation on the page its call found.
#pragma once

#include "screen/internal/cells.hpp"

namespace scrfx::detail {

// explode_box on page p; with no page the rings still pause, and nothing is drawn.
void explode_on(const page_ref& p, word top, word left, word bottom, word right, word attr, double delay,
                const char* frame) noexcept;

}  // namespace scrfx::detail
