#include "os/signals.hpp"

#include <cerrno>
#include <cstddef>
#include <iterator>

namespace scrfx::os {

namespace {

// Only async-signal-safe work touches these from a handler.
volatile std::sig_atomic_t g_stop = 0;
const terminal_hooks* volatile g_hooks = nullptr;
int g_depth = 0;

constexpr int k_stopping[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
static_assert(SIGHUP == posix_sighup && SIGQUIT == posix_sigquit);
constexpr int k_ignored[] = {SIGPIPE, SIGXFSZ};
// Every other signal whose default action ends the process (with or without a core dump).
constexpr int k_ending[] = {SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,
                            SIGALRM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
constexpr int k_terminal[] = {SIGTSTP, SIGCONT, SIGWINCH};

// The dispositions found when the outermost scope began, to put back at its end; indexed by
// signal number (the real-time signals included).
constexpr int k_max_signal = 65;
struct sigaction g_previous[k_max_signal];
bool g_saved[k_max_signal];

void set_handler(int sig, void (*fn)(int), int flags) noexcept {
    struct sigaction sa {};
    sa.sa_handler = fn;
    sa.sa_flags = flags;  // never SA_RESTART: a blocked open, read or key wait must see the signal
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
}

void give_back() noexcept {
    if (const terminal_hooks* h = g_hooks) h->give_back();
}

// Ends the process by `sig` as its default action would, the terminal given back first.
void end_by(int sig) noexcept {
    give_back();
    set_handler(sig, SIG_DFL, 0);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(sig);
}

void on_ending(int sig) {
    const int saved_errno = errno;
    end_by(sig);
    errno = saved_errno;  // a signal whose default is ignored on this system: carry on
}

void on_stopping(int sig) {
    if (g_stop) {
        // A second one: the script did not stop in time, so stop the program.
        end_by(sig);
        return;
    }
    g_stop = sig;
}

void on_stop(int) {
    const int saved_errno = errno;
    const terminal_hooks* h = g_hooks;
    const bool had = h && h->suspend();
    set_handler(SIGTSTP, SIG_DFL, 0);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    ::raise(SIGTSTP);  // stops here until SIGCONT
    // Continued: SIGCONT's handler has normally taken the terminal back already. A stop that
    // the system discarded (an orphaned process group) lands here without one.
    if (had && h) h->resume();
    set_handler(SIGTSTP, &on_stop, 0);
    errno = saved_errno;
}

void on_continue(int) {
    const int saved_errno = errno;
    // After a stop by SIGTSTP the terminal is taken again here; resume() does nothing when
    // it was not given back for a stop.
    if (const terminal_hooks* h = g_hooks) h->resume();
    errno = saved_errno;
}

void on_resize(int) {
    if (const terminal_hooks* h = g_hooks) h->resized();
}

void save(int sig) noexcept {
    if (sig <= 0 || sig >= k_max_signal || g_saved[sig]) return;
    ::sigaction(sig, nullptr, &g_previous[sig]);
    g_saved[sig] = true;
}

bool was_ignored(int sig) noexcept { return g_saved[sig] && g_previous[sig].sa_handler == SIG_IGN; }

void catch_signal(int sig, void (*fn)(int), int flags) noexcept {
    save(sig);
    if (!was_ignored(sig)) set_handler(sig, fn, flags);
}

}  // namespace

signal_scope::signal_scope() noexcept {
    if (g_depth++ > 0) return;
    g_stop = 0;
    for (int sig : k_stopping) catch_signal(sig, &on_stopping, 0);
    for (int sig : k_ignored) {
        save(sig);
        set_handler(sig, SIG_IGN, 0);
    }
}

signal_scope::~signal_scope() {
    if (--g_depth > 0) return;
    g_hooks = nullptr;
    for (int sig = 1; sig < k_max_signal; ++sig) {
        if (!g_saved[sig]) continue;
        ::sigaction(sig, &g_previous[sig], nullptr);
        g_saved[sig] = false;
    }
}

const volatile std::sig_atomic_t* stop_flag() noexcept { return &g_stop; }
bool stop_requested() noexcept { return g_stop != 0; }
int stop_signal() noexcept { return g_stop; }
int stop_exit_status() noexcept { return 128 + g_stop; }

namespace {

// Only while a terminal is owned: otherwise their default action is already all there is to do,
// and a sanitizer's or debugger's own handlers stay in place.
template <typename F>
void for_each_ending(F f) noexcept {
    for (int sig : k_ending) f(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig < k_max_signal; ++sig) f(sig);
}

}  // namespace

void set_terminal_hooks(const terminal_hooks* hooks) noexcept {
    g_hooks = hooks;
    if (hooks) {
        // Reset and not deferred: the handler's raise() takes the default action at once, and a
        // fault inside the handler ends the process instead of looping.
        for_each_ending([](int sig) { catch_signal(sig, &on_ending, SA_RESETHAND | SA_NODEFER); });
        for (int sig : k_terminal) save(sig);
        if (!was_ignored(SIGTSTP)) set_handler(SIGTSTP, &on_stop, 0);
        set_handler(SIGCONT, &on_continue, 0);
        set_handler(SIGWINCH, &on_resize, 0);
        return;
    }
    for (int sig : k_terminal)
        if (g_saved[sig]) ::sigaction(sig, &g_previous[sig], nullptr);
    for_each_ending([](int sig) {
        if (g_saved[sig]) ::sigaction(sig, &g_previous[sig], nullptr);
    });
}

}  // namespace scrfx::os
