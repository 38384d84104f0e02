#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

#include "commands.hpp"
#include "options.hpp"

#ifndef SCRFX_VERSION_TEXT
#define SCRFX_VERSION_TEXT "unknown"
#endif

int main(int argc, char** argv) {
    using namespace scrfx::cli;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    options o;
    if (auto err = parse_command_line(args, o)) {
        std::fprintf(stderr, "scrfx: %s (try 'scrfx --help')\n", err->message.c_str());
        return exit_usage;
    }
    if (o.help || o.version) {
        std::fputs(o.help ? help_text().c_str() : "scrfx " SCRFX_VERSION_TEXT "\n", stdout);
        // Buffered: a full disk or a closed pipe shows only when it is flushed.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fputs("scrfx: cannot write to standard output\n", stderr);
            return exit_failure;
        }
        return exit_ok;
    }
    try {
        return find_command(o.command)->handler(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "scrfx: %s\n", e.what());
        return exit_failure;
    }
}
