/*
 * Passes the video mode query straight on to detail::ask_video_mode.
 */
#include "host/binding.hpp"
#include "screen/internal/routines.hpp"

namespace scrfx {

unsigned get_video_mode() noexcept { return detail::ask_video_mode(); }

}  // namespace scrfx
