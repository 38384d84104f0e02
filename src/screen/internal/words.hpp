// The PC's 16-bit words and bytes as the drawing functions use them: script parameters read as
// unsigned coordinates and attribute bytes, and word arithmetic that wraps modulo 65536.
#pragma once

#include <cstdint>

#include <scrfx/host/extend.hpp>
#include "host/binding.hpp"

namespace scrfx::detail {

// The signed 16-bit integer a script passed, as an unsigned coordinate: -1 is 65535.
inline word param_word(int n) noexcept { return static_cast<word>(param_int(n)); }

// Only the low 8 bits of an attribute parameter are stored.
inline std::uint8_t param_attr(int n) noexcept { return static_cast<std::uint8_t>(param_int(n)); }

// The shadow attribute of BXX and XBXX: a value below 0 as a signed 16-bit integer means 7.
inline word param_shadow_attr(int n) noexcept {
    const sword attr = param_int(n);
    return attr < 0 ? word{7} : static_cast<word>(attr);
}

constexpr std::uint8_t low_byte(word v) noexcept { return static_cast<std::uint8_t>(v); }

// A character of a host string as the unsigned code it is on the screen.
constexpr std::uint8_t byte_of(char c) noexcept { return static_cast<std::uint8_t>(c); }

constexpr word next(word v) noexcept { return static_cast<word>(v + 1u); }
constexpr word prev(word v) noexcept { return static_cast<word>(v - 1u); }

// Cells from first to last inclusive, in 16-bit arithmetic: 0 for the whole range 0..65535.
constexpr word extent(word first, word last) noexcept { return static_cast<word>(last - first + 1u); }

}  // namespace scrfx::detail
