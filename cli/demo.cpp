/*
 * Runs the built-in script through run_script, once shared_run_files, given no script file, finds
 * no clash.
 */
#include <cstdio>

#include "commands.hpp"
#include "demo.hpp"

namespace scrfx::cli {

int demo_command(const options& o) {
    if (auto err = shared_run_files(o, "")) {
        std::fprintf(stderr, "scrfx: %s\n", err->c_str());
        return exit_usage;
    }
    return run_script(o, demo_script(), demo_script_name);
}

}  // namespace scrfx::cli
