// Windows' C runtime knows only a few signals: Ctrl-C (SIGINT), Ctrl-Break (SIGBREAK) and a
// raised SIGTERM ask the run to stop, a second one ends the process. There is no terminal to give
// back, so the hooks have nothing to do.
#include "os/signals.hpp"

#include <iterator>

namespace scrfx::os {

namespace {

volatile std::sig_atomic_t g_stop = 0;
int g_depth = 0;

constexpr int k_stopping[] = {SIGINT, SIGBREAK, SIGTERM};
void (*g_previous[std::size(k_stopping)])(int);

// The runtime resets the handler to the default before calling it, so the next one ends the
// process as it would without us.
extern "C" void on_stopping(int sig) { g_stop = sig; }

}  // namespace

signal_scope::signal_scope() noexcept {
    if (g_depth++ > 0) return;
    g_stop = 0;
    for (std::size_t k = 0; k < std::size(k_stopping); ++k) g_previous[k] = std::signal(k_stopping[k], &on_stopping);
}

signal_scope::~signal_scope() {
    if (--g_depth > 0) return;
    for (std::size_t k = 0; k < std::size(k_stopping); ++k)
        std::signal(k_stopping[k], g_previous[k] == SIG_ERR ? SIG_DFL : g_previous[k]);
}

const volatile std::sig_atomic_t* stop_flag() noexcept { return &g_stop; }
bool stop_requested() noexcept { return g_stop != 0; }
int stop_signal() noexcept { return g_stop; }
int stop_exit_status() noexcept { return 128 + g_stop; }

void set_terminal_hooks(const terminal_hooks*) noexcept {}

}  // namespace scrfx::os
