// The glyph a terminal shows for a code page 437 byte. A UTF-8 terminal gets Unicode, never the
// alternate line-drawing set, so every such terminal shows them alike; one whose locale is not
// UTF-8 gets line graphics through its terminfo entry's alternate set, and ASCII for the rest.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace scrfx::term {

// UTF-8 of pc::cp437_glyph(b): graphic symbols for 0x01-0x1F and 0x7F, 0x00 and 0xFF blank.
std::string_view glyph_utf8(std::uint8_t b) noexcept;

// How a frame writer sends each byte.
class glyph_set {
public:
    // UTF-8.
    glyph_set() noexcept = default;

    // For a terminal that is not UTF-8: ASCII, and the line graphics its terminfo entry maps in
    // acsc (pairs of a VT100 line-drawing letter and the terminal's own character) between
    // smacs and rmacs. Without those sequences, ASCII alone.
    static glyph_set without_utf8(std::string_view acsc, std::string_view smacs, std::string_view rmacs);

    bool utf8() const noexcept { return utf8_; }
    std::string_view bytes(std::uint8_t b) const noexcept {
        return utf8_ ? glyph_utf8(b) : std::string_view(&chars_[b], 1);
    }
    // True when the byte goes out in the alternate set.
    bool alternate(std::uint8_t b) const noexcept { return alternate_[b]; }
    std::string_view enter_alternate() const noexcept { return enter_; }
    std::string_view exit_alternate() const noexcept { return exit_; }

private:
    bool utf8_ = true;
    std::array<char, 256> chars_{};
    std::array<bool, 256> alternate_{};
    std::string enter_;
    std::string exit_;
};

}  // namespace scrfx::term
