// The terminal while the live view owns it: alternate screen, hidden cursor, no echo, and one
// idempotent, async-signal-safe restore routine for every way the program can end or stop.
#pragma once

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "os/signals.hpp"

namespace scrfx::term {

struct terminal_size {
    int rows = 0;
    int cols = 0;
};

// The window size of a terminal, or nothing when the terminal does not say.
std::optional<terminal_size> query_size(int fd) noexcept;

// Why the live view cannot run on a terminal; nothing when it can. Not a terminal or
// TERM=dumb: the caller falls back to plain text. A window smaller than the page is no reason:
// the view shows the part that fits.
enum class live_refusal { not_a_terminal, dumb_terminal };
std::optional<live_refusal> check_live(int out_fd, terminal_size* size = nullptr) noexcept;

// The line under a picture cut to a window smaller than the page; "x" for "×" where the
// terminal is not UTF-8.
std::string clipped_note(terminal_size have, bool utf8 = true);

// The byte sequences the session sends, exposed for tests.
inline constexpr char setup_sequence[] = "\x1b[?1049h\x1b[?25l\x1b[?7l";
inline constexpr char restore_sequence[] = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";
// Around them where the terminal takes a title: the title pushed on xterm's title stack after the
// setup, and before the restore emptied (for a terminal without the stack) and popped.
inline constexpr char title_save_sequence[] = "\x1b[22;2t";
inline constexpr char title_restore_sequence[] = "\x1b]2;\x1b\\\x1b[23;2t";

// Whether a terminal of type `term` (TERM) shows a title set with OSC 2 rather than printing the
// sequence's text: not the Linux console, nor a dumb terminal.
bool takes_title(const char* term) noexcept;

// Only one session exists at a time: signal handlers reach it through process-wide state.
class session {
public:
    // The signals while it lasts are os::signal_scope's (one is opened here if the caller has
    // none), with the terminal given back before any of them ends or stops the process.
    session(int out_fd, int in_fd);
    ~session();
    session(const session&) = delete;
    session& operator=(const session&) = delete;

    // Resets colours, shows the cursor, leaves the alternate screen and restores the terminal
    // modes; does nothing the second time. Safe to call from a signal handler.
    static void restore() noexcept;

    // Raised by Ctrl-C (SIGINT), SIGTERM, SIGHUP or SIGQUIT (os::stop_flag). Handing it to the
    // adapter stops pacing at once; the caller ends the script after the call in progress. A
    // second one ends the program at once.
    static const volatile std::sig_atomic_t* interrupt_flag() noexcept;
    static bool interrupted() noexcept;
    // True once after a resume (SIGCONT) or a resize: the picture must be sent again in full.
    static bool take_repaint() noexcept;

    // Waits until a key is pressed, `hold` has passed (nothing: no limit) or Ctrl-C; calls
    // repaint whenever the picture must be sent again meanwhile. Keys pressed before the call
    // do not count. Without a terminal to read keys from, only `hold` is waited for.
    void wait(std::optional<std::chrono::milliseconds> hold, const std::function<void()>& repaint);

    // True when wait() can see a key: the input is a terminal.
    static bool reads_keys() noexcept;
    // Sets the window title while the session lasts, where the terminal takes one; control
    // characters in `text` are shown as '?'.
    void set_title(std::string_view text);

    int out_fd() const noexcept { return out_fd_; }
    int in_fd() const noexcept { return in_fd_; }

private:
    os::signal_scope signals_;
    int out_fd_;
    int in_fd_;
};

}  // namespace scrfx::term
