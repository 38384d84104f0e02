/*
 * Checks the command line parser and the help texts against the program's own tables of commands,
 * options, conflicts and exit statuses. Most tests hand parse() an argument list without the
 * program name and look at the options it filled in or at the error message. Loops over the tables
 * cover a new row without an edit here; the hand-written case lists pin behaviour that a table
 * alone would not. The tests share no state, so they may run in any order.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "commands.hpp"
#include "options.hpp"

namespace scrfx::cli {
namespace {

struct parsed {
    options o;
    std::string error;  // empty: accepted
};

// An absent error from parse_command_line leaves the string empty, so a refusal with an empty
// message would pass for acceptance. The options are kept after a refusal too, holding whatever
// the parser had set by then: look at error first.
parsed parse(std::vector<std::string_view> args) {
    parsed p;
    if (auto err = parse_command_line(args, p.o)) p.error = err->message;
    return p;
}

// The newline is dropped and a final one adds no empty line: "a\n\nb\n" gives "a", "" and "b", and
// an empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. "é" is C3
// A9: C3 masks to C0 and counts, A9 masks to 80 and does not, so it takes one column. Wide or
// combining characters would be miscounted.
std::size_t columns(const std::string& s) {
    std::size_t n = 0;
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// The options a help text lists: the first word of each line that starts "  --".
std::set<std::string> options_in_help(const std::string& help) {
    std::set<std::string> out;
    // For "  --mode N" the search from index 2 finds the space at 8, and six characters from index
    // 2 give "--mode". With no space after the name, the length runs past the end and substr stops
    // at the end of the line. A line that starts "  -h, --help" does not match; the caller adds
    // that one.
    for (const std::string& line : lines_of(help))
        if (line.starts_with("  --")) out.insert(line.substr(2, line.find(' ', 2) - 2));
    return out;
}

TEST(Help, AskedForInAnyOfItsWays) {
    const struct {
        std::vector<std::string_view> args;
        std::string command;  // whose help; empty for the program's
    } cases[] = {
        {{"--help"}, ""},
        {{"-h"}, ""},
        {{"help"}, ""},
        {{"help", "run"}, "run"},
        {{"help", "demo"}, "demo"},
        {{"help", "help"}, "help"},
        {{"run", "--help"}, "run"},
        {{"run", "-h"}, "run"},
        {{"run", "a.prg", "--mode", "7", "--help"}, "run"},  // whatever came before
        {{"demo", "--help"}, "demo"},
        {{"help", "--help"}, "help"},
    };
    for (const auto& c : cases) {
        const parsed p = parse(c.args);
        EXPECT_EQ(p.error, "") << c.args[0];
        EXPECT_TRUE(p.o.help) << c.args[0];
        EXPECT_EQ(p.o.command, c.command) << c.args[0] << " " << c.args.size();
        // Help drops what was parsed before it: in the case with a.prg and --mode, no operand may
        // be left over.
        EXPECT_TRUE(p.o.operands.empty());
    }
    EXPECT_EQ(parse({"help", "draw"}).error, "unknown command 'draw'");
    EXPECT_EQ(parse({"help", "run", "demo"}).error, "unexpected argument 'demo'");
    EXPECT_TRUE(parse({"-V"}).o.version);
    EXPECT_TRUE(parse({"--version"}).o.version);
}

TEST(Help, EachCommandListsItsOwnOptionsWithinEightyColumns) {
    for (const command_spec& c : command_table()) {
        const std::string help = help_text(c.name);
        std::set<std::string> expected;
        for (const option_def& o : option_table())
            if (o.commands & c.bit) expected.insert(std::string(o.name));
        // Added by hand on both sides, because its line starts with the short form, which
        // options_in_help passes over.
        expected.insert("--help");
        std::set<std::string> listed = options_in_help(help);
        for (const std::string& line : lines_of(help))
            if (line.starts_with("  -h, --help")) listed.insert("--help");
        EXPECT_EQ(listed, expected) << c.name;
        EXPECT_TRUE(help.starts_with("usage: scrfx " + std::string(c.name))) << help;
        EXPECT_TRUE(help.ends_with("\nSee scrfx(1).\n")) << c.name;
        // Checked both ways: a status is listed exactly when its mask has the command's bit. The
        // newline, the indent and the space after the code keep 1 from matching inside 10 or
        // inside running text.
        for (const exit_status_def& e : exit_status_table())
            EXPECT_EQ(help.find("\n  " + std::to_string(e.code) + " ") != std::string::npos, (e.commands & c.bit) != 0)
                << c.name << " exit " << e.code;
    }
    std::vector<std::string> texts{help_text()};
    for (const command_spec& c : command_table()) texts.push_back(help_text(c.name));
    for (const std::string& text : texts)
        for (const std::string& line : lines_of(text)) EXPECT_LE(columns(line), help_columns) << line;
    for (const command_spec& c : command_table())
        EXPECT_NE(help_text().find("\n  " + std::string(c.name) + " "), std::string::npos) << c.name;
}

TEST(Options, PairsThatCannotBothTakeEffectAreRefusedNamingBoth) {
    // Every pair of the table, in both orders, and with the values the options need.
    const auto args_of = [](std::string_view name) -> std::vector<std::string_view> {
        // The value has to pass its own check, or the message would be about the value and not the
        // pair. An option in the conflict table that takes some other kind of number would need
        // its own case here, as "x" is not one.
        for (const option_def& o : option_table())
            if (o.name == name && !o.value_name.empty()) return {name, o.value_name == "SECONDS" ? "1" : "x"};
        return {name};
    };
    for (const option_conflict& c : conflict_table()) {
        for (const bool swapped : {false, true}) {
            std::vector<std::string_view> args{"run", "a.prg"};
            for (std::string_view name : {swapped ? c.second : c.first, swapped ? c.first : c.second})
                for (std::string_view a : args_of(name)) args.push_back(a);
            // The message names the pair in the table's order, whichever was typed first, so both
            // passes expect the same text.
            const std::string error = parse(args).error;
            EXPECT_EQ(error, std::string(c.first) + " and " + std::string(c.second) +
                                 " cannot both take effect: " + std::string(c.reason));
        }
    }
    // Written out by hand, since the loop above cannot notice a row missing from the table. The
    // third argument is the value --hold needs, or else a harmless --mode=3.
    for (const auto& [a, b] : std::vector<std::pair<std::string_view, std::string_view>>{{"--text", "--ansi"},
                                                                                         {"--hold", "--no-wait"},
                                                                                         {"--hold", "--no-live"},
                                                                                         {"--no-wait", "--no-live"},
                                                                                         {"--blink", "--text"},
                                                                                         {"--text", "--live"},
                                                                                         {"--ansi", "--quiet"}})
        EXPECT_NE(parse({"demo", a, a == "--hold" ? "2" : "--mode=3", b}).error, "") << a << " " << b;
}

TEST(Options, AFontWithoutAPictureIsRefused) {
    for (std::string_view command : {"run", "demo", "render"}) {
        std::vector<std::string_view> args{command};
        // demo takes no file; the other two get an operand so that the font is the only thing left
        // to refuse.
        if (command != "demo") args.push_back("a");
        args.insert(args.end(), {"--font", "f.psf"});
        EXPECT_EQ(parse(args).error, "--font takes effect only with --png or --gif: the font draws pictures only")
            << command;
    }
    EXPECT_EQ(parse({"run", "a.prg", "--font", "f.psf", "--gif", "g"}).error, "");
}

TEST(Options, CombinationsThatAllTakeEffectAreAccepted) {
    // Some pairs refused above are accepted here because another output uses the option: --hold
    // with --no-live or --no-wait, and --text with --blink, pass once --gif is given.
    const std::vector<std::vector<std::string_view>> cases = {
        {"run", "a.prg", "--dump", "d", "--text"},  // the dump to its file, the text to standard output
        {"run", "a.prg", "--dump", "d", "--ansi", "--blink"},
        {"run", "a.prg", "--ansi", "--blink"},
        {"run", "a.prg", "--live", "--hold", "2", "--blink"},
        {"run", "a.prg", "--no-live", "--quiet", "--dump", "d"},
        {"run", "a.prg", "--no-live", "--hold", "3", "--gif", "g"},  // --hold times the recording
        {"run", "a.prg", "--text", "--hold", "3", "--gif", "g"},
        {"run", "a.prg", "--hold", "3", "--no-wait", "--gif", "g"},
        {"run", "a.prg", "--quiet", "--blink", "--png", "p"},  // the blink shows in the pictures
        {"run", "a.prg", "--live", "--quiet", "--blink"},      // and in the live view
        {"run", "a.prg", "--text", "--blink", "--gif", "g"},
        {"run", "a.prg", "--text", "--text"},  // the same choice twice
        {"demo", "--png", "p", "--font", "f.psf"},
        {"run", "-", "--no-wait", "--step-ns", "0"},
        {"demo", "--no-live", "--frames", "f", "--step-ns", "5"},
    };
    for (const auto& args : cases) {
        const parsed p = parse(args);
        EXPECT_EQ(p.error, "") << args[2];
        EXPECT_FALSE(p.o.help);
    }
    const parsed p = parse({"run", "-"});
    ASSERT_EQ(p.o.operands.size(), 1u);
    EXPECT_EQ(p.o.operands[0], "-");  // standard input, not an option
    // After "--" everything is an operand, a name that starts with '-' too.
    const parsed after = parse({"run", "--", "-a.prg"});
    EXPECT_EQ(after.error, "");
    ASSERT_EQ(after.o.operands.size(), 1u);
    EXPECT_EQ(after.o.operands[0], "-a.prg");
}

TEST(Options, ValuesAreTakenUpToTheirBoundAndRefusedPastIt) {
    // Bounds are tried at the limit and just past it. 86400.5 would slip through if the fraction
    // were cut before the comparison. 1e3 is within range, so it is the notation that is refused.
    // A hexadecimal prefix is taken, but not without digits after it.
    const struct {
        std::string_view option, value;
        bool accepted;
        // clang-format off
    } cases[] = {
        {"--mode", "0", true},      {"--mode", "255", true},       {"--mode", "256", false},
        {"--mode", "-1", false},    {"--mode", "65539", false},    // 65539 would wrap to 3
        {"--hold", "0", true},      {"--hold", "86400", true},     {"--hold", "86400.5", false},
        {"--hold", "86401", false}, {"--hold", "-0.5", false},     {"--hold", "0.25", true},
        {"--hold", "1e3", false},   {"--mode", "0X7", true},       {"--mode", "0x", false},
    };
    // clang-format on
    for (const auto& c : cases) {
        const parsed p = parse({"run", "a.prg", c.option, c.value});
        EXPECT_EQ(p.error.empty(), c.accepted) << c.option << " " << c.value << ": " << p.error;
        if (!c.accepted) {
            EXPECT_NE(p.error.find(std::string(c.option) + " needs"), std::string::npos) << p.error;
        }
    }
    // Acceptance alone does not show that the value was stored, so the upper bounds are read back.
    // 86400 is exact in a double, which makes the plain comparison sound.
    EXPECT_EQ(parse({"run", "a.prg", "--mode", "255"}).o.mode, 255u);
    EXPECT_EQ(parse({"run", "a.prg", "--hold", "86400"}).o.hold_seconds, 86400.0);
}

TEST(Options, ArgumentsInMessagesShowControlBytesEscaped) {
    // A message is one line, and no escape sequence of a command line reaches the terminal.
    const struct {
        // One case for each kind of message that quotes an argument. Control bytes, 7F included,
        // become \x and two uppercase digits, while the bytes of "é" are above 7F and pass
        // unchanged. When adding a case, mind that a C++ hex escape swallows every hex digit after
        // it: "\x1bc" is one escape, not two characters.
        std::vector<std::string_view> args;
        std::string error;
    } cases[] = {
        {{"draw\x1b]2;owned\x07"}, "unknown command 'draw\\x1B]2;owned\\x07'"},
        {{"run", "a.prg", "b\nc"}, "unexpected argument 'b\\x0Ac'"},
        {{"run", "a.prg", "--mode", "7\r"}, "--mode needs a video mode 0 to 255, not '7\\x0D'"},
        {{"run", "a.prg", "--hold=\x7f"}, "--hold needs a number of seconds 0 to 86400, not '\\x7F'"},
        {{"run", "a.prg", "--step-ns", "\t"},
         "--step-ns needs a whole number of nanoseconds 0 to 1000000000, not '\\x09'"},
        {{"help", "x\x1b[2J"}, "unknown command 'x\\x1B[2J'"},
        {{"run", "a.prg", "--colour\x1b"}, "unknown option '--colour\\x1B'"},
        {{"run", "a.prg", "--mode", "é"}, "--mode needs a video mode 0 to 255, not 'é'"},  // text stays text
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.args).error, c.error);
}

}  // namespace
}  // namespace scrfx::cli
