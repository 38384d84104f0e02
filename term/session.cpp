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

#include "os/signals.hpp"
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
// touches it from a handler: write(2), tcsetattr(3).
volatile std::sig_atomic_t g_owned = 0;      // the terminal is in the live view's modes
volatile std::sig_atomic_t g_taken = 0;      // how often it was taken, to see a take meanwhile
volatile std::sig_atomic_t g_suspended = 0;  // given back for a stop (Ctrl-Z)
volatile std::sig_atomic_t g_repaint = 0;
bool g_open = false;
int g_out = -1;
int g_in = -1;
bool g_have_modes = false;
bool g_titles = false;  // the terminal takes a title
termios g_saved{};
termios g_live{};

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

bool suspend_terminal() noexcept {
    // Already given back (the view is ending): a continue must not take it again.
    const bool owned = g_owned != 0;
    give_back_terminal();
    g_suspended = owned;
    return owned;
}

void resume_terminal() noexcept {
    if (!g_suspended) return;
    g_suspended = 0;
    take_terminal();
    g_repaint = 1;
}

void note_resize() noexcept { g_repaint = 1; }

constexpr os::terminal_hooks k_hooks{&give_back_terminal, &suspend_terminal, &resume_terminal, &note_resize};

}  // namespace

session::session(int out_fd, int in_fd) : out_fd_(out_fd), in_fd_(in_fd) {
    if (g_open) throw std::logic_error("a terminal session is open already");
    g_open = true;
    g_out = out_fd;
    g_in = in_fd;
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
    os::set_terminal_hooks(&k_hooks);
    take_terminal();
}

session::~session() {
    restore();
    os::set_terminal_hooks(nullptr);
    g_open = false;
}

void session::restore() noexcept { give_back_terminal(); }

const volatile std::sig_atomic_t* session::interrupt_flag() noexcept { return os::stop_flag(); }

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

bool session::interrupted() noexcept { return os::stop_requested(); }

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
