// Ctrl-C and SIGTERM as a flag: while a guard lives, the first signal asks the run to stop at its
// next step (and the adapter to stop waiting); a second one ends the process as usual.
#pragma once

#include <csignal>

namespace scrfx::cli {

class interrupt_guard {
public:
    interrupt_guard();
    ~interrupt_guard();
    interrupt_guard(const interrupt_guard&) = delete;
    interrupt_guard& operator=(const interrupt_guard&) = delete;

    const volatile std::sig_atomic_t* flag() const noexcept;
    // Raises the flag as the first signal would; async-signal-safe, for a front end that takes
    // over SIGINT while it owns the terminal.
    static void request() noexcept;
    bool raised() const noexcept { return *flag() != 0; }

private:
    void (*old_int_)(int);
    void (*old_term_)(int);
};

}  // namespace scrfx::cli
