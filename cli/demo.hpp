// The demo script, examples/demo.prg, built into the program so `scrfx demo` needs no files.
#pragma once

#include <string_view>

namespace scrfx::cli {

inline constexpr std::string_view demo_file_name = "examples/demo.prg";
// What messages call the built-in script: the user ran a command, not a file.
inline constexpr std::string_view demo_script_name = "demo";

// The bytes of examples/demo.prg as they were at build time.
std::string_view demo_script() noexcept;

}  // namespace scrfx::cli
