#include "commands.hpp"
#include "demo.hpp"

namespace scrfx::cli {

int demo_command(const options& o) { return run_script(o, demo_script(), demo_script_name); }

}  // namespace scrfx::cli
