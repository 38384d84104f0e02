// The bound runtime interfaces. Private to the library: drawing code reaches them through
// get_video_mode and the screen helpers, parameter code through the host_ operations.
#pragma once

#include <scrfx/scrfx.h>

namespace scrfx::detail {

const scrfx_host_ops* bound_host() noexcept;
const scrfx_screen_ops* bound_screen() noexcept;

}  // namespace scrfx::detail
