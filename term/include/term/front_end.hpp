// The live terminal view of a script run: takes the terminal, shows the emulated page as the
// library draws it, holds the final picture, and gives the terminal back however the run ends.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "pc/adapter.hpp"
#include "term/colour.hpp"
#include "term/live_view.hpp"
#include "term/run_end.hpp"
#include "term/session.hpp"
#include "term/writer.hpp"

namespace scrfx::term {

struct live_options {
    colour_options colours;
    // After the script the final picture stays until a key is pressed, or for `hold` (a key
    // ends it sooner); no_wait: not at all.
    bool no_wait = false;
    std::optional<std::chrono::milliseconds> hold;
    // What the window title calls the run while the view is up, e.g. "demo" or "menu.prg".
    std::string name;
};

// The step length the live view gives counting steps unless told otherwise: the demo's
// exploding dialog then opens in about a quarter of a second and its restore closes in half a one.
inline constexpr std::uint64_t live_step_ns = 250'000;

class front_end {
public:
    // Takes the terminal and watches the adapter. Check check_live() first. In a window
    // smaller than the page its top-left part shows, above a line that says so.
    front_end(pc::adapter& screen, live_options options, int out_fd, int in_fd);
    ~front_end();
    front_end(const front_end&) = delete;
    front_end& operator=(const front_end&) = delete;

    // Ctrl-C or SIGTERM came: the caller stops the script after the call in progress.
    bool interrupted() const noexcept { return session::interrupted(); }

    // Shows the final page and holds it as the options say (not after Ctrl-C, nor when the
    // run was stopped), with a hint how to leave, then gives the terminal back. Output of the
    // script and error messages go out after this, never inside the picture. Idempotent; the
    // destructor calls it.
    void finish(run_end how = run_end::completed);

    // The hint while the final page is held: how it ends, and that an error is told after it.
    static std::string hold_hint(run_end how, bool keys, std::optional<std::chrono::milliseconds> hold);

private:
    class observer;
    // Frames go out through it: after a frame that cleared the screen, the line under the
    // picture is written again.
    class frame_sink final : public sink {
    public:
        explicit frame_sink(front_end& f) noexcept : f_(f) {}
        void write(std::string_view bytes) override;

    private:
        front_end& f_;
    };
    void fit();
    void frame();
    void show_hint();

    pc::adapter& screen_;
    live_options options_;
    session session_;
    terminal_caps caps_;
    frame_writer writer_;
    fd_sink out_;
    frame_sink frames_{*this};
    std::unique_ptr<observer> observer_;
    bool clipped_ = false;  // a window smaller than the page: its top-left part shows
    int hint_row_ = -1;     // the terminal row under the picture, if there is one
    int hint_col_ = 0;      // the picture's first column
    int window_cols_ = SCRFX_PAGE_COLS;
    std::string note_;  // what the line under a clipped picture says
    std::string title_;
    std::string dash_;  // between the parts of the title
    std::string hint_;  // shown under the picture while it is held
    bool finished_ = false;
};

}  // namespace scrfx::term
