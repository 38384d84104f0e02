#include "term/session.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <scrfx/scrfx.h>

#include "term/writer.hpp"

namespace scrfx::term {

std::optional<terminal_size> query_size(int fd) noexcept {
    winsize ws{};
    if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return std::nullopt;
    return terminal_size{ws.ws_row, ws.ws_col};
}

std::optional<live_refusal> check_live(int out_fd, terminal_size* size) noexcept {
    if (!::isatty(out_fd)) return live_refusal::not_a_terminal;
    const char* term = std::getenv("TERM");
    if (!term || !*term || std::strcmp(term, "dumb") == 0) return live_refusal::dumb_terminal;
    if (const std::optional<terminal_size> s = query_size(out_fd); size && s) *size = *s;
    return std::nullopt;
}

std::string clipped_note(terminal_size have, bool utf8) {
    const std::string times = utf8 ? "\xC3\x97" : "x";
    return std::to_string(SCRFX_PAGE_COLS) + times + std::to_string(SCRFX_PAGE_ROWS) + " screen in a " +
           std::to_string(have.cols) + times + std::to_string(have.rows) + " window: its top-left part";
}

namespace {

// Process-wide state of the one session, for the signal handlers. Only async-signal-safe work
// touches it from a handler: write(2), tcsetattr(3), sigaction(2), raise(3).
volatile std::sig_atomic_t g_owned = 0;      // the terminal is in the live view's modes
volatile std::sig_atomic_t g_taken = 0;      // how often it was taken, to see a take meanwhile
volatile std::sig_atomic_t g_suspended = 0;  // given back for a stop (Ctrl-Z)
volatile std::sig_atomic_t g_interrupt = 0;
volatile std::sig_atomic_t g_repaint = 0;
void (*g_interrupt_hook)() noexcept = nullptr;
bool g_open = false;
int g_out = -1;
int g_in = -1;
bool g_have_modes = false;
bool g_titles = false;  // the terminal takes a title
termios g_saved{};
termios g_live{};

// SIGTERM, SIGHUP and SIGQUIT ask the program to stop, as Ctrl-C does, so the script's printed
// lines are not lost.
constexpr int k_stopping[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int k_fatal[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int k_handled[] = {SIGINT,  SIGTSTP, SIGCONT, SIGWINCH, SIGTERM, SIGHUP,
                             SIGQUIT, SIGSEGV, SIGBUS,  SIGFPE,   SIGILL,  SIGABRT};
struct sigaction g_previous[std::size(k_handled)];

void take_terminal() noexcept {
    if (g_have_modes) ::tcsetattr(g_in, TCSANOW, &g_live);
    write_all(g_out, {setup_sequence, sizeof setup_sequence - 1});
    if (g_titles) write_all(g_out, {title_save_sequence, sizeof title_save_sequence - 1});
    g_taken = g_taken + 1;
    g_owned = 1;
}

// The terminal counts as owned until it is really back: a signal that comes while a slow or
// stopped (Ctrl-S) terminal holds up the restore does it all again before the program ends.
// The modes go first, as they cannot block and the bytes can.
void give_back_terminal() noexcept {
    while (g_owned) {
        const std::sig_atomic_t taken = g_taken;
        if (g_have_modes) ::tcsetattr(g_in, TCSANOW, &g_saved);
        if (g_titles) write_all(g_out, {title_restore_sequence, sizeof title_restore_sequence - 1});
        write_all(g_out, {restore_sequence, sizeof restore_sequence - 1});
        // Taken again meanwhile (a stop and a continue inside the write): give it back again.
        if (taken == g_taken) g_owned = 0;
    }
}

void set_handler(int sig, void (*fn)(int), int flags) noexcept {
    struct sigaction sa {};
    sa.sa_handler = fn;
    sa.sa_flags = flags;  // no SA_RESTART: a key wait must see the signal
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
}

void on_fatal(int sig) {
    const int saved_errno = errno;
    give_back_terminal();
    // The handler was installed with SA_RESETHAND and SA_NODEFER: this raise takes the default
    // action (end, or core dump) with the terminal already usable again.
    ::raise(sig);
    errno = saved_errno;
}

void on_interrupt(int sig) {
    if (g_interrupt) {
        // A second Ctrl-C: the script did not stop in time, so stop the program.
        give_back_terminal();
        set_handler(sig, SIG_DFL, 0);
        ::raise(sig);
        return;
    }
    g_interrupt = 1;
    if (g_interrupt_hook) g_interrupt_hook();
}

void on_stop(int) {
    const int saved_errno = errno;
    // Already given back (the view is ending): a continue must not take it again.
    const bool owned = g_owned != 0;
    give_back_terminal();
    g_suspended = owned;
    set_handler(SIGTSTP, SIG_DFL, 0);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    ::raise(SIGTSTP);  // stops here until SIGCONT
    // Continued: SIGCONT's handler has normally taken the terminal back already. A stop that
    // the system discarded (an orphaned process group) lands here without one.
    if (g_suspended) {
        g_suspended = 0;
        take_terminal();
        g_repaint = 1;
    }
    set_handler(SIGTSTP, &on_stop, 0);
    errno = saved_errno;
}

void on_continue(int) {
    const int saved_errno = errno;
    if (g_suspended) {
        g_suspended = 0;
        take_terminal();
        g_repaint = 1;
    }
    errno = saved_errno;
}

void on_resize(int) { g_repaint = 1; }

void install_handlers() noexcept {
    for (std::size_t k = 0; k < std::size(k_handled); ++k) ::sigaction(k_handled[k], nullptr, &g_previous[k]);
    for (int sig : k_stopping) set_handler(sig, &on_interrupt, 0);
    set_handler(SIGTSTP, &on_stop, 0);
    set_handler(SIGCONT, &on_continue, 0);
    set_handler(SIGWINCH, &on_resize, 0);
    for (int sig : k_fatal) set_handler(sig, &on_fatal, SA_RESETHAND | SA_NODEFER);
}

void remove_handlers() noexcept {
    for (std::size_t k = 0; k < std::size(k_handled); ++k) ::sigaction(k_handled[k], &g_previous[k], nullptr);
}

}  // namespace

session::session(int out_fd, int in_fd, void (*also_on_interrupt)() noexcept) : out_fd_(out_fd), in_fd_(in_fd) {
    if (g_open) throw std::logic_error("a terminal session is open already");
    g_open = true;
    g_interrupt_hook = also_on_interrupt;
    g_out = out_fd;
    g_in = in_fd;
    g_interrupt = 0;
    g_repaint = 0;
    g_suspended = 0;
    g_have_modes = ::isatty(in_fd) && ::tcgetattr(in_fd, &g_saved) == 0;
    g_titles = takes_title(std::getenv("TERM"));
    if (g_have_modes) {
        // Keys must not echo into the picture, and one key ends the hold; Ctrl-C and Ctrl-Z
        // keep their signals.
        g_live = g_saved;
        g_live.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        g_live.c_cc[VMIN] = 1;
        g_live.c_cc[VTIME] = 0;
    }
    install_handlers();
    take_terminal();
}

session::~session() {
    restore();
    remove_handlers();
    g_interrupt_hook = nullptr;
    g_open = false;
}

void session::restore() noexcept { give_back_terminal(); }

const volatile std::sig_atomic_t* session::interrupt_flag() noexcept { return &g_interrupt; }

bool takes_title(const char* term) noexcept {
    // The Linux console reads ESC ] as the start of a palette change and prints the rest.
    return term && *term && std::strcmp(term, "dumb") != 0 && std::strncmp(term, "linux", 5) != 0;
}

bool session::reads_keys() noexcept { return g_have_modes; }

void session::set_title(std::string_view text) {
    if (!g_titles) return;
    std::string out = "\x1b]2;";
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        // A file name could hold ESC or BEL and end the sequence early; a C1 control (UTF-8
        // C2 80 to C2 9F) ends it on terminals that take 8-bit controls.
        if (c < 0x20 || c == 0x7F) {
            out += '?';
        } else if (c == 0xC2 && k + 1 < text.size() && static_cast<unsigned char>(text[k + 1]) < 0xA0 &&
                   static_cast<unsigned char>(text[k + 1]) >= 0x80) {
            out += '?';
            ++k;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += "\x1b\\";
    write_all(out_fd_, out);
}

bool session::interrupted() noexcept { return g_interrupt != 0; }

bool session::take_repaint() noexcept {
    if (!g_repaint) return false;
    g_repaint = 0;
    return true;
}

void session::wait(std::optional<std::chrono::milliseconds> hold, const std::function<void()>& repaint) {
    using clock = std::chrono::steady_clock;
    const bool keys = g_have_modes;
    if (!keys && !hold) return;
    if (keys) ::tcflush(in_fd_, TCIFLUSH);
    const auto deadline = hold ? clock::now() + *hold : clock::time_point::max();
    while (!interrupted()) {
        if (take_repaint()) repaint();
        int timeout = -1;
        if (hold) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now());
            if (left.count() <= 0) return;
            timeout = static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), 1 << 30));
        }
        pollfd p{in_fd_, POLLIN, 0};
        const int r = ::poll(&p, keys ? 1 : 0, timeout);
        if (r < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (r == 0) continue;  // the deadline check above ends the wait
        if (p.revents & POLLIN) {
            char buf[64];
            // A key sends several bytes (arrows, function keys): take them all.
            (void)!::read(in_fd_, buf, sizeof buf);
        }
        return;  // a key, or the input is gone
    }
}

}  // namespace scrfx::term
