// What the command does differently per platform: which signals ask a run to stop, and reading
// standard input as the bytes it holds. One implementation per platform (platform_posix.cpp,
// platform_windows.cpp).
#pragma once

#include <csignal>

namespace scrfx::cli::platform {

#ifdef _WIN32
// Windows' C runtime raises these two for Ctrl-C and Ctrl-Break, and SIGTERM only when raised.
inline constexpr int stop_signals[] = {SIGINT, SIGBREAK, SIGTERM};
#else
inline constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
#endif

// Standard input from here on as bytes: no line ends rewritten, no end at a Ctrl-Z byte.
void binary_stdin() noexcept;

}  // namespace scrfx::cli::platform
