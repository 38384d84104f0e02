// PC text attributes as terminal colours: the PC's colour order (blue = 1, red = 4) turned into
// the ANSI order (red = 1, blue = 4), and the attribute's bit 7 shown as bright background or blink.
#pragma once

#include <cstdint>
#include <string>

#include "pc/appearance.hpp"

namespace scrfx::term {

// How bit 7 of an attribute shows, as the pictures show it (see pc/appearance.hpp).
using bit7 = pc::bit7;

// The colours a terminal has, from its terminfo entry, when it does not take 24-bit colour.
enum class palette : std::uint8_t {
    ansi16,    // its 16 colours, whose shades its theme decides
    ansi8,     // only the 8 dark ones: a bright foreground is shown bold, a bright background dark
    xterm256,  // the 256-colour palette, whose fixed colours above the first 16 hold the VGA's
};

struct colour_options {
    bool colour = true;  // false: no colour at all (NO_COLOR, or a terminal without colours)
    bit7 high_bit = bit7::bright_background;
    // The VGA's exact colours as 24-bit SGR, for a terminal that says it has them (COLORTERM);
    // otherwise the palette's.
    bool truecolor = false;
    palette colours = palette::ansi16;
};

// The colours of the terminal this process writes to: none under NO_COLOR or where its terminfo
// entry has none; 24-bit where COLORTERM says so; else as many as the entry counts (`colors`).
// A terminal type without an entry is taken to have 16.
colour_options terminal_colours(bit7 high_bit, int terminfo_colours) noexcept;

// The colour of the 256-colour palette nearest to a VGA colour (0-15, PC order), from the cube
// and the grey ramp only: the first 16 are the theme's.
std::uint8_t xterm256_colour(std::uint8_t pc) noexcept;

// A colour 0-15 in PC order to ANSI order: swap the red and blue bits, keep green and intensity.
constexpr std::uint8_t ansi_colour(std::uint8_t pc) noexcept {
    return static_cast<std::uint8_t>((pc & 0x0Au) | ((pc & 1u) << 2) | ((pc & 4u) >> 2));
}

// The look of a cell. On a colour display: ANSI colours 0-15, or with truecolor the PC colours
// 0-15 sent as 24-bit values, with 256 colours their nearest in that palette, with 8 colours
// ANSI 0-7 and bold for a bright foreground. On the monochrome display: the terminal's own colours with the
// adapter's underline, intensity (bold), reverse and invisible (hidden).
struct style {
    std::uint8_t fg = 7;
    std::uint8_t bg = 0;
    bool blink = false;
    bool truecolor = false;
    palette colours = palette::ansi16;
    bool mono = false;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    bool hidden = false;
    friend bool operator==(style, style) = default;
};

// The style of an attribute on the display the page is shown on, from the appearance table the
// pictures draw with.
style style_for(std::uint8_t attr, const colour_options& o, pc::display d = pc::display::colour) noexcept;
// On a colour display in the terminal's 16 colours.
style style_for(std::uint8_t attr, bit7 high_bit) noexcept;

// SGR parameters: foreground 30-37 and 90-97, background 40-47 and 100-107.
constexpr int sgr_fg(std::uint8_t ansi) noexcept { return ansi < 8 ? 30 + ansi : 90 + (ansi - 8); }
constexpr int sgr_bg(std::uint8_t ansi) noexcept { return ansi < 8 ? 40 + ansi : 100 + (ansi - 8); }

// The SGR sequence that brings a terminal from style `from` to style `to`, naming only the parts
// that differ ("" when none does); no `from` means the terminal's defaults (just after SGR 0).
void append_sgr_change(std::string& out, const style* from, const style& to);

// True when the NO_COLOR convention asks for no colour: NO_COLOR set to anything but "".
bool no_color_requested() noexcept;

// True when COLORTERM says the terminal shows 24-bit colour ("truecolor" or "24bit").
bool truecolor_supported() noexcept;

}  // namespace scrfx::term
