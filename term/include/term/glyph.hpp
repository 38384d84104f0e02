// The glyph a terminal shows for a code page 437 byte, as UTF-8. Box characters always go out as
// Unicode, never through a terminal's alternate line-drawing set, so every terminal shows them alike.
#pragma once

#include <cstdint>
#include <string_view>

namespace scrfx::term {

// UTF-8 of pc::cp437_glyph(b): graphic symbols for 0x01-0x1F and 0x7F, 0x00 and 0xFF blank.
std::string_view glyph_utf8(std::uint8_t b) noexcept;

}  // namespace scrfx::term
