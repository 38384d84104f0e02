// The damage-tracking frame writer: keeps the last frame it sent and turns the next page into the
// fewest bytes that bring the terminal there, built in one buffer and sent in one write.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <scrfx/scrfx.h>

#include "pc/page.hpp"
#include "term/colour.hpp"
#include "term/glyph.hpp"
#include "term/terminfo.hpp"

namespace scrfx::term {

using pc::page_view;

// Where frames go. A terminal gets fd_sink; tests and benchmarks keep the bytes in memory.
class sink {
public:
    virtual ~sink() = default;
    virtual void write(std::string_view bytes) = 0;
};

// Writes all the bytes with write(2), finishing partial writes, riding out EINTR and waiting out
// EAGAIN (a descriptor another program left non-blocking); gives up only when the descriptor
// fails. Async-signal-safe.
void write_all(int fd, std::string_view bytes) noexcept;

// Writes each frame with write_all as one piece.
class fd_sink final : public sink {
public:
    explicit fd_sink(int fd) noexcept : fd_(fd) {}
    void write(std::string_view bytes) override;

private:
    int fd_;
};

// Where the page goes in a window: centred in one of the page's size or larger (as the screen of
// a PC sits in the middle of its monitor), with the row under it for a line when there is one;
// in a smaller window its top-left part, cut at the edges, above a line on the last row, since
// rows past the bottom would otherwise all land on the last one.
struct placement {
    int top = 0;
    int left = 0;
    int rows = SCRFX_PAGE_ROWS;  // of the page shown
    int cols = SCRFX_PAGE_COLS;
    int line_row = -1;  // the row of the line under the picture; -1: none
    int line_cols = SCRFX_PAGE_COLS;
    bool clipped = false;
};
placement place_page(int window_rows, int window_cols) noexcept;

// The first `cols` columns of UTF-8 text (a continuation byte takes none), and how many it has.
std::string first_columns(std::string_view text, int cols);
int columns_of(std::string_view text) noexcept;

class frame_writer {
public:
    static constexpr int rows = SCRFX_PAGE_ROWS;
    static constexpr int cols = SCRFX_PAGE_COLS;

    // caps: what the terminal allows beyond the common sequences (repeating a glyph, clearing in
    // a colour); without them every cell a frame changes is sent.
    // caps.utf8 false: glyphs through the alternate set or as ASCII (see glyph_set).
    explicit frame_writer(colour_options colours = {}, terminal_caps caps = {});

    // Terminal row and column (0-based) of the page's top-left cell. Moving it repaints.
    void set_origin(int row, int col) noexcept;
    // Only the page's top `rows` rows and left `cols` columns are sent, for a window smaller
    // than the page. Changing it repaints.
    void set_clip(int rows, int cols) noexcept;
    // set_origin and set_clip as the placement says.
    void place(const placement& p) noexcept {
        set_origin(p.top, p.left);
        set_clip(p.rows, p.cols);
    }
    // The terminal's picture is unknown (start, resume, resize): the next frame clears the
    // screen and sends every cell.
    void invalidate() noexcept { valid_ = false; }
    // Something else changed the terminal's colours: the next change of colour starts from SGR 0.
    void forget_pen() noexcept { pen_.reset(); }
    // Whether the last render cleared the screen first (see invalidate).
    bool cleared() const noexcept { return cleared_; }
    // The monitor the page is shown on, from the video mode: a change repaints every cell.
    void set_display(pc::display d) noexcept {
        if (d != display_) valid_ = false;
        display_ = d;
    }

    // The bytes that bring the terminal from the last frame to `page` (empty when nothing
    // differs); `page` then counts as sent. The view stays valid until the next call.
    std::string_view render(page_view page);
    // render, then hand the bytes to the sink in one write (none when they are empty).
    void present(page_view page, sink& out);

private:
    void move_to(int row, int col, int cursor_col);
    void clear(page_view page);
    void repeat(std::uint8_t ch, int times);
    void put_glyph(std::uint8_t ch);
    void set_alternate(bool on);

    colour_options colours_;
    terminal_caps caps_;
    glyph_set glyphs_;
    bool alternate_ = false;  // inside the alternate character set; never between frames
    bool cleared_ = false;
    int clip_rows_ = rows;
    int clip_cols_ = cols;
    pc::display display_ = pc::display::colour;
    int origin_row_ = 0;
    int origin_col_ = 0;
    bool valid_ = false;
    // The cells as last sent, with the distinctions the terminal cannot show folded away.
    std::array<std::uint8_t, SCRFX_PAGE_BYTES> sent_{};
    // The terminal's SGR state after the last frame: nothing known means its defaults.
    std::optional<style> pen_;
    std::string out_;
};

}  // namespace scrfx::term
