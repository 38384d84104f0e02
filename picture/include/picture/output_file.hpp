// Pictures reach their name whole or not at all: the bytes go to a temporary file beside the
// target, which is renamed over it only once everything is written and flushed, with the mode
// and owner the file had. A symbolic link is written through (a dangling one creates its
// target, a loop is an error); a device, a pipe, or a file of several names (hard links) is
// written in place, so it stays what and where it is.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace scrfx::picture {

// The file a name leads to once the symbolic links of its last part are followed, or the errno
// (ELOOP for a loop); a name that does not exist leads to itself.
std::variant<std::string, int> link_target(const std::string& path);

// Writes the bytes to `path`; on any failure nothing is left under `path` or beside it, and the
// error text names the path and the cause. `what` names the file in the message ("PNG").
std::optional<std::string> write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                                 const char* what);

// Whether the picture could be written there at all, asked before a run so that a wrong path
// fails at once rather than after the whole animation: the error write_file_atomically would
// give for a missing or read-only directory or a directory in the way.
std::optional<std::string> check_writable(const std::string& path, const char* what);

}  // namespace scrfx::picture
