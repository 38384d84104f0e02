// Console fonts made up for the tests, in the PSF1 and PSF2 forms, so a pixel's expected value
// follows from a rule rather than from a font file.
#pragma once

#include <cstdint>
#include <vector>
#include <zlib.h>

namespace scrfx::test {

// Every glyph but the space: its left and right pixels on even rows, nothing on odd rows.
inline constexpr std::uint8_t test_glyph_row(std::uint8_t ch, unsigned row) {
    return ch == 0x20 || row % 2 ? 0x00 : 0x81;
}

inline std::vector<std::uint8_t> psf1_font(unsigned height = 16, unsigned glyphs = 256) {
    std::vector<std::uint8_t> f = {0x36, 0x04, static_cast<std::uint8_t>(glyphs == 512 ? 1 : 0),
                                   static_cast<std::uint8_t>(height)};
    for (unsigned g = 0; g < glyphs; ++g)
        for (unsigned y = 0; y < height; ++y) f.push_back(test_glyph_row(static_cast<std::uint8_t>(g), y));
    return f;
}

inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

inline std::vector<std::uint8_t> psf2_font(unsigned width, unsigned height, unsigned glyphs) {
    const unsigned row_bytes = (width + 7) / 8;
    std::vector<std::uint8_t> f;
    put32(f, 0x864AB572u);
    put32(f, 0);   // version
    put32(f, 32);  // header size
    put32(f, 0);   // flags: no Unicode table
    put32(f, glyphs);
    put32(f, row_bytes * height);  // bytes per glyph
    put32(f, height);
    put32(f, width);
    for (unsigned g = 0; g < glyphs; ++g)
        for (unsigned y = 0; y < height; ++y)
            for (unsigned b = 0; b < row_bytes; ++b) f.push_back(test_glyph_row(static_cast<std::uint8_t>(g), y));
    return f;
}

inline std::vector<std::uint8_t> gzipped(const std::vector<std::uint8_t>& in) {
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(in.size())));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace scrfx::test
