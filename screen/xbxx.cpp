#include "screen/internal/cells.hpp"

namespace scrfx {

// Not yet drawn: answers with the mode like every drawing function.
void XBXX() noexcept { get_video_mode(); }

}  // namespace scrfx

namespace scrfx {
void explode_box(word, word, word, word, word, double, const char*) noexcept {}
}  // namespace scrfx
