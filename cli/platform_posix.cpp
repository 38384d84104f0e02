#include "platform.hpp"

namespace scrfx::cli::platform {

// A POSIX stream is bytes already.
void binary_stdin() noexcept {}

}  // namespace scrfx::cli::platform
