#include "cli/commands.hpp"
#include "term/demo.hpp"

namespace scrfx::cli {

int demo_command(const options& o) { return run_script(o, term::demo_script(), term::demo_file_name); }

}  // namespace scrfx::cli
