// The live view in a build without the terminal layer (Windows): never chosen by itself, and
// refused with a clear word when asked for.
#include "cast_watcher.hpp"
#include "live_watcher.hpp"

#include <cstdio>

#include "commands.hpp"

namespace scrfx::cli {

live_plan plan_live(const options& o) {
    live_plan plan;
    if (!o.cast_path.empty())
        plan.error =
            "--cast: this scrfx was built without the terminal layer (the Windows build), whose frames it "
            "records";
    else if (o.page == options::page_format::automatic && o.live == options::live_choice::on)
        plan.error =
            "--live: this scrfx was built without the live view (the Windows build has no terminal "
            "layer); the final screen comes as text, --ansi, --dump or --frames";
    return plan;
}

std::unique_ptr<run_watcher> make_live_watcher(const options&, std::string_view) { return nullptr; }

// A recording made of the live view's bytes needs its frame writer too.
std::unique_ptr<run_watcher> make_cast_recorder(const options&, std::string_view) { return nullptr; }

std::optional<std::string> render_cast(const options&, frames_file&, std::uint64_t, std::uint64_t, std::string_view) {
    return "--cast: this scrfx was built without the terminal layer (the Windows build), whose frames it records";
}

}  // namespace scrfx::cli

namespace scrfx::cli {

int play_command(const options&) {
    std::fputs("scrfx: play: this scrfx was built without the terminal layer (the Windows build)\n", stderr);
    return exit_usage;
}

}  // namespace scrfx::cli
