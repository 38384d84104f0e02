#include "platform.hpp"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace scrfx::cli::platform {

// A DOS script may hold CR LF line ends the lexer reads itself, and any byte of code page 437
// in its strings, 0x1A included.
void binary_stdin() noexcept { _setmode(_fileno(stdin), _O_BINARY); }

}  // namespace scrfx::cli::platform
