/*
 * Turns a PC attribute byte into terminal escape codes in two steps: style_for resolves the byte
 * into a style for the display and palette in use, then append_sgr_change writes the codes that
 * lead from one style to the next. What fg and bg hold depends on the style's truecolor and
 * colours fields, so two styles compare directly only where those agree. The options come from the
 * environment and the terminal's colour count.
 */
#include "term/colour.hpp"

#include <array>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace scrfx::term {

style style_for(std::uint8_t attr, const colour_options& o, pc::display d) noexcept {
    const pc::appearance& a = pc::appearances(d, o.high_bit)[attr];
    style s;
    s.blink = a.blink && !a.hidden;  // nothing shows to blink
    if (d == pc::display::mono) {
        s.mono = true;
        s.bold = a.intense;
        s.underline = a.underline;
        s.reverse = a.reverse;
        s.hidden = a.hidden;
        return s;
    }
    s.truecolor = o.truecolor;
    if (o.truecolor) {
        // Still PC colour numbers here; append_rgb looks up their RGB when the codes are written.
        s.fg = a.fg;
        s.bg = a.bg;
        return s;
    }
    s.colours = o.colours;
    switch (o.colours) {
    case palette::ansi16:
        s.fg = ansi_colour(a.fg);
        s.bg = ansi_colour(a.bg);
        break;
    case palette::ansi8:
        // Bit 3 of the foreground becomes bold and that of the background is dropped: foreground
        // 12 gives PC colour 4 plus bold.
        s.fg = ansi_colour(a.fg & 7u);
        s.bg = ansi_colour(a.bg & 7u);
        s.bold = (a.fg & 8u) != 0;
        break;
    case palette::xterm256:
        s.fg = xterm256_colour(a.fg);
        s.bg = xterm256_colour(a.bg);
        break;
    }
    return s;
}

namespace {

// Index must be 16 to 255, since a lower one wraps in the unsigned subtraction. Index 196 gives k
// = 180, so levels 5, 0, 0 and 0xFF0000.
constexpr std::uint32_t xterm_rgb(unsigned index) noexcept {
    constexpr unsigned levels[] = {0, 95, 135, 175, 215, 255};
    if (index >= 232) {
        const unsigned v = 8 + 10 * (index - 232);
        return v << 16 | v << 8 | v;
    }
    const unsigned k = index - 16;
    return levels[k / 36] << 16 | levels[k / 6 % 6] << 8 | levels[k % 6];
}

constexpr std::uint32_t squared_distance(std::uint32_t a, std::uint32_t b) noexcept {
    std::uint32_t d = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        // Signed, because a channel of b may be the larger one.
        const int x = static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu);
        d += static_cast<std::uint32_t>(x * x);
    }
    return d;
}

constexpr std::array<std::uint8_t, 16> nearest_xterm256() noexcept {
    std::array<std::uint8_t, 16> out{};
    for (unsigned c = 0; c < 16; ++c) {
        // The search starts at 16 because terminals let users redefine the first sixteen colours.
        // The strict comparison keeps the lowest index on a tie.
        unsigned best = 16;
        for (unsigned k = 17; k < 256; ++k)
            if (squared_distance(xterm_rgb(k), pc::vga_colours[c]) <
                squared_distance(xterm_rgb(best), pc::vga_colours[c]))
                best = k;
        out[c] = static_cast<std::uint8_t>(best);
    }
    return out;
}

constexpr std::array<std::uint8_t, 16> k_xterm256 = nearest_xterm256();

}  // namespace

std::uint8_t xterm256_colour(std::uint8_t pc) noexcept { return k_xterm256[pc & 0x0Fu]; }

colour_options terminal_colours(bit7 high_bit, int terminfo_colours) noexcept {
    colour_options o;
    o.high_bit = high_bit;
    o.colour = !no_color_requested() && terminfo_colours >= 8;
    // Direct colour also needs colour itself, so NO_COLOR or fewer than 8 colours turns both off.
    o.truecolor = o.colour && truecolor_supported();
    o.colours = terminfo_colours >= 256 ? palette::xterm256 : terminfo_colours >= 16 ? palette::ansi16 : palette::ansi8;
    return o;
}

