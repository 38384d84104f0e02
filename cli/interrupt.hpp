// Ctrl-C, SIGTERM, SIGHUP and SIGQUIT as a flag: while a guard lives, the first signal asks the run
// to stop at its next step (and the adapter to stop waiting), so what the script printed still goes
// out; a second one ends the process as usual.
#pragma once

#include <csignal>
#include <iterator>

#include "platform.hpp"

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

    static constexpr auto& signals = platform::stop_signals;

private:
    void (*old_[std::size(signals)])(int);
};

}  // namespace scrfx::cli
