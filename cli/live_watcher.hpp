// The live terminal view as a watcher of run and demo: whether to show it, and the watcher
// that owns the terminal while the script draws and holds the script's printed lines until after.
#pragma once

#include <optional>
#include <string>

#include "os/file.hpp"
#include "run_watcher.hpp"
#include "term/front_end.hpp"
#include "term/held_output.hpp"

namespace scrfx::cli {

struct live_plan {
    bool live = false;
    std::optional<std::string> error;  // the command stops with it
};

// Decides from the options and standard output: asked for, or chosen because standard output
// is a terminal that is not TERM=dumb.
live_plan plan_live(const options& o);

// The live view's watcher; null in a build without the terminal layer, whose plan_live never
// chooses the view.
std::unique_ptr<run_watcher> make_live_watcher(const options& o, std::string_view name);

class live_watcher final : public run_watcher {
public:
    // name: what the window title calls the run.
    live_watcher(const options& o, std::string_view name);
    ~live_watcher() override;
    live_watcher(const live_watcher&) = delete;
    live_watcher& operator=(const live_watcher&) = delete;

    std::optional<std::string> start(pc::adapter& screen) override;
    bool take_output(std::string_view line) override;
    std::optional<std::string> finish(const pc::adapter&, term::run_end how) override;

private:
    term::live_options options_;
    std::optional<term::front_end> view_;
    term::held_output held_;  // printed lines, shown once the terminal is given back
    os::file tty_;            // the controlling terminal, for keys when standard input is not one
};

}  // namespace scrfx::cli
