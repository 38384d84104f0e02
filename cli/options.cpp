#include "options.hpp"

#include <array>
#include <charconv>

#include "commands.hpp"
#include "term/front_end.hpp"

namespace scrfx::cli {

namespace {

// A whole number in decimal or 0x hex, within 0..max.
std::optional<std::uint64_t> parse_whole(std::string_view s, std::uint64_t max) {
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        base = 16;
    }
    std::uint64_t v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || v > max) return std::nullopt;
    return v;
}

// A flag: sets one member of the options to one value.
template <auto member, auto value>
std::optional<std::string> set_to(options& o, std::string_view) {
    o.*member = value;
    return std::nullopt;
}

std::optional<std::string> set_mode(options& o, std::string_view v) {
    const auto n = parse_whole(v, 255);
    if (!n) return "--mode needs a video mode 0 to 255, not '" + std::string(v) + "'";
    o.mode = static_cast<unsigned>(*n);
    return std::nullopt;
}

std::optional<std::string> set_dump(options& o, std::string_view v) {
    if (v.empty()) return std::string("--dump needs a file name");
    o.dump_path = v;
    return std::nullopt;
}

std::optional<std::string> set_frames(options& o, std::string_view v) {
    if (v.empty()) return std::string("--frames needs a file name");
    o.frames_path = v;
    return std::nullopt;
}

std::optional<std::string> set_png(options& o, std::string_view v) {
    if (v.empty()) return std::string("--png needs a file name");
    o.png_path = v;
    return std::nullopt;
}

std::optional<std::string> set_gif(options& o, std::string_view v) {
    if (v.empty()) return std::string("--gif needs a file name");
    o.gif_path = v;
    return std::nullopt;
}

std::optional<std::string> set_font(options& o, std::string_view v) {
    if (v.empty()) return std::string("--font needs a file name");
    o.font_path = v;
    return std::nullopt;
}

std::optional<std::string> set_step_ns(options& o, std::string_view v) {
    // A second per step is already far slower than any animation wants.
    const auto n = parse_whole(v, 1'000'000'000);
    if (!n) return "--step-ns needs a whole number of nanoseconds 0 to 1000000000, not '" + std::string(v) + "'";
    o.step_ns = *n;
    return std::nullopt;
}

std::optional<std::string> set_hold(options& o, std::string_view v) {
    double seconds = -1;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), seconds, std::chars_format::fixed);
    // A day is far longer than anyone looks at one screen.
    if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size() || !(seconds >= 0 && seconds <= 86400))
        return "--hold needs a number of seconds 0 to 86400, not '" + std::string(v) + "'";
    o.hold_seconds = seconds;
    return std::nullopt;
}

constexpr unsigned for_scripts = for_run | for_demo;

// The help text of --step-ns names the live view's default.
static_assert(term::live_step_ns == 250'000);

constexpr std::array<option_def, 16> k_options{{
    {"--mode", "N", "BIOS video mode when the script starts (0-255, default 3; 7 is monochrome)", for_scripts, &set_mode},
    {"--dump", "PATH", "write the final page's 4000 bytes (character, attribute) to PATH", for_scripts, &set_dump},
    {"--quiet", "", "do not print the final page", for_scripts, &set_to<&options::quiet, true>},
    {"--cp437", "", "read the script's bytes as code page 437 instead of UTF-8", for_run, &set_to<&options::cp437, true>},
    {"--step-ns", "N",
     "make each counting step of an animation last at least N nanoseconds (default 0; 250000 in the live view); "
     "--gif: time its frames so, without waiting (default 250000)",
     for_scripts, &set_step_ns},
    {"--frames", "PATH", "record every pause: uint32 LE step count, then the 4000 page bytes", for_scripts, &set_frames},
    {"--live", "", "show the screen in the terminal as it is drawn (the default when output is a terminal)",
     for_scripts, &set_to<&options::live, options::live_choice::on>},
    {"--no-live", "", "no live view: print the final screen as text instead", for_scripts, &set_to<&options::live, options::live_choice::off>},
    {"--text", "", "print the final screen as plain UTF-8 text (no live view)", for_scripts, &set_to<&options::page, options::page_format::text>},
    {"--ansi", "", "print the final screen once as ANSI-coloured text (no live view)", for_scripts, &set_to<&options::page, options::page_format::ansi>},
    {"--hold", "SECONDS",
     "live view: keep the final screen SECONDS long, not until a key (a key ends it sooner); --gif: hold it SECONDS "
     "at the end (default 2)",
     for_scripts, &set_hold},
    {"--no-wait", "", "live view: leave as soon as the script has ended", for_scripts, &set_to<&options::no_wait, true>},
    {"--blink", "", "show attribute bit 7 as blinking text, not as a bright background", for_scripts, &set_to<&options::blink, true>},
    {"--png", "PATH", "write the final screen as the VGA shows it, a 720x400 PNG picture, to PATH", for_scripts, &set_png},
    {"--gif", "PATH", "record the run as an animated GIF at the live view's pace (see --step-ns) to PATH", for_scripts,
     &set_gif},
    {"--font", "PATH", "--png, --gif: a PSF console font 8 pixels wide (default /usr/share/consolefonts/default8x16.psf.gz)",
     for_scripts, &set_font},
}};

constexpr std::array<command_spec, 2> k_commands{{
    {"run", "FILE", "run a script and print its output and the final screen", for_run, 1, 1, &run_command},
    {"demo", "", "show the built-in demo, a period stock and sales screen, as it is drawn", for_demo, 0, 0,
     &demo_command},
}};

const option_def* find_option(std::string_view name) {
    for (const option_def& o : k_options)
        if (o.name == name) return &o;
    return nullptr;
}

std::string quoted(std::string_view s) {
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on "'" + std::string at -O2.
    std::string out;
    out.reserve(s.size() + 2);
    out += '\'';
    out += s;
    out += '\'';
    return out;
}

}  // namespace

