#include "screen/internal/cells.hpp"

namespace scrfx {

// Not yet drawn: answers with the mode like every drawing function.
void IMBOX() noexcept { get_video_mode(); }

}  // namespace scrfx

namespace scrfx {
void delay_loop(sword) noexcept {}
}  // namespace scrfx
