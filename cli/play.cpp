// scrfx play: a --frames recording in the terminal, through the live view's session and writer,
// at the recording's paced time (counting steps times --step-ns) scaled by the chosen speed.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

#include <scrfx/scrfx.h>

#include "commands.hpp"
#include "frames_file.hpp"
#include "os/signals.hpp"
#include "pc/frame_clock.hpp"
#include "pc/frames.hpp"
#include "pictures.hpp"
#include "play_keys.hpp"
#include "term/colour.hpp"
#include "term/session.hpp"
#include "term/terminfo.hpp"
#include "term/writer.hpp"

namespace scrfx::cli {

namespace {

using clock = std::chrono::steady_clock;

void report(const std::string& message) { std::fprintf(stderr, "scrfx: %s\n", message.c_str()); }

// The speeds + and - step through: 1/64 to 64 times the recording's pace.
constexpr int min_speed_shift = -6;
constexpr int max_speed_shift = 6;

class player {
public:
    player(const options& o, frames_file& frames, const std::vector<std::uint32_t>& steps, std::string name, int keys)
        : frames_(frames),
          steps_(steps),
          name_(std::move(name)),
          session_(STDOUT_FILENO, keys),
          caps_(term::caps_from_environment()),
          writer_(term::terminal_colours(o.blink ? term::bit7::blink : term::bit7::bright_background, caps_.colours),
                  caps_),
          out_(STDOUT_FILENO),
          display_(pc::display_for_mode(o.mode.value_or(3))) {
        // Each pause starts when the ones before it have taken their steps, in the paced time of
        // every other watcher.
        pc::frame_clock paced(gif_step_ns(o));
        starts_.reserve(steps_.size() + 1);
        for (const std::uint32_t n : steps_) {
            starts_.push_back(paced.now());
            paced.pause(n);
        }
        starts_.push_back(paced.now());
        writer_.set_display(display_);
        fit();
        go_to(0, true);
    }

    // Why playing stopped other than by a key or a signal (the recording could not be read).
    const std::optional<std::string>& error() const noexcept { return error_; }

