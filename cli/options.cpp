/*
 * Turns the argument list into an options struct and builds the help texts, both driven by the
 * constant tables below. parse_command_line finds the command's row, then looks up an option by
 * name, checks it against the command's bit and calls the row's apply function, which stores the
 * value or returns an error text. Combinations are checked after the loop, because that needs the
 * complete list of options given. The help functions walk the same tables, filtered by the same
 * bits. An empty optional means success for the setters and checks, while parse_whole returns one
 * for text it refuses.
 */
#include "options.hpp"

#include <array>
#include <charconv>
#include <csignal>

#include "commands.hpp"
#include "os/signals.hpp"
#include "term/front_end.hpp"

namespace scrfx::cli {

namespace {

// An argument as a message shows it: in quotes, with control bytes as \xNN, so a newline or an
// escape sequence in a command line can neither break the one-line message nor reach the terminal.
std::string quoted(std::string_view s) {
    static constexpr char hex[] = "0123456789ABCDEF";
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on "'" + std::string at -O2.
    std::string out;
    out.reserve(s.size() + 2);
    out += '\'';
    for (const char c : s) {
        // Plain char may be signed: without the cast a UTF-8 byte such as 0xC3 would be negative,
        // pass the < 0x20 test and index hex out of bounds.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            out += "\\x";
            // The high half of the byte comes first: a newline, 0x0A, gives hex[0] and hex[10], so
            // it shows as \x0A.
            out += hex[b >> 4];
            out += hex[b & 0xF];
        } else {
            out += c;
        }
    }
    out += '\'';
    return out;
}

// A whole number in decimal or 0x hex, within 0..max.
std::optional<std::uint64_t> parse_whole(std::string_view s, std::uint64_t max) {
    int base = 10;
    // "0x1F" becomes "1F" in base 16, which is 31. A bare "0x" is too short for this branch and
    // fails below, since decimal parsing stops at the x.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        base = 16;
    }
    std::uint64_t v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
    // from_chars accepts neither a sign nor leading spaces for an unsigned type, and reports
    // overflow in ec. The pointer test refuses trailing text, so "12a" is an error and not 12.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || v > max) return std::nullopt;
    return v;
}

// A flag: sets one member of the options to one value.
template <auto member, auto value>
std::optional<std::string> set_to(options& o, std::string_view) {
    // Member and value are template arguments, so an instantiation is a plain function whose
    // address fits option_def::apply. The text argument can be ignored because the parser refuses
    // a value for a flag.
    o.*member = value;
    return std::nullopt;
}

std::optional<std::string> set_mode(options& o, std::string_view v) {
    // The limit of 255 is applied before the cast to unsigned below, so that cast cannot lose
    // bits.
    const auto n = parse_whole(v, 255);
    if (!n) return "--mode needs a video mode 0 to 255, not " + quoted(v);
    o.mode = static_cast<unsigned>(*n);
    return std::nullopt;
}

// A file name: any text but none at all.
std::optional<std::string> set_path(std::string& to, std::string_view v, std::string_view option) {
    // An empty path in options stands for "option not given", so storing one from "--png=" would
    // drop the request silently.
    if (v.empty()) return std::string(option) + " needs a file name";
    to = v;
    return std::nullopt;
}

// These wrappers bind a member and the option's name for messages, which leaves the two-argument
// signature that the table's function pointer needs.
std::optional<std::string> set_dump(options& o, std::string_view v) { return set_path(o.dump_path, v, "--dump"); }
std::optional<std::string> set_frames(options& o, std::string_view v) { return set_path(o.frames_path, v, "--frames"); }
std::optional<std::string> set_png(options& o, std::string_view v) { return set_path(o.png_path, v, "--png"); }
std::optional<std::string> set_gif(options& o, std::string_view v) { return set_path(o.gif_path, v, "--gif"); }
std::optional<std::string> set_font(options& o, std::string_view v) { return set_path(o.font_path, v, "--font"); }
std::optional<std::string> set_cast(options& o, std::string_view v) { return set_path(o.cast_path, v, "--cast"); }

