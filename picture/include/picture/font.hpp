// The character generator's glyphs for pictures: a PSF1 or PSF2 console font, gzipped or not,
// 8 pixels wide. With a Unicode table each code page 437 character takes the glyph the table
// gives its Unicode form; without one the first 256 glyphs are taken in code page 437 order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <utility>
#include <vector>

namespace scrfx::picture {

// Where Debian's console-data package puts the VGA's own 8x16 font.
inline constexpr const char* default_font_path = "/usr/share/consolefonts/default8x16.psf.gz";

class font {
public:
    static constexpr unsigned max_height = 32;

    // Pixel rows of the glyph for a byte, top first, most significant bit leftmost.
    std::span<const std::uint8_t> glyph(std::uint8_t b) const noexcept {
        return {rows_.data() + std::size_t{b} * height_, height_};
    }
    unsigned height() const noexcept { return height_; }
    // The characters (code page 437 bytes) the font's Unicode table has no glyph for: they are
    // drawn as the font's replacement glyph (U+FFFD), or as a box where it has none either.
    const std::vector<std::uint8_t>& missing() const noexcept { return missing_; }

    // A font from the bytes of a PSF file (gzip-compressed or plain); an error text saying what
    // is wrong with them otherwise.
    static std::variant<font, std::string> parse(std::span<const std::uint8_t> bytes);

private:
    void map_unicode(std::span<const std::uint8_t> glyph_data,
                     const std::vector<std::pair<char32_t, std::uint32_t>>& codes);

    unsigned height_ = 0;
    std::vector<std::uint8_t> missing_;
    std::array<std::uint8_t, 256 * max_height> rows_{};
};

// The warning for a font that lacks some characters, naming them, or nothing when it has all.
std::optional<std::string> missing_glyphs_warning(const font& f, const std::string& path);

// Reads and parses a font file. The error names the path and the package of the default font.
std::variant<font, std::string> load_font(const std::string& path);

}  // namespace scrfx::picture
