// How the adapter's display shows a text attribute: the VGA's 16 colours, or a monochrome
// adapter in mode 7 with its underline, intensity, reverse and invisible rules. One table for
// everything that shows a page: the terminal view and the pictures.
#pragma once

#include <array>
#include <cstdint>

#include <scrfx/scrfx.h>

namespace scrfx::pc {

// The monitor behind the page: mode 7 drives a monochrome one, every other mode a colour one
// (the mode byte compared whole, as the page's segment is chosen).
enum class display : std::uint8_t { colour, mono };

constexpr display display_for_mode(unsigned mode) noexcept {
    return mode == SCRFX_MONO_MODE ? display::mono : display::colour;
}

// How bit 7 of an attribute shows: the VGA's default on a modern display is the bright
// background (intensity), a PC with blink enabled blinks the text over a dark background.
enum class bit7 : std::uint8_t { bright_background, blink };

// The VGA's default palette, 0xRRGGBB, in PC order (blue = 1, red = 4, brown = 6).
inline constexpr std::array<std::uint32_t, 16> vga_colours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A monochrome monitor has one phosphor (here the green of IBM's 5151) at two brightnesses.
inline constexpr std::uint8_t mono_black = 0;
inline constexpr std::uint8_t mono_normal = 7;
inline constexpr std::uint8_t mono_intense = 15;
inline constexpr std::array<std::uint32_t, 16> mono_colours = {
    0x000000, 0x00AA00, 0x00AA00, 0x00AA00, 0x00AA00, 0x00AA00, 0x00AA00, 0x00AA00,
    0x000000, 0x55FF55, 0x55FF55, 0x55FF55, 0x55FF55, 0x55FF55, 0x55FF55, 0x55FF55,
};

constexpr const std::array<std::uint32_t, 16>& colours_of(display d) noexcept {
    return d == display::mono ? mono_colours : vga_colours;
}

// The look of one attribute. fg and bg index the display's colours as the cell is drawn, with
// reverse and invisible already applied; the flags say how it came about, for a terminal that
// shows monochrome with its own underline, bold, reverse and hidden.
struct appearance {
    std::uint8_t fg = 7;
    std::uint8_t bg = 0;
    bool blink = false;      // the foreground shows only in the visible half of the blink cycle
    bool underline = false;  // the cell's last scan line in the foreground colour
    bool intense = false;
    bool reverse = false;
    bool hidden = false;  // nothing of the glyph shows
    friend constexpr bool operator==(const appearance&, const appearance&) = default;
};

constexpr appearance appearance_for(std::uint8_t attr, display d, bit7 high_bit) noexcept {
    appearance a;
    const bool bit7_set = (attr & 0x80u) != 0;
    const bool blinking = high_bit == bit7::blink && bit7_set;
    if (d == display::colour) {
        a.fg = attr & 0x0Fu;
        a.bg = static_cast<std::uint8_t>(high_bit == bit7::blink ? (attr >> 4) & 0x07u : attr >> 4);
        a.blink = blinking;
        a.intense = (attr & 0x08u) != 0;
        return a;
    }
    // A monochrome adapter knows only these patterns; every other background is black.
    const unsigned fore = attr & 0x07u;
    const unsigned back = (attr >> 4) & 0x07u;
    a.blink = blinking;
    if ((attr & 0x77u) == 0) {  // 00h 08h 80h 88h
        a.fg = a.bg = mono_black;
        a.hidden = true;
    } else if (back == 7 && fore == 0) {  // 70h and its intense and bit-7 forms
        a.reverse = true;
        a.fg = mono_black;
        a.bg = high_bit == bit7::bright_background && bit7_set ? mono_intense : mono_normal;
    } else {
        a.intense = (attr & 0x08u) != 0;
        a.fg = a.intense ? mono_intense : mono_normal;
        a.bg = mono_black;
        a.underline = fore == 1;
    }
    return a;
}

// appearance_for of every attribute, for loops over a whole page.
using appearance_table = std::array<appearance, 256>;
const appearance_table& appearances(display d, bit7 high_bit) noexcept;

}  // namespace scrfx::pc
