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
    : screen_(screen), options_(options), session_(out_fd, in_fd, options.also_on_interrupt), writer_(options.colours), out_(out_fd) {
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
    writer_.set_origin((size.rows - SCRFX_PAGE_ROWS) / 2, (size.cols - SCRFX_PAGE_COLS) / 2);
}

void front_end::frame() {
    if (!too_small_) writer_.present(screen_.active_page(), out_);
}

void front_end::finish(bool completed) {
    if (finished_) return;
    finished_ = true;
    screen_.remove_observer(observer_.get());
    screen_.set_cancel_flag(nullptr);
    if (session::take_repaint()) fit();
    frame();
    if (completed && !options_.no_wait && !session::interrupted()) session_.wait(options_.hold, [this] {
        fit();
        frame();
    });
    session_.restore();
}

}  // namespace scrfx::term
