/*
 * Keeps one flag for the whole process, which a new guard clears before it installs the handlers.
 */
#include "interrupt.hpp"

namespace scrfx::cli {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void on_signal(int sig) {
    g_interrupted = 1;
    // Only this signal goes back to its default; a different stop signal still reaches the
    // handler.
    std::signal(sig, SIG_DFL);
}

}  // namespace

interrupt_guard::interrupt_guard() {
    g_interrupted = 0;
    for (std::size_t k = 0; k < std::size(signals); ++k) old_[k] = std::signal(signals[k], &on_signal);
}

interrupt_guard::~interrupt_guard() {
    // SIG_ERR is no handler to put back, so the default stands in.
    for (std::size_t k = 0; k < std::size(signals); ++k)
        std::signal(signals[k], old_[k] == SIG_ERR ? SIG_DFL : old_[k]);
}

void interrupt_guard::request() noexcept { g_interrupted = 1; }

const volatile std::sig_atomic_t* interrupt_guard::flag() const noexcept { return &g_interrupted; }

}  // namespace scrfx::cli
