// The live view in a build without the terminal layer (Windows): never chosen by itself, and
// refused with a clear word when asked for.
#include "live_watcher.hpp"

namespace scrfx::cli {

live_plan plan_live(const options& o) {
    live_plan plan;
    if (o.page == options::page_format::automatic && o.live == options::live_choice::on)
        plan.error =
            "--live: this scrfx was built without the live view (the Windows build has no terminal "
            "layer); the final screen comes as text, --ansi, --dump or --frames";
    return plan;
}

std::unique_ptr<run_watcher> make_live_watcher(const options&, std::string_view) { return nullptr; }

}  // namespace scrfx::cli
