#include <gtest/gtest.h>

#include "vt.hpp"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/ioctl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "support/page_text.hpp"
#include "term/front_end.hpp"
#include "term/session.hpp"
#include "term/writer.hpp"

namespace scrfx::term {
namespace {

// Each case runs a session in a child process on a pseudo-terminal and ends it one way; the
// parent reads everything the child sent and looks at the terminal's modes afterwards.
enum class ending { normal, error, interrupt, term, hangup, quit, abort, segv, stop, raised };

struct outcome {
    std::string bytes;
    int status = 0;
    bool echo = false, canonical = false;
    bool stopped_once = false;
};

// A stopping signal must be caught and noted, not end the process: 130 when it was, 3 when not.
int stop_by(int sig) {
    ::raise(sig);
    return session::interrupted() ? 130 : 3;
}

int child(ending how, int raised = 0) {
    int code = 0;
    try {
        session s(STDOUT_FILENO, STDIN_FILENO);
        frame_writer w;
        fd_sink out(STDOUT_FILENO);
        std::array<std::uint8_t, 4000> cells{};
        cells.fill(0x41);
        w.present(page_view(cells), out);
        switch (how) {
        case ending::normal: break;
        case ending::error: throw std::runtime_error("script error");
        case ending::interrupt: code = stop_by(SIGINT); break;
        case ending::term: code = stop_by(SIGTERM); break;
        case ending::hangup: code = stop_by(SIGHUP); break;
        case ending::quit: code = stop_by(SIGQUIT); break;
        case ending::abort: std::abort();
        case ending::segv: ::raise(SIGSEGV); break;
        case ending::raised: ::raise(raised); break;
        case ending::stop:
            ::raise(SIGTSTP);
            // Back after SIGCONT: the picture must be sent again.
            if (session::take_repaint()) {
                w.invalidate();
                (void)!::write(STDOUT_FILENO, "<repaint>", 9);
            }
            break;
        }
    } catch (const std::exception&) {
        code = 1;
    }
    (void)!::write(STDOUT_FILENO, "<end>", 5);
    return code;
}

// Reads what is left on the master once the child has ended. A poll can miss bytes the kernel
// has not yet handed from the child's side to the master's, however late it gets to that; a read
// waits for the handing over, and non-blocking it then returns what there is.
void drain(int master, std::string& bytes) {
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    char buf[8192];
    for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<std::size_t>(n));
}

// Runs body in a child process whose standard input and output are an 80x25 pseudo-terminal;
// with `signal` set, sends it to the child once the child has sent its first bytes.
// With `keys`, also types a key every 50 ms from then on.
outcome run_in_pty(const std::function<int()>& body, int signal = 0, bool keys = false) {
    int master = -1, slave = -1;
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(master);
        // A process group of its own, whose parent is in the same session: a stop really stops.
        ::setpgid(0, 0);
        ::dup2(slave, STDIN_FILENO);
        ::dup2(slave, STDOUT_FILENO);
        ::close(slave);
        const rlimit no_core{0, 0};  // the signals that dump core leave none behind
        ::setrlimit(RLIMIT_CORE, &no_core);
        ::_exit(body());
    }
    outcome o;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool done = false;
    auto next_key = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
        if (keys && !o.bytes.empty() && !done && std::chrono::steady_clock::now() >= next_key) {
            (void)!::write(master, "x", 1);
            next_key += std::chrono::milliseconds(50);
        }
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
            char buf[8192];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) o.bytes.append(buf, static_cast<std::size_t>(n));
            if (signal && !o.bytes.empty()) {
                ::kill(pid, signal);
                signal = 0;
            }
            continue;
        }
        if (done) break;  // exited and nothing more to read
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG | WUNTRACED);
        if (r == pid && WIFSTOPPED(status)) {
            o.stopped_once = true;
            ::kill(pid, SIGCONT);
        } else if (r == pid) {
            o.status = status;
            done = true;
        }
    }
    if (!done) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ADD_FAILURE() << "the child did not end";
    }
    drain(master, o.bytes);
    termios t{};
    ::tcgetattr(slave, &t);
    o.echo = (t.c_lflag & ECHO) != 0;
    o.canonical = (t.c_lflag & ICANON) != 0;
    ::close(master);
    ::close(slave);
    return o;
}

