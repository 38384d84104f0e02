// The library's data functions: one delimited field of a text, and the length of the longest
// character element of an array. Neither draws nor asks for the video mode.
#pragma once

#include <cstdint>
#include <string_view>

namespace scrfx {

void TAKEOUT() noexcept;
void BIGELEM() noexcept;

// The field TAKEOUT returns: the one after field - 1 delimiters, the count an unsigned 16-bit
// number (field 0 follows 65535 of them), up to the next delimiter or the end of the text; empty
// when the text has fewer. It points into text. A host that has the values at hand calls it
// without the parameter operations.
std::string_view takeout_field(std::string_view text, char delim, std::int16_t field) noexcept;

}  // namespace scrfx
