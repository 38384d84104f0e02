/*
 * Paints text pages, which are pairs of a character and an attribute byte, into images of palette
 * indices. The attribute is looked up once per cell in the appearance table for the display and
 * the meaning of bit 7, then each glyph row is written as eight pixels in one 64-bit store plus a
 * ninth byte. page_blinks reads the same table, so it judges blinking by the same rules as
 * render_page.
 */
#include "picture/raster.hpp"

#include <bit>
#include <cstring>

namespace scrfx::picture {

std::array<std::uint32_t, palette_size> picture_palette() noexcept {
    std::array<std::uint32_t, palette_size> p{};
    for (unsigned k = 0; k < 16; ++k) {
        p[k] = pc::vga_colours[k];
        p[mono_base + k] = pc::mono_colours[k];
    }
    return p;
}

namespace {

// For each glyph row byte, the eight pixels as a byte mask, leftmost pixel first in memory.
constexpr std::array<std::uint64_t, 256> make_masks() noexcept {
    // Row byte 80h sets only the lowest mask byte, which a little-endian store puts first, at the
    // left; 01h sets only the highest, at the right.
    std::array<std::uint64_t, 256> m{};
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned x = 0; x < 8; ++x)
            if (b & (0x80u >> x)) m[b] |= std::uint64_t{0xFF} << (8 * x);
    return m;
}
constexpr std::array<std::uint64_t, 256> k_masks = make_masks();

static_assert(std::endian::native == std::endian::little, "the pixel masks assume little-endian stores");

constexpr std::uint64_t repeat8(std::uint8_t v) noexcept { return v * 0x0101010101010101ull; }

}  // namespace

void render_page(page_view page, const font& f, const render_options& o, image& out) {
    const unsigned h = f.height();
    out.width = SCRFX_PAGE_COLS * cell_width;
    out.height = SCRFX_PAGE_ROWS * h;
    // Old pixels may survive the resize, so the loops below must write all nine columns of every
    // row, background included.
    out.pixels.resize(std::size_t{out.width} * out.height);
    const pc::appearance_table& looks = pc::appearances(o.display, o.high_bit);
    const unsigned base = o.display == pc::display::mono ? mono_base : 0;
    const unsigned underline = underline_row(h);
    const std::size_t stride = out.width;
    for (unsigned row = 0; row < SCRFX_PAGE_ROWS; ++row) {
        std::uint8_t* cell = out.pixels.data() + std::size_t{row} * h * stride;
        const std::uint8_t* src = page.data() + row * SCRFX_ROW_BYTES;
        for (unsigned col = 0; col < SCRFX_PAGE_COLS; ++col, cell += cell_width, src += 2) {
            const std::uint8_t ch = src[0];
            const pc::appearance& a = looks[src[1]];
            const auto fg = static_cast<std::uint8_t>(base + a.fg);
            const auto bg = static_cast<std::uint8_t>(base + a.bg);
            const bool shown = !a.hidden && (o.blink_visible || !a.blink);
            const std::uint64_t back = repeat8(bg);
            // A mask byte of FFh applies the XOR and turns bg into fg, while 00h leaves bg, so no
            // pixel needs a branch.
            const std::uint64_t flip = repeat8(fg) ^ back;
            // The VGA's line-graphics rule: only the box-drawing block reaches into the ninth column.
            const bool ninth = ch >= 0xC0 && ch <= 0xDF;
            const std::uint8_t* glyph = f.glyph(ch).data();
            std::uint8_t* p = cell;
            for (unsigned y = 0; y < h; ++y, p += stride) {
                // Hidden or blinked-off text loses its underline as well and leaves plain
                // background.
                std::uint8_t bits = shown ? glyph[y] : 0;
                bool last = ninth && (bits & 1u);
                if (shown && a.underline && y == underline) {  // across all nine columns
                    bits = 0xFF;
                    last = true;
                }
                const std::uint64_t px = back ^ (k_masks[bits] & flip);
                std::memcpy(p, &px, 8);
                p[8] = last ? fg : bg;
            }
        }
    }
}

bool page_blinks(page_view page, pc::display d, pc::bit7 high_bit) noexcept {
    if (high_bit != pc::bit7::blink) return false;
    const pc::appearance_table& looks = pc::appearances(d, high_bit);
    // Attributes are the odd bytes. Hidden cells do not count, since render_page leaves them blank
    // in both halves of the cycle.
    for (std::size_t k = 1; k < page.size(); k += 2)
        if (looks[page[k]].blink && !looks[page[k]].hidden) return true;
    return false;
}

}  // namespace scrfx::picture
