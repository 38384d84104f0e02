#include "term/front_end.hpp"

#include <string>

#include <scrfx/scrfx.h>

namespace scrfx::term {

// A resize or a resume between frames is picked up at the next frame: the picture is placed
// again and sent whole.
class front_end::observer final : public pc::observer {
public:
    explicit observer(front_end& f) : f_(f), view_(f.writer_, f.out_) {}
    void on_pause(const pc::adapter& a, std::uint32_t steps) override {
        if (session::take_repaint()) f_.fit();
        if (!f_.too_small_) view_.on_pause(a, steps);
    }
    void on_call_end(const pc::adapter& a) override {
        if (session::take_repaint()) f_.fit();
        if (!f_.too_small_) view_.on_call_end(a);
    }
    bool wants_zero_pauses() const noexcept override { return view_.wants_zero_pauses(); }

private:
    front_end& f_;
    live_view view_;
};

front_end::front_end(pc::adapter& screen, live_options options, int out_fd, int in_fd)
    : screen_(screen),
      options_(options),
      session_(out_fd, in_fd),
      writer_(options.colours, caps_from_environment()),
      out_(out_fd) {
    title_ = options_.name.empty() ? std::string("scrfx") : "scrfx \xE2\x80\x94 " + options_.name;
    fit();
    observer_ = std::make_unique<observer>(*this);
    screen_.set_cancel_flag(session::interrupt_flag());
    screen_.add_observer(observer_.get());
    frame();
}

front_end::~front_end() { finish(); }

void front_end::fit() {
    const terminal_size size = query_size(session_.out_fd()).value_or(terminal_size{SCRFX_PAGE_ROWS, SCRFX_PAGE_COLS});
    writer_.invalidate();
    // Sent again with every new picture: a resume takes the terminal, and its title, afresh.
    session_.set_title(title_);
    hint_row_ = -1;
    too_small_ = size.rows < SCRFX_PAGE_ROWS || size.cols < SCRFX_PAGE_COLS;
    if (too_small_) {
        // Rows past the bottom would all land on the last one: say so instead, until the
        // window is large enough again. The picture runs without line wrap; the notice wraps,
        // or a narrow window would cut off the size it needs.
        const std::string notice =
            "\x1b[0m\x1b[2J\x1b[H\x1b[?7h" + too_small_message(size) + ": enlarge the window\x1b[?7l";
        out_.write(notice);
        return;
    }
    // Centred, as the screen of a PC sits in the middle of its monitor.
    const int top = (size.rows - SCRFX_PAGE_ROWS) / 2;
    const int left = (size.cols - SCRFX_PAGE_COLS) / 2;
    writer_.set_origin(top, left);
    if (top + SCRFX_PAGE_ROWS < size.rows) hint_row_ = top + SCRFX_PAGE_ROWS;
    hint_col_ = left;
}

void front_end::show_hint() {
    if (too_small_ || hint_row_ < 0 || hint_.empty()) return;
    const std::string text = hint_.substr(0, SCRFX_PAGE_COLS);
    const int col = hint_col_ + static_cast<int>(SCRFX_PAGE_COLS - text.size()) / 2;
    // In the terminal's own colours, off the picture; the frames after it (a repaint) start
    // from a cleared screen and reset colours, so the writer's idea of the pen stays true.
    out_.write("\x1b[0m\x1b[" + std::to_string(hint_row_ + 1) + ";" + std::to_string(col + 1) + "H" + text);
}

std::string front_end::hold_hint(run_end how, bool keys, std::optional<std::chrono::milliseconds> hold) {
    std::string out = how == run_end::error ? "stopped at an error, told after this screen; " : "";
    std::string seconds;
    if (hold) {
        const auto tenths = (hold->count() + 99) / 100;  // up: a short hold never shows as 0 s
        seconds = std::to_string(tenths / 10);
        if (tenths % 10 != 0) seconds += "." + std::to_string(tenths % 10);
        seconds += " s";
    }
    if (keys && hold) out += "any key ends, or " + seconds;
    else if (keys) out += "any key ends";
    else if (hold) out += "ends in " + seconds;
    return out;
}

void front_end::frame() {
    if (too_small_) return;
    writer_.set_display(pc::display_for_mode(screen_.mode()));
    writer_.present(screen_.active_page(), out_);
}

void front_end::finish(run_end how) {
    if (finished_) return;
    finished_ = true;
    screen_.remove_observer(observer_.get());
    screen_.set_cancel_flag(nullptr);
    if (session::take_repaint()) fit();
    frame();
    const bool keys = session::reads_keys();
    const bool waits = options_.hold ? options_.hold->count() > 0 : keys;  // a key still ends a hold
    if (how != run_end::stopped && !options_.no_wait && !session::interrupted() && waits) {
        hint_ = hold_hint(how, keys, options_.hold);
        title_ += " \xE2\x80\x94 " + hint_;
        session_.set_title(title_);
        show_hint();
        session_.wait(options_.hold, [this] {
            fit();
            frame();
            show_hint();
        });
    }
    session_.restore();
}

}  // namespace scrfx::term
