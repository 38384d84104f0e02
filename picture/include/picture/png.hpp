// PNG pictures of a page: 8-bit indexed colour over the picture palette.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture/raster.hpp"

namespace scrfx::picture {

// The PNG file of the image; the same image always gives the same bytes. An error text when
// libpng refuses (it does not for an image render_page made).
std::optional<std::string> encode_png(const image& img, std::vector<std::uint8_t>& out);

// encode_png, then write_file_atomically.
std::optional<std::string> write_png(const std::string& path, const image& img);

}  // namespace scrfx::picture
