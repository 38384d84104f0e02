// What the command does differently per platform beyond signals (os/): reading standard input as
// the bytes it holds. One implementation per platform (platform_posix.cpp, platform_windows.cpp).
#pragma once

namespace scrfx::cli::platform {

// Standard input from here on as bytes: no line ends rewritten, no end at a Ctrl-Z byte.
void binary_stdin() noexcept;

}  // namespace scrfx::cli::platform
