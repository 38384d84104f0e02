// fuzz_options: any command line for scrfx's option parser. The input is the arguments after the
// program name, separated by NUL bytes. Either the parser refuses the line with a one-line
// message free of control bytes, or what it accepted holds together: a known command with as
// many operands as it takes, values in their ranges, no option that cannot take effect beside
// another, and a help (if asked for) within 80 columns. Parsing the same line twice agrees.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "options.hpp"

namespace {

using namespace scrfx::cli;

[[noreturn]] void fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz_options: %s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

bool same(const options& a, const options& b) {
    return a.command == b.command && a.operands == b.operands && a.help == b.help && a.version == b.version &&
           a.mode == b.mode && a.dump_path == b.dump_path && a.frames_path == b.frames_path && a.quiet == b.quiet &&
           a.cp437 == b.cp437 && a.step_ns == b.step_ns && a.live == b.live && a.page == b.page &&
           a.hold_seconds == b.hold_seconds && a.no_wait == b.no_wait && a.blink == b.blink &&
           a.png_path == b.png_path && a.gif_path == b.gif_path && a.font_path == b.font_path;
}

void check_accepted(const options& o) {
    if (o.version) return;
    if (o.help) {
        if (!o.command.empty() && !find_command(o.command)) fail("help of an unknown command", o.command);
        const std::string text = help_text(o.command);
        std::size_t columns = 0;
        for (const char c : text) {
            if (c == '\n') {
                columns = 0;
                continue;
            }
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++columns > help_columns)
                fail("a line of the help is too wide", o.command);
        }
        return;
    }
    const command_spec* cmd = find_command(o.command);
    if (!cmd) fail("accepted without a known command", o.command);
    if (cmd->bit == for_help) fail("help as a command to run");
    if (o.operands.size() < cmd->min_operands || o.operands.size() > cmd->max_operands)
        fail("accepted with a wrong number of operands", o.command);
    if (o.mode && *o.mode > 255) fail("a video mode past 255");
    if (o.step_ns && *o.step_ns > 1'000'000'000) fail("a step past a second");
    if (o.hold_seconds && !(*o.hold_seconds >= 0 && *o.hold_seconds <= 86400)) fail("a hold out of range");
    if (o.cp437 && !(cmd->bit & for_run)) fail("--cp437 beside a command it does not apply to");
    // The pairs that cannot both take effect, as the options they leave behind.
    using page = options::page_format;
    using live = options::live_choice;
    const bool printed = o.page != page::automatic;
    if (printed && (o.live == live::on || o.quiet)) fail("--text or --ansi accepted beside --live or --quiet");
    // --hold also times the end of a --gif, and --blink also colours pictures.
    const bool gif = !o.gif_path.empty(), picture = gif || !o.png_path.empty();
    if (o.no_wait && (printed || o.live == live::off)) fail("--no-wait accepted without a live view");
    if (o.hold_seconds && !gif && (printed || o.live == live::off)) fail("--hold accepted without a live view");
    if (o.hold_seconds && o.no_wait && !gif) fail("--hold accepted beside --no-wait");
    if (o.blink && o.page == page::text && !picture) fail("--blink accepted beside --text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> args;
    for (std::size_t start = 0; start <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        args.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    // A real command line ends where the input does; an empty input is no arguments at all.
    if (size == 0) args.clear();

    options first, second;
    const auto err = parse_command_line(args, first);
    const auto again = parse_command_line(args, second);
    if (err.has_value() != again.has_value() || (err && err->message != again->message) ||
        (!err && !same(first, second)))
        fail("two parses of the same line disagree");
    if (err) {
        if (err->message.empty()) fail("a refusal without a message");
        for (const char c : err->message) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x20 || b == 0x7F) fail("a control byte in the message", err->message);
        }
        return 0;
    }
    check_accepted(first);
    return 0;
}
