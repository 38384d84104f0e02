// The frame string of the box functions, made safe to index: always nine bytes, whatever the
// script passed, and never read past the string it came from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace scrfx::detail {

// Top-left, top, top-right, right, bottom-right, bottom, bottom-left, left, fill.
using frame = std::array<std::uint8_t, 9>;

inline constexpr frame default_frame{0xDA, 0xC4, 0xBF, 0xB3, 0xD9, 0xC4, 0xC0, 0xB3, 0x20};

// clang-format off
enum frame_pos : std::size_t {
    top_left = 0, top_edge, top_right, right_edge, bottom_right, bottom_edge, bottom_left, left_edge, fill_char
};
// clang-format on

// The script's frame of len bytes; no string (null) or an empty one is the default frame.
// Positions 0-7 a short string does not reach take the default frame's character; the fill
// position of a string of 1 to 8 bytes is 0, the zero byte that ends every host string, so such
// a frame leaves the inside's characters alone where 0 means that.
inline frame frame_from(const char* s, std::size_t len) noexcept {
    if (!s || len == 0) return default_frame;
    frame f = default_frame;
    f[fill_char] = 0;
    const std::size_t n = len < f.size() ? len : f.size();
    for (std::size_t k = 0; k < n; ++k) f[k] = static_cast<std::uint8_t>(s[k]);
    return f;
}

}  // namespace scrfx::detail