    // Plays until q, Ctrl-C or a signal, or until the terminal is gone.
    void run() {
        while (!term::session::interrupted() && !error_) {
            if (term::session::take_repaint()) {
                fit();
                show();
            }
            if (playing_) advance();
            pollfd p{session_.in_fd(), POLLIN, 0};
            // A frame's worth of waiting while playing, as the live view's frames come.
            const int r = ::poll(&p, 1, playing_ ? 16 : -1);
            if (r < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (r == 0) continue;
            if (p.revents & (POLLHUP | POLLERR | POLLNVAL) && !(p.revents & POLLIN)) return;
            char buf[64];
            const ssize_t n = ::read(session_.in_fd(), buf, sizeof buf);
            if (n <= 0) {
                if (n < 0 && errno == EINTR) continue;
                return;  // the terminal is gone
            }
            for (const play_key k : parse_play_keys({buf, static_cast<std::size_t>(n)}))
                if (!press(k)) return;
        }
    }

private:
    std::uint64_t paced_now() const {
        const auto wall = std::chrono::duration_cast<std::chrono::nanoseconds>(clock::now() - base_wall_).count();
        const double scaled = static_cast<double>(wall) * speed();
        const double at = static_cast<double>(base_paced_) + scaled;
        return at >= static_cast<double>(starts_.back()) ? starts_.back() : static_cast<std::uint64_t>(at);
    }
    double speed() const { return speed_shift_ >= 0 ? double(1 << speed_shift_) : 1.0 / double(1 << -speed_shift_); }

    void advance() {
        const std::uint64_t now = paced_now();
        // The last pause whose wait has begun; past the end, the last one, held.
        const auto it = std::upper_bound(starts_.begin(), starts_.end() - 1, now);
        const std::size_t at = static_cast<std::size_t>(it - starts_.begin()) - 1;
        if (now >= starts_.back()) {
            playing_ = false;
            ended_ = true;
        }
        if (at != index_ || ended_) go_to(at, false);
    }

    void restart_clock() {
        base_wall_ = clock::now();
        base_paced_ = starts_[index_];
    }

    // false: quit.
    bool press(play_key k) {
        const std::size_t last = steps_.size() - 1;
        switch (k) {
        case play_key::quit: return false;
        case play_key::pause:
            if (playing_) {
                playing_ = false;
            } else {
                if (ended_) index_ = 0;
                ended_ = false;
                playing_ = true;
                restart_clock();
            }
            go_to(index_, false);
            break;
        case play_key::next:
            if (!playing_ && index_ < last) go_to(index_ + 1, false);
            break;
        case play_key::previous:
            if (!playing_ && index_ > 0) go_to(index_ - 1, false);
            break;
        case play_key::faster:
        case play_key::slower:
            if (playing_) {
                base_paced_ = paced_now();
                base_wall_ = clock::now();
            }
            speed_shift_ =
                std::clamp(speed_shift_ + (k == play_key::faster ? 1 : -1), min_speed_shift, max_speed_shift);
            go_to(index_, false);
            break;
        case play_key::first:
        case play_key::last:
            ended_ = false;
            go_to(k == play_key::first ? 0 : last, false);
            if (playing_) restart_clock();
            break;
        case play_key::other: break;
        }
        return true;
    }

    void go_to(std::size_t index, bool starting) {
        index_ = index;
        if (starting) {
            playing_ = true;
            restart_clock();
        }
        show();
    }

    std::string status() const {
        std::string s = "pause " + std::to_string(index_ + 1) + " of " + std::to_string(steps_.size()) + ", " +
                        std::to_string(steps_[index_]) + " steps, speed ";
        s += speed_shift_ >= 0 ? std::to_string(1 << speed_shift_) : "1/" + std::to_string(1 << -speed_shift_);
        s += playing_ ? ", playing" : ended_ ? ", at the end" : ", paused";
        return s;
    }

    void show() {
        // Read when shown: a recording may be far larger than the pauses looked at.
        if (auto err = frames_.seek(index_)) error_ = err;
        else if (!frames_.next(record_)) error_ = frames_.error().value_or("the recording ended early");
        if (error_) return;
        writer_.present(pc::frame_page(record_), out_);
        const std::string s = status();
        session_.set_title("scrfx" + std::string(caps_.utf8 ? " \xE2\x80\x94 " : " - ") + name_ + ": " + s);
        if (line_row_ < 0) return;
        std::string text = note_.empty() ? s : note_ + "; " + s;
        text += caps_.utf8 ? "; space, \xE2\x86\x90 \xE2\x86\x92, + -, Home End, q"
                           : "; space, Left Right, + -, Home End, q";
        if (!caps_.utf8) text = ascii(text);
        text = term::first_columns(text, line_cols_);
        // Cleared to the end of the line, so a shorter status leaves nothing of a longer one.
        out_.write("\x1b[0m\x1b[" + std::to_string(line_row_ + 1) + ";" + std::to_string(line_col_ + 1) + "H" +
                   (note_.empty() ? "" : "\x1b[7m") + text + "\x1b[0m\x1b[K");
        writer_.forget_pen();
    }

    static std::string ascii(const std::string& s) {
        std::string out;
        for (std::size_t k = 0; k < s.size(); ++k) {
            const auto b = static_cast<unsigned char>(s[k]);
            if (b < 0x80) out += s[k];
            else if ((b & 0xC0) == 0xC0) out += '?';
        }
        return out;
    }

    // As the live view places its picture.
    void fit() {
        const term::terminal_size size =
            term::query_size(STDOUT_FILENO).value_or(term::terminal_size{SCRFX_PAGE_ROWS, SCRFX_PAGE_COLS});
        writer_.invalidate();
        out_.write("\x1b[0m\x1b[2J");
        writer_.forget_pen();
        const term::placement p = term::place_page(size.rows, size.cols);
        writer_.place(p);
        note_ = p.clipped ? term::clipped_note(size, caps_.utf8) : std::string();
        line_row_ = p.line_row;
        line_col_ = p.left;
        line_cols_ = p.line_cols;
    }

    frames_file& frames_;
    const std::vector<std::uint32_t>& steps_;
    pc::frame_record record_{};
    std::optional<std::string> error_;
    std::string name_;
    term::session session_;
    term::terminal_caps caps_;
    term::frame_writer writer_;
    term::fd_sink out_;
    pc::display display_;
    std::vector<std::uint64_t> starts_;  // paced start of each pause, then the end
    std::size_t index_ = 0;
    bool playing_ = false;
    bool ended_ = false;
    int speed_shift_ = 0;
    clock::time_point base_wall_;
    std::uint64_t base_paced_ = 0;
    std::string note_;
    int line_row_ = -1;  // the status line under the picture, if there is room for one
    int line_col_ = 0;
    int line_cols_ = SCRFX_PAGE_COLS;
};

}  // namespace

int play_command(const options& o) {
    const std::string& path = o.operands.at(0);
    // A FIFO named as the recording blocks in open(); a stop must end it.
    const os::signal_scope signals;
    // Read through once before the terminal is taken: a damaged recording is told plainly.
    auto opened = frames_file::open(path);
    if (auto* err = std::get_if<std::string>(&opened)) {
        report(*err);
        return os::stop_requested() ? os::stop_exit_status() : exit_failure;
    }
    frames_file& frames = std::get<frames_file>(opened);
    std::vector<std::uint32_t> steps;
    steps.reserve(static_cast<std::size_t>(frames.count()));
    const auto err = frames.for_each([&](std::uint64_t, const pc::frame_record& rec) {
        steps.push_back(pc::frame_steps(rec));
        return true;
    });
    if (err || steps.empty()) {
        report(err.value_or("cannot read frames from " + path));
        return exit_failure;
    }
    if (const auto refusal = term::check_live(STDOUT_FILENO)) {
        report(*refusal == term::live_refusal::not_a_terminal
                   ? "play needs a terminal to play in, and standard output is not one"
                   : "play cannot draw on a terminal of type 'dumb', nor without TERM");
        return exit_usage;
    }
    // Keys from the user's terminal, as the live view reads them, when standard input is not it.
    int keys = STDIN_FILENO;
    int tty = -1;
    if (!::isatty(keys)) {
        tty = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
        if (tty < 0) {
            report("play needs a terminal to read its keys from, and there is none");
            return exit_usage;
        }
        keys = tty;
    }
    std::optional<std::string> failed;
    {
        player p(o, frames, steps, path, keys);
        p.run();
        failed = p.error();
    }
    if (tty >= 0) ::close(tty);
    if (os::stop_requested()) return os::stop_exit_status();
    if (failed) {
        report(*failed);
        return exit_failure;
    }
    return exit_ok;
}

}  // namespace scrfx::cli