std::size_t count(const std::string& s, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t k = s.find(what); k != std::string::npos; k = s.find(what, k + 1)) ++n;
    return n;
}

const std::string setup = setup_sequence;
const std::string restore = restore_sequence;

TEST(Session, EveryEndingGivesTheTerminalBack) {
    struct {
        const char* name;
        ending how;
        int exit_code;  // -1: ended by the signal below
        int signal;
        const char* tail;  // what the child sends after the restore
    } const cases[] = {
        {"normal end", ending::normal, 0, 0, "<end>"},
        {"script error", ending::error, 1, 0, "<end>"},
        {"Ctrl-C", ending::interrupt, 130, 0, "<end>"},
        // Asked to stop, not killed: the script's printed lines still go out after the restore.
        {"SIGTERM", ending::term, 130, 0, "<end>"},
        {"SIGHUP", ending::hangup, 130, 0, "<end>"},
        {"SIGQUIT", ending::quit, 130, 0, "<end>"},
        {"abort", ending::abort, -1, SIGABRT, ""},
        {"SIGSEGV", ending::segv, -1, SIGSEGV, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const outcome o = run_in_pty([&] { return child(c.how); });
        EXPECT_EQ(o.bytes.rfind(setup, 0), 0u) << "starts by taking the terminal";
        EXPECT_EQ(count(o.bytes, restore), 1u);
        const std::size_t frame = o.bytes.find("AAAA");
        ASSERT_NE(frame, std::string::npos);
        EXPECT_GT(o.bytes.find(restore), frame);
        EXPECT_EQ(o.bytes.substr(o.bytes.find(restore) + restore.size()), c.tail);
        EXPECT_TRUE(o.echo);
        EXPECT_TRUE(o.canonical);
        if (c.exit_code >= 0) {
            ASSERT_TRUE(WIFEXITED(o.status));
            EXPECT_EQ(WEXITSTATUS(o.status), c.exit_code);
        } else {
            ASSERT_TRUE(WIFSIGNALED(o.status));
            EXPECT_EQ(WTERMSIG(o.status), c.signal);
        }
    }
}

// Every other signal whose default ends the process gives the terminal back first and then ends
// it, so the exit status names the signal; the two that only report a failed write are ignored,
// and the write fails instead.
TEST(Session, EverySignalThatEndsTheProcessGivesTheTerminalBackFirst) {
    const int ending_signals[] = {SIGUSR1,   SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGTRAP,  SIGSYS,
                                  SIGSTKFLT, SIGPWR,  SIGIO,   SIGBUS,  SIGFPE,    SIGILL,  SIGRTMIN, SIGRTMAX};
    for (const int sig : ending_signals) {
        SCOPED_TRACE(::strsignal(sig));
        const outcome o = run_in_pty([&] { return child(ending::raised, sig); });
        EXPECT_EQ(count(o.bytes, restore), 1u);
        EXPECT_EQ(o.bytes.substr(o.bytes.find(restore) + restore.size()), "") << "went on after the signal";
        EXPECT_TRUE(o.echo);
        EXPECT_TRUE(o.canonical);
        ASSERT_TRUE(WIFSIGNALED(o.status));
        EXPECT_EQ(WTERMSIG(o.status), sig);
    }
    for (const int sig : {SIGPIPE, SIGXFSZ}) {
        SCOPED_TRACE(::strsignal(sig));
        const outcome o = run_in_pty([&] { return child(ending::raised, sig); });
        EXPECT_EQ(o.bytes.substr(o.bytes.find(restore) + restore.size()), "<end>");
        ASSERT_TRUE(WIFEXITED(o.status));
        EXPECT_EQ(WEXITSTATUS(o.status), 0);
    }
}

TEST(Session, StopGivesTheTerminalBackAndContinueTakesItAgain) {
    const outcome o = run_in_pty([] { return child(ending::stop); });
    EXPECT_TRUE(o.stopped_once);
    const std::string want_order[] = {setup, "AAAA", restore, setup, "<repaint>", restore, "<end>"};
    std::size_t at = 0;
    for (const auto& part : want_order) {
        const std::size_t k = o.bytes.find(part, at);
        ASSERT_NE(k, std::string::npos) << "missing, in order: " << testing::PrintToString(part);
        at = k + part.size();
    }
    EXPECT_TRUE(o.echo);
    EXPECT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0);
}

