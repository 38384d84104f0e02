#include "term/colour.hpp"

#include <charconv>
#include <cstdlib>

namespace scrfx::term {

style style_for(std::uint8_t attr, bit7 high_bit) noexcept {
    style s;
    s.fg = ansi_colour(attr & 0x0Fu);
    const auto back = static_cast<std::uint8_t>(attr >> 4);
    if (high_bit == bit7::blink) {
        s.bg = ansi_colour(back & 0x07u);
        s.blink = (back & 0x08u) != 0;
    } else {
        s.bg = ansi_colour(back);
    }
    return s;
}

namespace {

void append_param(std::string& out, int p, bool& first) {
    out += first ? "\x1b[" : ";";
    first = false;
    char digits[4];
    const auto r = std::to_chars(digits, digits + sizeof digits, p);
    out.append(digits, r.ptr);
}

}  // namespace

void append_sgr_change(std::string& out, const style* from, const style& to) {
    bool first = true;
    if (!from || from->fg != to.fg) append_param(out, sgr_fg(to.fg), first);
    if (!from || from->bg != to.bg) append_param(out, sgr_bg(to.bg), first);
    // From the defaults blink is off already; name it only when it has to change.
    if (from ? from->blink != to.blink : to.blink) append_param(out, to.blink ? 5 : 25, first);
    if (!first) out += 'm';
}

bool no_color_requested() noexcept {
    const char* v = std::getenv("NO_COLOR");
    return v && *v;
}

}  // namespace scrfx::term
