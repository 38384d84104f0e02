#include "interrupt.hpp"

namespace scrfx::cli {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void on_signal(int sig) {
    g_interrupted = 1;
    std::signal(sig, SIG_DFL);
}

}  // namespace

interrupt_guard::interrupt_guard() {
    g_interrupted = 0;
    old_int_ = std::signal(SIGINT, &on_signal);
    old_term_ = std::signal(SIGTERM, &on_signal);
}

interrupt_guard::~interrupt_guard() {
    std::signal(SIGINT, old_int_ == SIG_ERR ? SIG_DFL : old_int_);
    std::signal(SIGTERM, old_term_ == SIG_ERR ? SIG_DFL : old_term_);
}

void interrupt_guard::request() noexcept { g_interrupted = 1; }

const volatile std::sig_atomic_t* interrupt_guard::flag() const noexcept { return &g_interrupted; }

}  // namespace scrfx::cli