// Ctrl-S holds up the restore; a second signal then must give the terminal back itself before
// the program ends, not take the restore in progress for a finished one.
TEST(Session, ASecondSignalDuringAStalledRestoreStillRestores) {
    int master = -1, slave = -1;
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(master);
        ::setpgid(0, 0);
        ::dup2(slave, STDIN_FILENO);
        ::dup2(slave, STDOUT_FILENO);
        ::close(slave);
        session s(STDOUT_FILENO, STDIN_FILENO);
        (void)!::write(STDOUT_FILENO, "<ready>", 7);
        char key;
        (void)!::read(STDIN_FILENO, &key, 1);  // comes after the Ctrl-S, so output is stopped now
        session::restore();
        ::_exit(0);
    }
    std::string bytes;
    const auto read_for = [&](std::chrono::milliseconds d) {
        const auto until = std::chrono::steady_clock::now() + d;
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0 && (p.revents & POLLIN)) {
                char buf[4096];
                const ssize_t n = ::read(master, buf, sizeof buf);
                if (n > 0) bytes.append(buf, static_cast<std::size_t>(n));
            }
        }
    };
    for (int k = 0; k < 500 && bytes.find("<ready>") == std::string::npos; ++k) read_for(std::chrono::milliseconds(10));
    ASSERT_NE(bytes.find("<ready>"), std::string::npos);
    (void)!::write(master, "\x13x", 2);  // Ctrl-S, then the key
    read_for(std::chrono::milliseconds(200));
    ::kill(pid, SIGTERM);  // the first asks to stop; the restore goes on waiting
    read_for(std::chrono::milliseconds(100));
    ::kill(pid, SIGTERM);  // the second ends the program
    read_for(std::chrono::milliseconds(200));
    (void)!::write(master, "\x11", 1);  // Ctrl-Q: output flows again
    int status = 0;
    for (int k = 0; k < 500 && ::waitpid(pid, &status, WNOHANG) == 0; ++k) read_for(std::chrono::milliseconds(10));
    read_for(std::chrono::milliseconds(50));
    drain(master, bytes);
    termios t{};
    ::tcgetattr(slave, &t);
    ::close(master);
    ::close(slave);
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        FAIL() << "the child did not end";
    }
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_NE(bytes.find(restore, bytes.find("<ready>")), std::string::npos) << "the restore never went out";
    EXPECT_TRUE(t.c_lflag & ECHO);
    EXPECT_TRUE(t.c_lflag & ICANON);
}

TEST(Session, LiveViewNeedsARealTerminalOfAnySize) {
    int master = -1, slave = -1;
    winsize ws{};
    ws.ws_row = 24;
    ws.ws_col = 132;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    const char* term_was = std::getenv("TERM");
    const std::string saved_term = term_was ? term_was : "";
    ::setenv("TERM", "xterm-256color", 1);
    terminal_size size;
    // Smaller than the page: the view shows its top-left part and says so.
    EXPECT_EQ(check_live(slave, &size), std::nullopt);
    EXPECT_EQ(size.rows, 24);
    EXPECT_EQ(size.cols, 132);
    EXPECT_EQ(clipped_note(size), "80×25 screen in a 132×24 window: its top-left part");
    EXPECT_EQ(clipped_note(size, false), "80x25 screen in a 132x24 window: its top-left part");
    ws.ws_row = 25;
    ws.ws_col = 80;
    ::ioctl(master, TIOCSWINSZ, &ws);
    EXPECT_EQ(check_live(slave), std::nullopt);
    ::setenv("TERM", "dumb", 1);
    EXPECT_EQ(check_live(slave), live_refusal::dumb_terminal);
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    EXPECT_EQ(check_live(pipe_fds[1]), live_refusal::not_a_terminal);
    for (int fd : {master, slave, pipe_fds[0], pipe_fds[1]}) ::close(fd);
    if (term_was) ::setenv("TERM", saved_term.c_str(), 1);
    else ::unsetenv("TERM");
}

