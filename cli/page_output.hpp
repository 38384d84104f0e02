// --dump: what run leaves behind once the script has finished, the page as raw bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <scrfx/scrfx.h>

namespace scrfx::cli {

using page_bytes = std::span<const std::uint8_t, SCRFX_PAGE_BYTES>;

// Writes the page's bytes; returns an error text on failure.
std::optional<std::string> write_dump(const std::string& path, page_bytes page);

}  // namespace scrfx::cli