style style_for(std::uint8_t attr, bit7 high_bit) noexcept {
    return style_for(attr, colour_options{true, high_bit, false}, pc::display::colour);
}

namespace {

// The first parameter opens the sequence and later ones follow a semicolon; the caller adds the
// closing m. The buffer holds four characters, enough for the values 0 to 255 used here.
void append_param(std::string& out, int p, bool& first) {
    out += first ? "\x1b[" : ";";
    first = false;
    char digits[4];
    const auto r = std::to_chars(digits, digits + sizeof digits, p);
    out.append(digits, r.ptr);
}

void append_rgb(std::string& out, int which, std::uint8_t pc_colour, bool& first) {
    const std::uint32_t rgb = pc::vga_colours[pc_colour & 0x0Fu];
    append_param(out, which, first);
    append_param(out, 2, first);
    append_param(out, static_cast<int>(rgb >> 16), first);
    append_param(out, static_cast<int>((rgb >> 8) & 0xFFu), first);
    append_param(out, static_cast<int>(rgb & 0xFFu), first);
}

void append_flag(std::string& out, bool was, bool is, int on, int off, bool& first) {
    if (was != is) append_param(out, is ? on : off, first);
}

}  // namespace

// A null from means the terminal is at its defaults. Equal styles append nothing, as first then
// stays true and no sequence is opened.
void append_sgr_change(std::string& out, const style* from, const style& to) {
    bool first = true;
    // From one kind of display to the other: start again from the defaults.
    if (from && (from->mono != to.mono || from->truecolor != to.truecolor || from->colours != to.colours)) {
        append_param(out, 0, first);
        // After the reset nothing earlier holds, so both colours are named again in the same
        // sequence.
        from = nullptr;
    }
    if (to.mono) {
        const style none{};
        const style& was = from ? *from : none;
        append_flag(out, was.bold, to.bold, 1, 22, first);
        append_flag(out, was.underline, to.underline, 4, 24, first);
        append_flag(out, was.blink, to.blink, 5, 25, first);
        append_flag(out, was.reverse, to.reverse, 7, 27, first);
        append_flag(out, was.hidden, to.hidden, 8, 28, first);
        if (!first) out += 'm';
        return;
    }
    // Palette form: foreground 196 becomes 38;5;196.
    const auto indexed = [&](int which, std::uint8_t colour) {
        append_param(out, which, first);
        append_param(out, 5, first);
        append_param(out, colour, first);
    };
    if (!from || from->fg != to.fg) {
        if (to.truecolor) append_rgb(out, 38, to.fg, first);
        else if (to.colours == palette::xterm256) indexed(38, to.fg);
        else append_param(out, sgr_fg(to.fg), first);
    }
    if (!from || from->bg != to.bg) {
        if (to.truecolor) append_rgb(out, 48, to.bg, first);
        else if (to.colours == palette::xterm256) indexed(48, to.bg);
        else append_param(out, sgr_bg(to.bg), first);
    }
    if (from ? from->bold != to.bold : to.bold) append_param(out, to.bold ? 1 : 22, first);
    // From the defaults blink is off already; name it only when it has to change.
    if (from ? from->blink != to.blink : to.blink) append_param(out, to.blink ? 5 : 25, first);
    if (!first) out += 'm';
}

bool truecolor_supported() noexcept {
    const char* v = std::getenv("COLORTERM");
    return v && (std::string_view(v) == "truecolor" || std::string_view(v) == "24bit");
}

// A variable that is set but empty does not count as a request.
bool no_color_requested() noexcept {
    const char* v = std::getenv("NO_COLOR");
    return v && *v;
}

}  // namespace scrfx::term