TEST(FrontEnd, TheHoldHintSaysHowTheScreenEnds) {
    using ms = std::chrono::milliseconds;
    struct {
        run_end how;
        bool keys;
        std::optional<ms> hold;
        const char* want;
    } const cases[] = {
        {run_end::completed, true, std::nullopt, "any key ends"},
        {run_end::completed, true, ms(60000), "any key ends, or 60 s"},
        {run_end::completed, false, ms(2500), "ends in 2.5 s"},
        {run_end::completed, false, ms(40), "ends in 0.1 s"},
        {run_end::error, true, std::nullopt, "stopped at an error, told after this screen; any key ends"},
        {run_end::error, false, ms(1000), "stopped at an error, told after this screen; ends in 1 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        const std::string hint = front_end::hold_hint(c.how, c.keys, c.hold);
        EXPECT_EQ(hint, c.want);
        EXPECT_LE(hint.size(), std::size_t{SCRFX_PAGE_COLS}) << "fits under the picture";
    }
}

TEST(Session, ATitleCannotCarryControlCharacters) {
    EXPECT_TRUE(takes_title("xterm-256color"));
    EXPECT_TRUE(takes_title("screen"));
    EXPECT_FALSE(takes_title("linux"));
    EXPECT_FALSE(takes_title("dumb"));
    EXPECT_FALSE(takes_title(""));
    EXPECT_FALSE(takes_title(nullptr));
    const outcome o = run_in_pty([] {
        ::setenv("TERM", "xterm-256color", 1);
        session s(STDOUT_FILENO, STDIN_FILENO);
        s.set_title(
            "a\x1b]0;evil\x07"
            "b\xC2\x9C"
            "c \xE2\x80\x94 d");
        return 0;
    });
    EXPECT_NE(o.bytes.find("\x1b]2;a?]0;evil?b?c \xE2\x80\x94 d\x1b\\"), std::string::npos);
    // Pushed after taking the terminal, emptied and popped before giving it back.
    const std::size_t saved = o.bytes.find(title_save_sequence);
    const std::size_t set = o.bytes.find("\x1b]2;a");
    const std::size_t restored = o.bytes.find(title_restore_sequence);
    EXPECT_LT(saved, set);
    EXPECT_LT(set, restored);
    EXPECT_NE(restored, std::string::npos);
}

TEST(FrontEnd, ShowsEachCallAndLeavesTheTerminalAsItWas) {
    const outcome o = run_in_pty([] {
        test::rig r;
        live_options opts;
        opts.no_wait = true;
        front_end view(r.screen, opts, STDOUT_FILENO, STDIN_FILENO);
        r.call("PRNT", {test::num(5), test::num(10), test::str("Hello \xC9\xCD\xBB"), test::num(0x1F)});
        view.finish();
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0);
    const std::size_t restored = o.bytes.rfind(restore);
    ASSERT_NE(restored, std::string::npos);
    EXPECT_EQ(restored + restore.size(), o.bytes.size());
    test::vt term;
    term.feed(o.bytes.substr(0, restored));
    std::string shown;
    for (int c = 10; c < 19; ++c) shown += term.at(5, c).glyph;
    EXPECT_EQ(shown, "Hello ╔═╗");
    EXPECT_EQ(term.at(5, 10).fg, 97);
    EXPECT_EQ(term.at(5, 10).bg, 44);
    EXPECT_TRUE(o.echo && o.canonical);
}

TEST(FrontEnd, CtrlCStopsAnAnimationAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    const outcome o = run_in_pty(
        [] {
            test::rig r;
            r.screen.set_step_ns(1'000'000);
            front_end view(r.screen, {}, STDOUT_FILENO, STDIN_FILENO);
            // A pause of 100 seconds, as a long animation would make.
            r.screen.begin_call();
            r.screen.pause(100'000);
            r.screen.end_call();
            if (!view.interrupted()) return 3;
            view.finish();  // no key wait after Ctrl-C
            return 130;
        },
        SIGINT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_TRUE(WIFEXITED(o.status));
    EXPECT_EQ(WEXITSTATUS(o.status), 130);
    EXPECT_EQ(count(o.bytes, restore), 1u);
    EXPECT_TRUE(o.echo && o.canonical);
}

TEST(FrontEnd, AKeyEndsTheHold) {
    const auto start = std::chrono::steady_clock::now();
    const outcome o = run_in_pty(
        [] {
            test::rig r;
            live_options opts;
            opts.hold = std::chrono::seconds(30);
            front_end view(r.screen, opts, STDOUT_FILENO, STDIN_FILENO);
            view.finish();
            return 0;
        },
        0, true);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0);
    EXPECT_EQ(count(o.bytes, restore), 1u);
}

TEST(FrontEnd, AWindowSmallerThanThePageShowsItsTopLeftPartWithANote) {
    const outcome o = run_in_pty([] {
        test::rig r;
        live_options opts;
        opts.no_wait = true;
        front_end view(r.screen, opts, STDOUT_FILENO, STDIN_FILENO);
        auto resize = [](unsigned short rows, unsigned short cols) {
            winsize ws{};
            ws.ws_row = rows;
            ws.ws_col = cols;
            ::ioctl(STDOUT_FILENO, TIOCSWINSZ, &ws);
            ::raise(SIGWINCH);
        };
        resize(20, 70);
        r.call("PRNT", {test::num(3), test::num(3), test::str("in the corner"), test::num(0x1F)});
        r.call("PRNT", {test::num(3), test::num(66), test::str("cut off"), test::num(0x1F)});
        r.call("PRNT", {test::num(22), test::num(3), test::str("below"), test::num(0x1F)});
        resize(30, 100);
        r.call("PRNT", {test::num(4), test::num(3), test::str("shown"), test::num(0x1F)});
        view.finish();
        return 0;
    });
    const std::size_t note = o.bytes.find("80×25 screen in a 70×20 window: its top-left part");
    ASSERT_NE(note, std::string::npos);
    const std::size_t repaint = o.bytes.find("\x1b[2J", note);
    ASSERT_NE(repaint, std::string::npos);
    // No row wraps and none lands on another: the picture is cut at the window's edges, and
    // the note, in reverse, is the window's last row.
    test::vt small(20, 70);
    small.feed(o.bytes.substr(0, repaint));
    const auto row_text = [](test::vt& t, int row, int from, int n) {
        std::string out;
        for (int c = from; c < from + n; ++c) out += t.at(row, c).glyph;
        return out;
    };
    EXPECT_EQ(row_text(small, 3, 3, 13), "in the corner");
    EXPECT_EQ(row_text(small, 3, 66, 4), "cut ");
    EXPECT_EQ(small.text().find("below"), std::string::npos);
    EXPECT_EQ(row_text(small, 19, 0, 13), "80×25 screen ");
    EXPECT_TRUE(small.at(19, 0).reverse);
    EXPECT_EQ(small.text().find("off"), std::string::npos);
    // Centred in 100x30: the page's row 4, column 3 is the terminal's row 7, column 14 (6 and
    // 13 from 0), whichever blanks the repaint could leave to its clear.
    test::vt big(30, 100);
    big.feed(o.bytes.substr(repaint));
    EXPECT_EQ(row_text(big, 6, 13, 5), "shown");
    EXPECT_EQ(row_text(big, 5, 13, 6), "in the");
    EXPECT_EQ(row_text(big, 24, 13, 5), "below");
    EXPECT_EQ(big.text().find("window"), std::string::npos);
}

TEST(FrontEnd, AWindowShortOfThePageInEitherDirectionIsClipped) {
    const struct {
        unsigned short rows, cols;
        bool clipped;
    } cases[] = {{30, 79, true}, {24, 100, true}, {25, 80, false}, {30, 100, false}};
    for (const auto& c : cases) {
        const outcome o = run_in_pty([&c] {
            winsize ws{};
            ws.ws_row = c.rows;
            ws.ws_col = c.cols;
            ::ioctl(STDOUT_FILENO, TIOCSWINSZ, &ws);
            test::rig r;
            live_options opts;
            opts.no_wait = true;
            front_end view(r.screen, opts, STDOUT_FILENO, STDIN_FILENO);
            r.call("PRNT", {test::num(0), test::num(0), test::str("top left"), test::num(0x1F)});
            view.finish();
            return 0;
        });
        const std::string note =
            "80×25 screen in a " + std::to_string(c.cols) + "×" + std::to_string(c.rows) + " window";
        EXPECT_EQ(o.bytes.find(note) != std::string::npos, c.clipped) << c.cols << "x" << c.rows;
        // Clipped, the page's corner is the window's; otherwise the page is centred.
        test::vt t(c.rows, c.cols);
        t.feed(o.bytes);
        const int top = c.clipped ? 0 : (c.rows - 25) / 2, left = c.clipped ? 0 : (c.cols - 80) / 2;
        EXPECT_EQ(t.at(top, left).glyph, "t") << c.cols << "x" << c.rows;
    }
}

}  // namespace
}  // namespace scrfx::term
