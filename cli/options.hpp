// The command line of scrfx: one options struct for every subcommand, filled by a parser that
// reads the subcommand, option, conflict and exit-status tables, so a new flag is a table row and
// each command's help (and the manual's list of its options) follows from them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scrfx::cli {

struct options {
    std::string command;                // the subcommand, e.g. "run"
    std::vector<std::string> operands;  // its positional arguments
    // The help of `command`, or of the whole program when that is empty: from `scrfx help
    // [COMMAND]`, `scrfx COMMAND --help` or `scrfx --help`.
    bool help = false;
    bool version = false;

    std::optional<unsigned> mode;  // BIOS video mode before the script starts
    std::string dump_path;
    std::string frames_path;
    bool quiet = false;
    bool cp437 = false;
    // Nothing given: 0 for a run without the live view, term::live_step_ns with it.
    std::optional<std::uint64_t> step_ns;

    // The live terminal view: chosen when standard output is a terminal, unless told.
    enum class live_choice { automatic, on, off } live = live_choice::automatic;
    // How the final page is printed when there is no live view; ansi and text turn it off.
    enum class page_format { automatic, text, ansi } page = page_format::automatic;
    std::optional<double> hold_seconds;
    bool no_wait = false;
    bool blink = false;
    // Pictures of the screen: the final one as PNG, the run as animated GIF, in this font.
    std::string png_path;
    std::string gif_path;
    std::string font_path;
    // The run, or a recording, as an asciinema recording.
    std::string cast_path;
    // render: only pauses first to last of the recording, counted from 1.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> frame_range;
};

// Which subcommands an option (or an exit status) applies to, as a bit set.
enum command_bit : unsigned {
    for_run = 1u << 0,
    for_demo = 1u << 1,
    for_help = 1u << 2,
    for_render = 1u << 3,
    for_play = 1u << 4,
};

struct option_def {
    std::string_view name;        // "--mode"
    std::string_view value_name;  // "N", or empty for a flag
    std::string_view help;        // one sentence; the help wraps it to the screen
    unsigned commands;
    // Stores the value; returns an error text for a value it refuses.
    std::optional<std::string> (*apply)(options&, std::string_view value);
    // What the option means to the commands in other_commands, where `help` would be wrong
    // (render and play have no script and no live view of one).
    std::string_view other_help{};
    unsigned other_commands = 0;

    std::string_view help_for(unsigned command) const noexcept {
        return (other_commands & command) != 0 ? other_help : help;
    }
};

struct command_spec {
    std::string_view name;
    std::string_view operands;     // for the usage line, e.g. "FILE"
    std::string_view summary;      // one line in the list of commands
    std::string_view description;  // the paragraph of its own help; wrapped
    unsigned bit;
    std::size_t min_operands;
    std::size_t max_operands;
    int (*handler)(const options&);
};

// Two options of which one could not take effect: giving both is a usage error.
struct option_conflict {
    std::string_view first;
    std::string_view second;
    std::string_view reason;  // why not, in a few words
    // Options that give the pair a use after all (--hold times a --gif without a live view).
    std::array<std::string_view, 2> unless{};
};

struct exit_status_def {
    int code;
    std::string_view meaning;
    unsigned commands;
};

std::span<const option_def> option_table() noexcept;
std::span<const command_spec> command_table() noexcept;
std::span<const option_conflict> conflict_table() noexcept;
std::span<const exit_status_def> exit_status_table() noexcept;
const command_spec* find_command(std::string_view name) noexcept;

// A command line the parser refuses, in one line, without the program name.
struct usage_error {
    std::string message;
};

// Parses the arguments after the program name.
std::optional<usage_error> parse_command_line(std::span<const std::string_view> args, options& out);

// The help of one command, or of the program for an empty name; no line is wider than
// help_columns.
std::string help_text(std::string_view command = {});
inline constexpr std::size_t help_columns = 80;

}  // namespace scrfx::cli
