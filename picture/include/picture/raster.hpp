// A text page as the VGA draws it: each cell 9 pixels wide and as high as the font, the ninth
// column repeating the eighth for the line-drawing characters C0h-DFh and blank for the others.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <scrfx/scrfx.h>

#include "pc/appearance.hpp"
#include "pc/page.hpp"
#include "picture/font.hpp"

namespace scrfx::picture {

using pc::page_view;

inline constexpr unsigned cell_width = 9;

// Pictures index one palette: the colour display's 16 colours, then the monochrome display's,
// so a recording that changes mode keeps one colour table.
inline constexpr unsigned mono_base = 16;
inline constexpr unsigned palette_size = 32;
std::array<std::uint32_t, palette_size> picture_palette() noexcept;

struct image {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> pixels;  // palette indices, row after row
    friend bool operator==(const image&, const image&) = default;
};

struct render_options {
    pc::display display = pc::display::colour;
    pc::bit7 high_bit = pc::bit7::bright_background;
    bool blink_visible = true;  // which half of the blink cycle: blinking text shown or not
};

// The scan line a monochrome adapter underlines: the 14th of 16, as the VGA's mode 7 sets it.
constexpr unsigned underline_row(unsigned font_height) noexcept {
    return font_height * 14 / 16 == 0 ? 0 : font_height * 14 / 16 - 1;
}

// Draws the page into `out`, sized SCRFX_PAGE_COLS*9 by SCRFX_PAGE_ROWS*font height.
void render_page(page_view page, const font& f, const render_options& o, image& out);

// True when some cell of the page blinks under these options, so its picture changes with the
// blink cycle.
bool page_blinks(page_view page, pc::display d, pc::bit7 high_bit) noexcept;

}  // namespace scrfx::picture