// N, or A-B with A <= B, counted from 1.
std::optional<std::string> set_frame(options& o, std::string_view v) {
    constexpr std::uint64_t max = 0xFFFFFFFFFFFFull;
    // Without a dash, substr(0, npos) is the whole text and both ends are the same number: "5"
    // gives 5 to 5, "3-7" gives 3 to 7. "3-" and "-7" leave one side empty, and "1-2-3" leaves
    // "2-3" as the second number, so parse_whole refuses them.
    const std::size_t dash = v.find('-');
    const auto first = parse_whole(v.substr(0, dash), max);
    const auto last = dash == std::string_view::npos ? first : parse_whole(v.substr(dash + 1), max);
    // The two optionals are tested before they are dereferenced, so this order matters. Equal ends
    // are allowed.
    if (!first || !last || *first == 0 || *last < *first)
        return "--frame needs a pause number N or a range A-B, counted from 1, not " + quoted(v);
    o.frame_range = std::pair(*first, *last);
    return std::nullopt;
}

std::optional<std::string> set_step_ns(options& o, std::string_view v) {
    // A second per step is already far slower than any animation wants.
    const auto n = parse_whole(v, 1'000'000'000);
    if (!n) return "--step-ns needs a whole number of nanoseconds 0 to 1000000000, not " + quoted(v);
    // Storing 0 is not the same as leaving step_ns unset: an unset value lets the default depend
    // on whether there is a live view.
    o.step_ns = *n;
    return std::nullopt;
}

std::optional<std::string> set_hold(options& o, std::string_view v) {
    double seconds = -1;
    // The fixed format takes "2.5" but no exponent: for "1e3" parsing stops at the e, and the
    // pointer test below refuses the rest.
    const auto r = std::from_chars(v.data(), v.data() + v.size(), seconds, std::chars_format::fixed);
    // A day is far longer than anyone looks at one screen.
    if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size() || !(seconds >= 0 && seconds <= 86400))
        return "--hold needs a number of seconds 0 to 86400, not " + quoted(v);
    o.hold_seconds = seconds;
    return std::nullopt;
}

// These masks are matched with & against a single command's bit, so a row applies when they share
// a bit. for_scripts is 1 | 2 = 3, and for_all is 31.
constexpr unsigned for_scripts = for_run | for_demo;
constexpr unsigned for_all = for_scripts | for_help | for_render | for_play;
// The options that say how a screen is drawn as a picture.
constexpr unsigned for_drawing = for_scripts | for_render;

