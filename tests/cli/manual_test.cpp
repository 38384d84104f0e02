// The manual page and the help name the same commands, options and exit statuses, so neither
// can drift from the other.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "options.hpp"

namespace scrfx::cli {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The lines of each section of the page, by its .SH title.
std::map<std::string, std::vector<std::string>> manual_sections() {
    std::ifstream in(std::string(SCRFX_SOURCE_DIR) + "/cli/scrfx.1");
    EXPECT_TRUE(in) << "cannot read cli/scrfx.1";
    std::stringstream text;
    text << in.rdbuf();
    std::map<std::string, std::vector<std::string>> out;
    std::string section;
    for (const std::string& line : lines_of(text.str())) {
        if (line.starts_with(".SH ")) {
            section = line.substr(4);
            std::erase(section, '"');
            out[section];
        } else if (!section.empty()) {
            out[section].push_back(line);
        }
    }
    return out;
}

// Every option a line of roff names, as "--name" or "-x".
std::set<std::string> options_in_roff(const std::string& line) {
    std::set<std::string> out;
    static const std::regex option(R"((\\-){1,2}[A-Za-z0-9](\\-|[A-Za-z0-9])*)");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), option); it != std::sregex_iterator(); ++it) {
        std::string name = it->str();
        out.insert(std::regex_replace(name, std::regex(R"(\\-)"), "-"));
    }
    return out;
}

// The entries of a section: the line after each .TP, and the lines up to the next.
std::vector<std::pair<std::string, std::vector<std::string>>> entries(const std::vector<std::string>& lines) {
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k] == ".TP" && k + 1 < lines.size()) {
            out.push_back({lines[k + 1], {}});
            ++k;
        } else if (!out.empty()) {
            out.back().second.push_back(lines[k]);
        }
    }
    return out;
}

std::set<std::string> options_in_help(const std::string& help) {
    std::set<std::string> out;
    for (const std::string& line : lines_of(help)) {
        if (line.starts_with("  -h, --help")) out.insert("--help");
        else if (line.starts_with("  --")) out.insert(line.substr(2, line.find(' ', 2) - 2));
    }
    return out;
}

TEST(Manual, EachCommandHasTheOptionsOfItsHelp) {
    auto sections = manual_sections();
    std::set<std::string> commands_in_manual;
    for (const auto& [head, body] : entries(sections["COMMANDS"])) {
        std::smatch m;
        ASSERT_TRUE(std::regex_search(head, m, std::regex(R"(^\.B[IR]? "?([a-z]+))"))) << head;
        const std::string name = m[1];
        commands_in_manual.insert(name);
        if (!find_command(name)) {
            ADD_FAILURE() << "the manual describes a command '" << name << "' that scrfx does not have";
            continue;
        }
        // From the "Options:" line to the end of the entry.
        std::set<std::string> listed;
        bool in_list = false;
        for (const std::string& line : body) {
            in_list = in_list || line == "Options:";
            if (in_list)
                for (const std::string& o : options_in_roff(line)) listed.insert(o);
        }
        EXPECT_EQ(listed, options_in_help(help_text(name))) << "the options of '" << name << "'";
    }
    std::set<std::string> commands;
    for (const command_spec& c : command_table()) commands.insert(std::string(c.name));
    EXPECT_EQ(commands_in_manual, commands);
}

// A reader looks up how to call a command in the SYNOPSIS first: every command is there.
TEST(Manual, SynopsisListsEveryCommand) {
    auto sections = manual_sections();
    std::set<std::string> listed;
    for (const std::string& line : sections["SYNOPSIS"]) {
        std::smatch m;
        if (std::regex_match(line, m, std::regex(R"(\.B scrfx ([a-z]+))"))) listed.insert(m[1]);
    }
    std::set<std::string> commands;
    for (const command_spec& c : command_table()) commands.insert(std::string(c.name));
    EXPECT_EQ(listed, commands);
}

TEST(Manual, OptionsSectionDescribesEveryOptionOnce) {
    auto sections = manual_sections();
    std::multiset<std::string> described;
    for (const auto& [head, body] : entries(sections["OPTIONS"]))
        for (const std::string& o : options_in_roff(head)) described.insert(o);
    std::multiset<std::string> expected{"-h", "--help", "-V", "--version"};
    for (const option_def& o : option_table()) expected.insert(std::string(o.name));
    EXPECT_EQ(described, expected);
    // An option's value is named in the manual too, as in the help.
    for (const auto& [head, body] : entries(sections["OPTIONS"])) {
        for (const option_def& o : option_table()) {
            if (options_in_roff(head).contains(std::string(o.name))) {
                EXPECT_EQ(head.starts_with(".BI "), !o.value_name.empty()) << head;
            }
        }
    }
}

TEST(Manual, ExitStatusesAreThoseOfTheHelp) {
    auto sections = manual_sections();
    std::set<int> described;
    for (const auto& [head, body] : entries(sections["EXIT STATUS"])) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(head, m, std::regex(R"(\.B ([0-9]+))"))) << head;
        described.insert(std::stoi(m[1]));
    }
    std::set<int> codes;
    for (const exit_status_def& e : exit_status_table()) codes.insert(e.code);
    EXPECT_EQ(described, codes);
}

}  // namespace
}  // namespace scrfx::cli
