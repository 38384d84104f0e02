// --dump: what run leaves behind once the script has finished, the page as raw bytes.
#pragma once

#include <optional>
#include <string>

#include "pc/page.hpp"

namespace scrfx::cli {

// Writes the page's bytes; returns an error text on failure.
std::optional<std::string> write_dump(const std::string& path, pc::page_view page);

}  // namespace scrfx::cli
