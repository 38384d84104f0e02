// Page 0 of a video segment as everything above the adapter reads it: the terminal writer, the
// recorders and the pictures.
#pragma once

#include <cstdint>
#include <span>

#include <scrfx/scrfx.h>

namespace scrfx::pc {

using page_view = std::span<const std::uint8_t, SCRFX_PAGE_BYTES>;

}  // namespace scrfx::pc
