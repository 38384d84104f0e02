#include "host/binding.hpp"
#include <scrfx/screen/screen.hpp>

namespace scrfx {

unsigned get_video_mode() noexcept {
    const scrfx_screen_ops* s = detail::bound_screen();
    // Without an adapter there is no BIOS to ask; answer as an 80-column colour screen would.
    const unsigned mode = s ? s->video_mode(s->ctx) : 3u;
    detail::return_int(mode);
    return mode;
}

}  // namespace scrfx
