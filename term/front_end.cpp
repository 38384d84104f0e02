#include "term/front_end.hpp"

#include <algorithm>
#include <string>

#include <scrfx/scrfx.h>

namespace scrfx::term {

// A resize or a resume between frames is picked up at the next frame: the picture is placed
// again and sent whole.
class front_end::observer final : public pc::observer {
public:
    explicit observer(front_end& f) : f_(f), view_(f.writer_, f.frames_) {}
    void on_pause(const pc::adapter& a, std::uint32_t steps) override {
        if (session::take_repaint()) f_.fit();
        view_.on_pause(a, steps);
    }
    void on_call_end(const pc::adapter& a) override {
        if (session::take_repaint()) f_.fit();
        view_.on_call_end(a);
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
      caps_(caps_from_environment()),
      writer_(options.colours, caps_),
      out_(out_fd) {
    dash_ = caps_.utf8 ? " \xE2\x80\x94 " : " - ";
    title_ = options_.name.empty() ? std::string("scrfx") : "scrfx" + dash_ + options_.name;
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
    const placement p = place_page(size.rows, size.cols);
    writer_.place(p);
    clipped_ = p.clipped;
    hint_row_ = p.line_row;
    hint_col_ = p.left;
    window_cols_ = p.line_cols;
    note_ = p.clipped ? clipped_note(size, caps_.utf8) : std::string();
}

void front_end::frame_sink::write(std::string_view bytes) {
    f_.out_.write(bytes);
    if (f_.writer_.cleared()) f_.show_hint();
}

// The line under the picture: in a clipped view the note, and the hint once the picture is
// held; otherwise the hint alone, centred under the picture. In the terminal's own colours, and
// reverse for the note, which stands on the picture's last row's colours otherwise.
void front_end::show_hint() {
    if (hint_row_ < 0) return;
    std::string text = note_;
    if (clipped_ && !hint_.empty()) text += "; " + hint_;
    else if (!clipped_) text = hint_;
    if (text.empty()) return;
    text = first_columns(text, window_cols_);
    const int col = hint_col_ + (clipped_ ? 0 : (window_cols_ - columns_of(text)) / 2);
    std::string out = "\x1b[0m\x1b[" + std::to_string(hint_row_ + 1) + ";" + std::to_string(col + 1) + "H";
    if (clipped_) out += "\x1b[7m";
    out += text;
    out += "\x1b[0m";
    out_.write(out);
    // The line changed the terminal's colours: the next frame states them afresh.
    writer_.forget_pen();
}

std::string front_end::hold_hint(run_end how, bool keys, std::optional<std::chrono::milliseconds> hold) {
    std::string out = how == run_end::error ? "stopped at an error, told after this screen; " : "";
    std::string seconds;
    if (hold) {
        const auto tenths = (hold->count() + 99) / 100;  // up: a short hold never shows as 0 s
        seconds = std::to_string(tenths / 10);
        if (tenths % 10 != 0) seconds.append(".").append(std::to_string(tenths % 10));
        seconds += " s";
    }
    if (keys && hold) out += "any key ends, or " + seconds;
    else if (keys) out += "any key ends";
    else if (hold) out += "ends in " + seconds;
    return out;
}

void front_end::frame() {
    writer_.set_display(pc::display_for_mode(screen_.mode()));
    writer_.present(screen_.active_page(), frames_);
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
        title_ += dash_ + hint_;
        session_.set_title(title_);
        show_hint();
        session_.wait(options_.hold, [this] {
            fit();
            frame();
        });
    }
    session_.restore();
}

}  // namespace scrfx::term
