#include "screen/internal/cells.hpp"

namespace scrfx {

// Not yet drawn: answers with the mode like every drawing function.
void ATT() noexcept { get_video_mode(); }

}  // namespace scrfx
