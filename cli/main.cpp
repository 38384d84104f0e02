#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "commands.hpp"
#include "options.hpp"
#include "os/signals.hpp"

#ifndef SCRFX_VERSION_TEXT
#define SCRFX_VERSION_TEXT "unknown"
#endif

int main(int argc, char** argv) {
    using namespace scrfx::cli;
    // For the whole command: a closed pipe on standard output is then a failed write to report.
    const scrfx::os::signal_scope signals;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    options o;
    if (auto err = parse_command_line(args, o)) {
        // The hint names the command's own help once the command is known.
        const std::string hint = o.command.empty() ? "scrfx --help" : "scrfx " + o.command + " --help";
        std::fprintf(stderr, "scrfx: %s (try '%s')\n", err->message.c_str(), hint.c_str());
        return exit_usage;
    }
    if (o.version) return write_output("scrfx " SCRFX_VERSION_TEXT "\n");
    if (o.help) return help_command(o);
    try {
        return find_command(o.command)->handler(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "scrfx: %s\n", e.what());
        return exit_failure;
    }
}