std::span<const option_def> option_table() noexcept { return k_options; }
std::span<const command_spec> command_table() noexcept { return k_commands; }

const command_spec* find_command(std::string_view name) noexcept {
    for (const command_spec& c : k_commands)
        if (c.name == name) return &c;
    return nullptr;
}

std::optional<usage_error> parse_command_line(std::span<const std::string_view> args, options& out) {
    if (args.empty()) return usage_error{"no command given"};
    const std::string_view first = args[0];
    if (first == "--help" || first == "-h" || first == "help") {
        out.help = true;
        return std::nullopt;
    }
    if (first == "--version") {
        out.version = true;
        return std::nullopt;
    }
    const command_spec* cmd = find_command(first);
    if (!cmd) {
        const std::string_view name = first.substr(0, first.find('='));
        if (find_option(name))
            return usage_error{"option " + quoted(name) + " goes after the command, as in 'scrfx run FILE " +
                               std::string(name) + "'"};
        if (first.starts_with("-")) return usage_error{"unknown option " + quoted(first)};
        return usage_error{"unknown command " + quoted(first)};
    }
    out.command = cmd->name;
    bool operands_only = false;
    for (std::size_t k = 1; k < args.size(); ++k) {
        const std::string_view a = args[k];
        if (operands_only || a == "-" || !a.starts_with("-")) {
            out.operands.emplace_back(a);
            continue;
        }
        if (a == "--") {
            operands_only = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            out.help = true;
            return std::nullopt;
        }
        const std::size_t eq = a.find('=');
        const std::string_view name = a.substr(0, eq);
        const option_def* def = find_option(name);
        if (!def) return usage_error{"unknown option " + quoted(name)};
        if (!(def->commands & cmd->bit))
            return usage_error{"option " + quoted(name) + " does not apply to " + std::string(cmd->name)};
        std::string_view value;
        if (def->value_name.empty()) {
            if (eq != std::string_view::npos) return usage_error{"option " + quoted(name) + " takes no value"};
        } else if (eq != std::string_view::npos) {
            value = a.substr(eq + 1);
        } else if (k + 1 < args.size()) {
            value = args[++k];
        } else {
            return usage_error{"option " + quoted(name) + " needs a value " + std::string(def->value_name)};
        }
        if (auto err = def->apply(out, value)) return usage_error{*err};
    }
    if (out.operands.size() < cmd->min_operands)
        return usage_error{std::string(cmd->name) + " needs " + std::string(cmd->operands)};
    if (out.operands.size() > cmd->max_operands)
        return usage_error{"unexpected argument " + quoted(out.operands[cmd->max_operands])};
    return std::nullopt;
}

std::string help_text() {
    std::string out = "usage:\n";
    for (const command_spec& c : k_commands) {
        out += "  scrfx " + std::string(c.name);
        if (!c.operands.empty()) out += " " + std::string(c.operands);
        out += " [options]\n";
    }
    out += "  scrfx --help | --version\n\ncommands:\n";
    for (const command_spec& c : k_commands) {
        std::string head = "  " + std::string(c.name);
        head.resize(std::max<std::size_t>(head.size() + 2, 20), ' ');
        out += head + std::string(c.summary) + "\n";
    }
    for (const command_spec& c : k_commands) {
        out += "\noptions of " + std::string(c.name) + ":\n";
        for (const option_def& o : k_options) {
            if (!(o.commands & c.bit)) continue;
            std::string head = "  " + std::string(o.name);
            if (!o.value_name.empty()) {
                head += ' ';  // appended: GCC 12 warns falsely (-Wrestrict) on " " + std::string
                head += o.value_name;
            }
            head.resize(std::max<std::size_t>(head.size() + 2, 20), ' ');
            out += head + std::string(o.help) + "\n";
        }
    }
    out += "\nThe live view needs a terminal of at least 80x25; NO_COLOR in the environment turns its colours off.\n";
    out += "\nExit status: 0 success, 1 script or file error, 2 usage error, 130 interrupted.\n";
    return out;
}

}  // namespace scrfx::cli
