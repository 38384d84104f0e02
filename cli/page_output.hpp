// What run leaves behind once the script has finished: the page as raw bytes (--dump) or as
// 25 lines of UTF-8 text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace scrfx::cli {

using page_bytes = std::span<const std::uint8_t, 4000>;

// 25 lines of 80 code page 437 glyphs, each ending in a newline.
std::string page_as_text(page_bytes page);

// Writes the 4000 bytes; returns an error text on failure.
std::optional<std::string> write_dump(const std::string& path, page_bytes page);

}  // namespace scrfx::cli
