#include "host/binding.hpp"
#include <scrfx/screen/screen.hpp>

namespace scrfx {

unsigned get_video_mode() noexcept { return detail::ask_video_mode(); }

}  // namespace scrfx
