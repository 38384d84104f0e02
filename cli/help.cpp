#include <cstdio>

#include "commands.hpp"

namespace scrfx::cli {

int write_output(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Buffered: a full disk or a closed pipe shows only when it is flushed.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("scrfx: cannot write to standard output\n", stderr);
        return exit_failure;
    }
    return exit_ok;
}

int help_command(const options& o) { return write_output(help_text(o.command)); }

}  // namespace scrfx::cli
