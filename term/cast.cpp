#include "term/cast.hpp"

#include <scrfx/scrfx.h>

#include "term/session.hpp"

namespace scrfx::term {

namespace {

void append_json_string(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b == 0x7F) {
            out += "\\u00";
            out += hex[b >> 4];
            out += hex[b & 0xF];
        } else {
            out += c;  // UTF-8 stands as it is
        }
    }
    out += '"';
}

// Cursor hidden and no line wrap, as the live view sets its terminal up; the alternate screen
// would only hide the recording's last screen when a player gives its terminal back.
constexpr std::string_view k_setup = "\x1b[?25l\x1b[?7l";

}  // namespace

std::string cast_recording::event(std::uint64_t at_ns, std::string_view data) {
    // Seconds with six decimals, from whole numbers: the same times give the same bytes.
    std::string out = "[";
    out.append(std::to_string(at_ns / 1'000'000'000)).append(".");
    const std::string micro = std::to_string(at_ns / 1000 % 1'000'000);
    out.append(6 - micro.size(), '0');
    out += micro;
    out += ", \"o\", ";
    append_json_string(out, data);
    out += "]\n";
    return out;
}

cast_recording::cast_recording(colour_options colours, std::uint64_t step_ns, std::string_view title)
    : writer_(colours), view_(writer_, events_, step_ns) {
    text_ = "{\"version\": 2, \"width\": " + std::to_string(SCRFX_PAGE_COLS) +
            ", \"height\": " + std::to_string(SCRFX_PAGE_ROWS) + ", \"title\": ";
    append_json_string(text_, title);
    text_ += ", \"env\": {\"TERM\": \"xterm-256color\"}}\n";
}

void cast_recording::event_sink::write(std::string_view bytes) { r_.text_ += event(r_.view_.shown_ns(), bytes); }

void cast_recording::start(const pc::adapter& a) {
    text_ += event(0, k_setup);
    view_.on_call_end(a);
}

std::string cast_recording::finish(const pc::adapter& a, std::uint64_t hold_ns) {
    view_.on_call_end(a);
    // The last event ends the recording: the final screen stays until then.
    const std::uint64_t end = view_.paced_ns();
    text_ += event(hold_ns > UINT64_MAX - end ? UINT64_MAX : end + hold_ns, k_setup);
    return std::move(text_);
}

}  // namespace scrfx::term
