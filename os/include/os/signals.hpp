// The process's one owner of signal dispositions. While a signal_scope lives:
// - SIGINT, SIGTERM, SIGHUP and SIGQUIT ask the run to stop: the first is noted (stop_signal()),
//   so the script ends at its next step and what it printed still goes out; a second ends the
//   process by that signal;
// - SIGPIPE and SIGXFSZ are ignored: the write they would have cut short fails with EPIPE or
//   EFBIG instead, and the command reports it like any other failed write;
// - with terminal hooks set (the live view owns the terminal), every other signal whose default
//   action ends the process gives the terminal back first and then takes that default action, so
//   the exit status names it; SIGTSTP and SIGCONT give the terminal back and take it again, and
//   SIGWINCH is passed on.
// Handlers run without SA_RESTART: an open() of a FIFO or a read that blocks returns EINTR, and
// os::file gives up when a stop was asked for. A signal ignored when the scope began (nohup, a
// background job) stays ignored.
#pragma once

#include <csignal>

namespace scrfx::os {

// The numbers POSIX gives the two stop signals Windows lacks, for the exit statuses the manual
// lists on every platform.
inline constexpr int posix_sighup = 1;
inline constexpr int posix_sigquit = 3;

class signal_scope {
public:
    // Scopes nest: the outermost installs the handlers and puts the old ones back at its end.
    signal_scope() noexcept;
    ~signal_scope();
    signal_scope(const signal_scope&) = delete;
    signal_scope& operator=(const signal_scope&) = delete;
};

// The flag a stop raises (it holds the signal's number), for the adapter and the script runner.
const volatile std::sig_atomic_t* stop_flag() noexcept;
bool stop_requested() noexcept;
// The signal that asked to stop; 0 when none did.
int stop_signal() noexcept;
// The conventional exit status of a run stopped by stop_signal(): 128 plus its number.
int stop_exit_status() noexcept;

// What the live view does with its terminal when signals come; every function must be
// async-signal-safe.
struct terminal_hooks {
    void (*give_back)() noexcept;  // before the process ends or stops; idempotent
    bool (*suspend)() noexcept;    // before a stop: gives the terminal back, true when it had it
    void (*resume)() noexcept;     // after a stop that suspend() answered true for
    void (*resized)() noexcept;    // SIGWINCH
};
// Sets the hooks (null: none) and installs or removes the stop, continue and resize handlers
// with them. Needs a live signal_scope.
void set_terminal_hooks(const terminal_hooks* hooks) noexcept;

}  // namespace scrfx::os