// The help text of --step-ns names the live view's default.
static_assert(term::live_step_ns == 250'000);

// The row order is the order in the help. The optional last two columns replace the help text for
// the commands named there, as for --png, which writes one picture for run but numbered ones for
// render. The array size must follow the number of rows: too small does not compile, too large
// leaves rows with an empty name and a null apply.
constexpr std::array<option_def, 18> k_options{{
    {"--mode", "N", "BIOS video mode when the script starts, or of the recording (0-255, default 3; 7 is monochrome)",
     for_drawing | for_play, &set_mode},
    {"--dump", "PATH",
     "write the final page's 4000 bytes (character, attribute) to PATH; the page is then printed as text only "
     "if --text or --ansi asks for it",
     for_scripts, &set_dump},
    {"--quiet", "", "do not print the final page", for_scripts, &set_to<&options::quiet, true>},
    {"--cp437", "", "read the script's bytes as code page 437 instead of UTF-8", for_run,
     &set_to<&options::cp437, true>},
    {"--step-ns", "N",
     "make each counting step of an animation last at least N nanoseconds (default 0; 250000 in the live view); "
     "--gif, --cast: time its frames so, without waiting (default 250000)",
     for_drawing | for_play, &set_step_ns,
     "time the recording's frames by N nanoseconds a counting step (default 250000, the live view's)",
     for_render | for_play},
    {"--frames", "PATH", "record every pause: uint32 LE step count, then the 4000 page bytes", for_scripts,
     &set_frames},
    {"--live", "", "show the screen in the terminal as it is drawn (the default when output is a terminal)",
     for_scripts, &set_to<&options::live, options::live_choice::on>},
    {"--no-live", "", "no live view: print the final screen as text instead", for_scripts,
     &set_to<&options::live, options::live_choice::off>},
    {"--text", "", "print the final screen as plain UTF-8 text (no live view)", for_scripts,
     &set_to<&options::page, options::page_format::text>},
    {"--ansi", "", "print the final screen once as ANSI-coloured text (no live view)", for_scripts,
     &set_to<&options::page, options::page_format::ansi>},
    {"--hold", "SECONDS",
     "live view: keep the final screen SECONDS long, not until a key (a key ends it sooner); --gif, --cast: hold "
     "it SECONDS at the end (default 2)",
     for_drawing, &set_hold, "--gif, --cast: hold the last page SECONDS at the end (default 2)", for_render},
    {"--no-wait", "", "live view: leave as soon as the script has ended", for_scripts,
     &set_to<&options::no_wait, true>},
    {"--blink", "", "show attribute bit 7 as blinking text, not as a bright background (live view, --ansi, pictures)",
     for_drawing | for_play, &set_to<&options::blink, true>,
     "show attribute bit 7 as blinking text, not as a bright background", for_render | for_play},
    {"--png", "PATH", "write the final screen as the VGA shows it, a 720x400 PNG picture, to PATH", for_drawing,
     &set_png, "write each page as the VGA shows it, a 720x400 PNG picture, to PATH-0001.png and on", for_render},
    {"--gif", "PATH", "record the run as an animated GIF at the live view's pace (see --step-ns) to PATH", for_drawing,
     &set_gif, "make the pages one animated GIF at the live view's pace (see --step-ns), to PATH", for_render},
    {"--cast", "PATH",
     "record the run as an asciinema recording (asciicast v2) of the live view's frames, timed as --gif, to PATH",
     for_drawing, &set_cast, "make the pages an asciinema recording (asciicast v2), timed as --gif, to PATH",
     for_render},
    {"--frame", "N|A-B", "only pause N, or pauses A to B, of the recording (counted from 1, as the PNG names)",
     for_render, &set_frame},
    {"--font", "PATH",
     "--png, --gif: a PSF console font 8 pixels wide (default /usr/share/consolefonts/default8x16.psf.gz)", for_drawing,
     &set_font},
}};

// Pairs of which one would be ignored, or both would: refused rather than letting the last win.
constexpr std::array<option_conflict, 14> k_conflicts{{
    {"--text", "--ansi", "each chooses how the final screen is printed"},
    {"--live", "--no-live", "one turns the live view on, the other off"},
    {"--live", "--text", "--text prints the final screen instead of the live view"},
    {"--live", "--ansi", "--ansi prints the final screen instead of the live view"},
    {"--quiet", "--text", "--quiet prints no final screen"},
    {"--quiet", "--ansi", "--quiet prints no final screen"},
    {"--hold", "--no-wait", "each says how long the final screen stays", {"--gif", "--cast"}},
    {"--hold",
     "--no-live",
     "--hold keeps the live view's final screen, and there is no live view",
     {"--gif", "--cast"}},
    {"--hold",
     "--text",
     "--hold keeps the live view's final screen, and --text turns the view off",
     {"--gif", "--cast"}},
    {"--hold",
     "--ansi",
     "--hold keeps the live view's final screen, and --ansi turns the view off",
     {"--gif", "--cast"}},
    {"--no-wait", "--no-live", "--no-wait ends the live view, and there is no live view"},
    {"--no-wait", "--text", "--no-wait ends the live view, and --text turns the view off"},
    {"--no-wait", "--ansi", "--no-wait ends the live view, and --ansi turns the view off"},
    {"--blink", "--text", "plain text has no colours to blink", {"--png", "--gif"}},
}};

// Options that only act on what another option makes: alone they would be ignored without a word.
struct option_need {
    std::string_view name;
    // Either of the two is enough. check_conflicts reads both entries and names both in its
    // message, so neither may be left empty.
    std::array<std::string_view, 2> any_of;
    std::string_view reason;
};

// "--font x.psf" alone is refused with "--font takes effect only with --png or --gif: the font
// draws pictures only".
constexpr std::array<option_need, 1> k_needs{{
    {"--font", {"--png", "--gif"}, "the font draws pictures only"},
}};

// A stop by a signal exits 128 plus its number, as a shell reports a process the signal ended.
constexpr std::array<exit_status_def, 7> k_exit_statuses{{
    {exit_ok, "success", for_all},
    {exit_failure, "an error in the script, in reading a file or in writing the output", for_all},
    {exit_usage, "a usage error: the command line is wrong", for_all},
    {128 + os::posix_sighup, "stopped by SIGHUP", for_drawing | for_play},
    {exit_interrupted, "stopped by Ctrl-C (SIGINT)", for_drawing | for_play},
    {128 + os::posix_sigquit, "stopped by SIGQUIT", for_drawing | for_play},
    {128 + SIGTERM, "stopped by SIGTERM", for_drawing | for_play},
}};

// The bit ties a command to its rows in the option and exit status tables, so it must differ from
// the other commands' bits. The two numbers after it are the least and the most operands: run
// needs exactly one, help takes none or one.
constexpr std::array<command_spec, 5> k_commands{{
    {"run", "FILE", "run a script and print its output and the final screen",
     "Runs the script FILE ('-' reads it from standard input) on an emulated PC. When standard output is a "
     "terminal the screen is shown as the script draws it (in a window smaller than 80x25, its top-left part), "
     "and the final screen stays until a key is pressed; otherwise the final screen is printed as text after "
     "the script's output.",
     for_run, 1, 1, &run_command},
    {"demo", "", "show the built-in demo, a period stock and sales screen",
     "Runs the built-in demo script, a period stock and sales screen, as 'scrfx run' would run it.", for_demo, 0, 0,
     &demo_command},
    {"render", "FRAMES", "turn a --frames recording into an animated GIF, PNG pictures or an asciicast",
     "Draws the pages of FRAMES, a recording made with --frames, as the VGA shows them: --gif makes one animated "
     "GIF timed by the recorded step counts (see --step-ns), --png one picture per recorded pause, numbered "
     "PATH-0001.png and on, --cast an asciinema recording timed as the GIF. --frame N or --frame A-B takes only "
     "those pauses. --mode 7 draws them as a monochrome monitor shows them.",
     for_render, 1, 1, &render_command},
    {"play", "FRAMES", "play a --frames recording in the terminal",
     "Plays FRAMES, a recording made with --frames, in the terminal as the live view showed it, timed by "
     "--step-ns. Space pauses and resumes, Right and Left step one pause while paused, + and - double and halve "
     "the speed, Home and End go to the first and the last pause, q or Ctrl-C ends. The title, or a line under "
     "the picture in a window taller than 25 rows, shows the pause and the speed. Without a terminal it says so "
     "and exits 2.",
     for_play, 1, 1, &play_command},
    {"help", "[COMMAND]", "describe a command and its options, or the program",
     "Prints the help of COMMAND, the same as 'scrfx COMMAND --help', or without one the help of scrfx.", for_help, 0,
     1, &help_command},
}};

// Names must match in full, so abbreviations are unknown options. The result points into the
// constant table and stays valid for the whole program; null means no such option.
const option_def* find_option(std::string_view name) {
    for (const option_def& o : k_options)
        if (o.name == name) return &o;
    return nullptr;
}

// Help and version have no rows in k_options. The parser therefore tests for them itself, and
// command_help adds the line for --help by hand.
bool is_help(std::string_view a) { return a == "--help" || a == "-h"; }
bool is_version(std::string_view a) { return a == "--version" || a == "-V"; }

// Columns on a terminal: UTF-8 continuation bytes take none.
std::size_t columns(std::string_view s) {
    std::size_t n = 0;
    // Continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80. The two bytes C3
    // A9 of an accented e count as one column.
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Appends `text` in lines of at most help_columns: the first after `head`, the rest, and the
// first too when the head is wider than the indent, indented by `indent`.
void append_wrapped(std::string& out, std::string head, std::string_view text, std::size_t indent) {
    std::string line = std::move(head);
    // At least two spaces must separate head and text. "  help [COMMAND]" has 16 columns and just
    // fits an indent of 18; one more would put it on a line of its own. The test for an empty head
    // stops a plain paragraph with indent 0 from starting with a blank line.
    if (columns(line) + 2 > indent && !line.empty()) {
        out += line + "\n";
        line.clear();
    }
    bool fresh = true;  // nothing of the text on this line yet
    while (!text.empty()) {
        const std::size_t end = text.find(' ');
        const std::string_view word = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Two spaces in a row give an empty word here, which is dropped, so runs of spaces in a
        // text collapse to one.
        if (word.empty()) continue;
        // The 1 is the joining space, and a line of exactly help_columns is still allowed. Testing
        // fresh first keeps a very long word from pushing out an empty line before it.
        if (!fresh && columns(line) + 1 + columns(word) > help_columns) {
            out += line + "\n";
            line.clear();
            fresh = true;
        }
        if (fresh) {
            // On the first line this pads the head up to the indent; on later ones line is empty
            // and becomes pure indent. A head that reaches this point has passed the width test
            // above, so for the ASCII heads used here resize only adds and does not cut.
            line.resize(indent, ' ');
            line += word;
            fresh = false;
        } else {
            line += ' ';
            line += word;
        }
    }
    // The last line is still pending when the loop ends. With an empty text this writes the head
    // alone.
    out += line + "\n";
}

std::string usage_line(const command_spec& c) {
    std::string out = "scrfx " + std::string(c.name);
    // No row of k_options carries for_help, so the help command's usage line offers no options.
    if (c.bit != for_help) out += " [OPTIONS]";
    if (!c.operands.empty()) {
        out += ' ';  // appended: GCC 12 warns falsely (-Wrestrict) on " " + std::string
        out += c.operands;
    }
    return out;
}

// bit may be one command's bit or a mask such as for_all, which selects the whole table. Indent 7
// fits two spaces, a three-digit code and the two-space gap.
void append_exit_statuses(std::string& out, unsigned bit) {
    out += "\nexit status:\n";
    for (const exit_status_def& e : k_exit_statuses)
        if (e.commands & bit) append_wrapped(out, "  " + std::to_string(e.code), e.meaning, 7);
}

std::string command_help(const command_spec& c) {
    std::string out = "usage: " + usage_line(c) + "\n\n";
    append_wrapped(out, "", c.description, 0);
    out += "\noptions:\n";
    constexpr std::size_t indent = 22;
    for (const option_def& o : k_options) {
        // The same bit test as in the parser, so the help lists just the options that the command
        // accepts.
        if (!(o.commands & c.bit)) continue;
        std::string head = "  " + std::string(o.name);
        if (!o.value_name.empty()) {
            head += ' ';
            head += o.value_name;
        }
        // help_for picks the alternative wording where a row has one for this command, so render's
        // help does not speak of a script.
        append_wrapped(out, head, o.help_for(c.bit), indent);
    }
    append_wrapped(out, "  -h, --help", "show this help", indent);
    append_exit_statuses(out, c.bit);
    out += "\nSee scrfx(1).\n";
    return out;
}

std::string program_help() {
    std::string out =
        "usage: scrfx COMMAND [OPTIONS] [ARGUMENTS]\n"
        "       scrfx --help | -h | --version | -V\n\ncommands:\n";
    for (const command_spec& c : k_commands) {
        std::string usage = "  ";
        usage.append(c.name);
        if (!c.operands.empty()) usage.append(" ").append(c.operands);
        // The column of 18 is set by the widest entry, "  help [COMMAND]" at 16 columns. A longer
        // command name or operand would put its summary on the next line.
        append_wrapped(out, usage, c.summary, 18);
    }
    out += "\n";
    append_wrapped(out, "", "'scrfx help COMMAND' or 'scrfx COMMAND --help' shows the options of a command.", 0);
    append_wrapped(out, "",
                   "The live view's colours follow the terminal type's terminfo entry; NO_COLOR in the environment "
                   "turns them off, COLORTERM=truecolor gives it the VGA's exact colours. A locale that is not "
                   "UTF-8 gets line graphics through the terminal's alternate character set, or ASCII.",
                   0);
    append_exit_statuses(out, for_all);
    out += "\nSee scrfx(1).\n";
    return out;
}

// Works on the options as given, not on the options struct: after "--live --no-live" the struct
// holds only the later choice and the contradiction could no longer be seen. Repeating one option
// is no conflict; its last value stands. The first matching row decides the message, so row order
// matters when several apply.
std::optional<usage_error> check_conflicts(const std::vector<const option_def*>& given) {
    const auto has = [&](std::string_view name) {
        for (const option_def* d : given)
            if (d->name == name) return true;
        return false;
    };
    const auto excused = [&](const option_conflict& c) {
        // Unused places in unless are empty strings and are skipped. "--hold 5 --text" is refused,
        // but adding "--gif a.gif" excuses the pair, since the GIF uses the hold time.
        for (std::string_view u : c.unless)
            if (!u.empty() && has(u)) return true;
        return false;
    };
    for (const option_conflict& c : k_conflicts)
        if (has(c.first) && has(c.second) && !excused(c))
            return usage_error{std::string(c.first) + " and " + std::string(c.second) +
                               " cannot both take effect: " + std::string(c.reason)};
    for (const option_need& n : k_needs)
        if (has(n.name) && !has(n.any_of[0]) && !has(n.any_of[1]))
            return usage_error{std::string(n.name) + " takes effect only with " + std::string(n.any_of[0]) + " or " +
                               std::string(n.any_of[1]) + ": " + std::string(n.reason)};
    return std::nullopt;
}

}  // namespace

// These views let other code read the tables without copying; the arrays are constants with static
// lifetime, so the spans do not dangle.
std::span<const option_def> option_table() noexcept { return k_options; }
std::span<const command_spec> command_table() noexcept { return k_commands; }
std::span<const option_conflict> conflict_table() noexcept { return k_conflicts; }
std::span<const exit_status_def> exit_status_table() noexcept { return k_exit_statuses; }

// Returns null for a name not in the table, the empty one included, which help_text uses to choose
// the program's help. main dereferences the result without a test: it gets there only with a
// command name that the parser took from the table.
const command_spec* find_command(std::string_view name) noexcept {
    for (const command_spec& c : k_commands)
        if (c.name == name) return &c;
    return nullptr;
}

// Nothing resets out at the start, so the caller passes a fresh struct. It is filled while
// parsing, and after an error it holds whatever was stored up to then; main reads the command from
// it for its hint.
std::optional<usage_error> parse_command_line(std::span<const std::string_view> args, options& out) {
    if (args.empty()) return usage_error{"no command given"};
    const std::string_view first = args[0];
    // Help or version as the first argument ends parsing at once, and what follows it is not
    // looked at.
    if (is_help(first)) {
        out.help = true;
        return std::nullopt;
    }
    if (is_version(first)) {
        out.version = true;
        return std::nullopt;
    }
    const command_spec* cmd = find_command(first);
    if (!cmd) {
        // Cutting at '=' lets "scrfx --mode=7 run x" be recognised as a known option in the wrong
        // place. Without '=' find gives npos and the name is the whole argument.
        const std::string_view name = first.substr(0, first.find('='));
        if (find_option(name))
            return usage_error{"option " + quoted(name) + " goes after the command, as in 'scrfx run FILE " +
                               std::string(name) + "'"};
        if (first.starts_with("-")) return usage_error{"unknown option " + quoted(first)};
        return usage_error{"unknown command " + quoted(first)};
    }
    // Stored before the remaining arguments are read, so that an error in them can point to this
    // command's own help.
    out.command = cmd->name;
    bool operands_only = false;
    std::vector<const option_def*> given;
    for (std::size_t k = 1; k < args.size(); ++k) {
        const std::string_view a = args[k];
        // A lone "-" is an operand, which run reads as standard input. After "--" everything is an
        // operand, so "-- --gif" names a file and "-- --help" asks for no help.
        if (operands_only || a == "-" || !a.starts_with("-")) {
            out.operands.emplace_back(a);
            continue;
        }
        if (a == "--") {
            operands_only = true;
            continue;
        }
        // Returning here skips the operand count and the conflict checks, so "scrfx run --help"
        // works without FILE. An error further left has already been returned. Clearing the
        // operands leaves the same result as "scrfx help run".
        if (is_help(a)) {
            out.help = true;
            out.operands.clear();
            return std::nullopt;
        }
        // Only the first '=' splits, so "--png=a=b.png" has the value "a=b.png".
        const std::size_t eq = a.find('=');
        const std::string_view name = a.substr(0, eq);
        const option_def* def = find_option(name);
        if (!def) return usage_error{"unknown option " + quoted(name)};
        if (!(def->commands & cmd->bit))
            return usage_error{"option " + quoted(name) + " does not apply to " + std::string(cmd->name)};
        std::string_view value;
        if (def->value_name.empty()) {
            // Even "--quiet=" with nothing after the sign is refused, because the test is for the
            // sign and not for the text.
            if (eq != std::string_view::npos) return usage_error{"option " + quoted(name) + " takes no value"};
        } else if (eq != std::string_view::npos) {
            value = a.substr(eq + 1);
        } else if (k + 1 < args.size()) {
            // The next argument is taken as the value even if it starts with a dash. Advancing k
            // keeps the loop from reading it again as an option or operand.
            value = args[++k];
        } else {
            return usage_error{"option " + quoted(name) + " needs a value " + std::string(def->value_name)};
        }
        // Values are stored in command line order, so a repeated option overwrites the earlier
        // value.
        if (auto err = def->apply(out, value)) return usage_error{*err};
        given.push_back(def);
    }
    // Operands are counted only after the whole line is read, which lets options stand before,
    // between or after them.
    if (out.operands.size() < cmd->min_operands)
        return usage_error{std::string(cmd->name) + " needs " + std::string(cmd->operands)};
    if (out.operands.size() > cmd->max_operands)
        return usage_error{"unexpected argument " + quoted(out.operands[cmd->max_operands])};
    if (auto err = check_conflicts(given)) return err;
    // Until here the command is "help" itself. It is cleared before the operand is looked up, so
    // that "scrfx help" alone gives the program's help and the hint for an unknown name points to
    // "scrfx --help".
    if (cmd->bit == for_help) {
        // `scrfx help run` is `scrfx run --help`.
        out.help = true;
        out.command.clear();
        if (!out.operands.empty()) {
            if (!find_command(out.operands[0])) return usage_error{"unknown command " + quoted(out.operands[0])};
            out.command = out.operands[0];
            out.operands.clear();
        }
    }
    return std::nullopt;
}

std::string help_text(std::string_view command) {
    const command_spec* c = find_command(command);
    return c ? command_help(*c) : program_help();
}

}  // namespace scrfx::cli
