// Pictures reach their name whole or not at all: the bytes go to a temporary file beside the
// target, which is renamed over it only once everything is written and flushed. A symbolic link
// is followed; a device or a pipe is written to directly.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace scrfx::picture {

// Writes the bytes to `path`; on any failure nothing is left under `path` or beside it, and the
// error text names the path and the cause. `what` names the file in the message ("PNG").
std::optional<std::string> write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                                 const char* what);

// Whether the picture could be written there at all, asked before a run so that a wrong path
// fails at once rather than after the whole animation: the error write_file_atomically would
// give for a missing or read-only directory or a directory in the way.
std::optional<std::string> check_writable(const std::string& path, const char* what);

}  // namespace scrfx::picture
