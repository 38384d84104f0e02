#include "term/colour.hpp"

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
    s.fg = o.truecolor ? a.fg : ansi_colour(a.fg);
    s.bg = o.truecolor ? a.bg : ansi_colour(a.bg);
    return s;
}

style style_for(std::uint8_t attr, bit7 high_bit) noexcept {
    return style_for(attr, colour_options{true, high_bit, false}, pc::display::colour);
}

namespace {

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

void append_sgr_change(std::string& out, const style* from, const style& to) {
    bool first = true;
    // From one kind of display to the other: start again from the defaults.
    if (from && (from->mono != to.mono || from->truecolor != to.truecolor)) {
        append_param(out, 0, first);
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
    if (!from || from->fg != to.fg) {
        if (to.truecolor) append_rgb(out, 38, to.fg, first);
        else append_param(out, sgr_fg(to.fg), first);
    }
    if (!from || from->bg != to.bg) {
        if (to.truecolor) append_rgb(out, 48, to.bg, first);
        else append_param(out, sgr_bg(to.bg), first);
    }
    // From the defaults blink is off already; name it only when it has to change.
    if (from ? from->blink != to.blink : to.blink) append_param(out, to.blink ? 5 : 25, first);
    if (!first) out += 'm';
}

bool truecolor_supported() noexcept {
    const char* v = std::getenv("COLORTERM");
    return v && (std::string_view(v) == "truecolor" || std::string_view(v) == "24bit");
}

bool no_color_requested() noexcept {
    const char* v = std::getenv("NO_COLOR");
    return v && *v;
}

}  // namespace scrfx::term
