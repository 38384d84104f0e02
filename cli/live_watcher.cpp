#include "live_watcher.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "os/file.hpp"
#include "term/session.hpp"

namespace scrfx::cli {

live_plan plan_live(const options& o) {
    using live_choice = options::live_choice;
    live_plan plan;
    // --live with --text or --ansi is refused by the command line's parser.
    if (o.page != options::page_format::automatic) return plan;
    if (o.live == live_choice::off) return plan;
    const std::optional<term::live_refusal> refusal = term::check_live(STDOUT_FILENO);
    if (!refusal) {
        plan.live = true;
        return plan;
    }
    // Without a terminal, text is what was wanted.
    if (o.live == live_choice::automatic) return plan;
    switch (*refusal) {
    case term::live_refusal::not_a_terminal: plan.error = "--live needs standard output to be a terminal"; break;
    case term::live_refusal::dumb_terminal: {
        const char* type = std::getenv("TERM");
        plan.error = type && *type ? "--live cannot draw on a terminal of type 'dumb'"
                                   : "--live needs TERM to name the terminal type; it is not set";
        break;
    }
    }
    return plan;
}

std::unique_ptr<run_watcher> make_live_watcher(const options& o, std::string_view name) {
    return std::make_unique<live_watcher>(o, name);
}

live_watcher::live_watcher(const options& o, std::string_view name) {
    options_.name = name;
    options_.colours = term::terminal_colours(o.blink ? term::bit7::blink : term::bit7::bright_background,
                                              term::caps_from_environment().colours);
    options_.no_wait = o.no_wait;
    if (o.hold_seconds)
        options_.hold = std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(*o.hold_seconds * 1000.0)));
}

live_watcher::~live_watcher() { view_.reset(); }

std::optional<std::string> live_watcher::start(pc::adapter& screen) {
    int keys = STDIN_FILENO;
    // The script or other input may come from a file or a pipe; the key that ends the final
    // screen comes from the user's terminal, as a pager reads it.
    if (!::isatty(keys)) {
        tty_ = os::file::open("/dev/tty", O_RDONLY | O_NOCTTY);
        if (tty_) keys = tty_.get();
    }
    view_.emplace(screen, options_, STDOUT_FILENO, keys);
    return std::nullopt;
}

bool live_watcher::take_output(std::string_view line) {
    held_.add(line);
    return true;
}

std::optional<std::string> live_watcher::finish(const pc::adapter&, term::run_end how) {
    // The last frame, the hold, the terminal given back.
    if (view_) view_->finish(how);
    view_.reset();
    tty_.close();
    return held_.write_to(stdout);
}

}  // namespace scrfx::cli
