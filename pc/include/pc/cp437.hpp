// The PC's character set, code page 437, as Unicode: one table for reading script text into
// bytes and for showing video memory on a modern terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scrfx::pc {

// The glyph the adapter's character generator draws for a byte, with the graphic symbols for
// 0x01-0x1F and 0x7F. 0x00 is a blank and 0xFF the no-break space.
char32_t cp437_to_unicode(std::uint8_t b) noexcept;

// How a byte is shown on a terminal: as cp437_to_unicode, but 0x00 and 0xFF as a plain space.
char32_t cp437_glyph(std::uint8_t b) noexcept;

// The byte for a code point: ASCII (controls included) maps to itself, every other glyph of the
// table to its byte; nothing for a code point the code page cannot show.
std::optional<std::uint8_t> unicode_to_cp437(char32_t c) noexcept;

void append_utf8(std::string& out, char32_t c);

// Bytes as UTF-8 text, each byte by its glyph.
std::string cp437_to_utf8(std::string_view bytes);

}  // namespace scrfx::pc
