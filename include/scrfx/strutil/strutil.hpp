// The library's data functions: one delimited field of a text, and the length of the longest
// character element of an array. Neither draws nor asks for the video mode.
#pragma once

namespace scrfx {

void TAKEOUT() noexcept;
void BIGELEM() noexcept;

}  // namespace scrfx
