// fuzz_writer: random damage sequences for the live view's frame writer. Every frame's bytes are
// replayed into the test terminal, which must then show the page exactly, cell for cell, at the
// writer's origin and nothing anywhere else; a frame of an unchanged page is empty.
//
// Input: a first byte of options (bit 0: colour, bit 1: bit 7 blinks instead of brightening the
// background, bit 2: 24-bit colours, bit 3: the terminal repeats a glyph (REP), bit 4: it
// clears in the current background colour), then operations, each an opcode byte (mod 16) and
// its operands, until the input ends:
//   0-6   cells    N (mod 64), then N times: cell index (2 bytes, little-endian, mod 2000), char,
//                  attr
//   7-10  rect     top, left, bottom, right (mod the page, either order), char, attr: a block
//   11-12 scroll   a count (mod 25): the page moves up that many rows, blank rows below (0x07)
//   13    origin   row (mod 8), column (mod 17): where the page sits in the terminal
//   14    resync   the terminal's picture counts as unknown (as after a resume)
//   15    display  a byte: odd for the monochrome monitor (video mode 7), even for colour
// The last three repaint everything, so they are the rarest. After every operation the writer
// renders a frame and the terminal is checked; operations past the first 64 are ignored, which
// keeps the checks of every frame affordable. The look of each attribute comes from the
// appearance table (style_for), which tests/term checks on its own; here what is checked is that
// the bytes bring the terminal to that look whatever came before. A blank shows only its
// background, underline, reverse and blink, so only those count for it; a clear may leave any
// background around the page, but no glyph.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <scrfx/scrfx.h>

#include "pc/appearance.hpp"
#include "term/colour.hpp"
#include "term/glyph.hpp"
#include "term/terminfo.hpp"
#include "term/writer.hpp"
#include "vt.hpp"

namespace {

using namespace scrfx;

constexpr int max_origin_row = 7;
constexpr int max_origin_col = 16;
constexpr int cells = SCRFX_PAGE_ROWS * SCRFX_PAGE_COLS;
constexpr int max_operations = 64;

[[noreturn]] void fail(const char* what, int frame, int row = -1, int col = -1) {
    std::fprintf(stderr, "fuzz_writer: %s (frame %d, row %d, column %d)\n", what, frame, row, col);
    std::abort();
}

struct input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool empty() const { return at >= size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
};

void put(std::array<std::uint8_t, SCRFX_PAGE_BYTES>& page, int index, std::uint8_t ch, std::uint8_t attr) {
    page[static_cast<std::size_t>(index) * 2] = ch;
    page[static_cast<std::size_t>(index) * 2 + 1] = attr;
}

// The terminal must show each cell of the page at the origin, and blanks in default colours
// elsewhere (the writer only ever clears the rest).
void check(const test::vt& term, const std::array<std::uint8_t, SCRFX_PAGE_BYTES>& page, term::colour_options colours,
           pc::display display, int origin_row, int origin_col, int frame) {
    if (!term.unknown.empty()) fail("the writer sent a sequence the terminal does not know", frame);
    const test::vt::cell blank;
    for (int r = 0; r < term.rows; ++r) {
        for (int c = 0; c < term.cols; ++c) {
            const test::vt::cell& got = term.grid[static_cast<std::size_t>(r * term.cols + c)];
            const int pr = r - origin_row, pc = c - origin_col;
            if (pr < 0 || pr >= SCRFX_PAGE_ROWS || pc < 0 || pc >= SCRFX_PAGE_COLS) {
                if (got.glyph != blank.glyph) fail("a glyph outside the page", frame, r, c);
                continue;
            }
            const auto off = static_cast<std::size_t>((pr * SCRFX_PAGE_COLS + pc) * 2);
            std::uint8_t ch = page[off];
            // NUL and 0xFF show as a blank, as on a PC.
            if (ch == 0x00 || ch == 0xFF) ch = 0x20;
            test::vt::cell want;
            want.glyph = std::string(term::glyph_utf8(ch));
            if (colours.colour) {
                const term::style s = term::style_for(page[off + 1], colours, display);
                want.blink = s.blink;
                if (s.mono) {
                    want.bold = s.bold;
                    want.underline = s.underline;
                    want.reverse = s.reverse;
                    want.hidden = s.hidden;
                } else if (s.truecolor) {
                    want.fg = 38;
                    want.bg = 48;
                    want.fg_rgb = static_cast<int>(pc::vga_colours[s.fg & 0x0Fu]);
                    want.bg_rgb = static_cast<int>(pc::vga_colours[s.bg & 0x0Fu]);
                } else {
                    want.fg = term::sgr_fg(s.fg);
                    want.bg = term::sgr_bg(s.bg);
                }
            }
            if (got.glyph != want.glyph) fail("a cell shows the wrong character", frame, pr, pc);
            if (want.glyph == blank.glyph) {
                // Reversed, the foreground is what shows.
                const bool same_look = got.bg == want.bg && got.bg_rgb == want.bg_rgb &&
                                       got.underline == want.underline && got.reverse == want.reverse &&
                                       got.blink == want.blink &&
                                       (!want.reverse || (got.fg == want.fg && got.fg_rgb == want.fg_rgb &&
                                                          got.bold == want.bold && got.hidden == want.hidden));
                if (!same_look) fail("a blank shows the wrong colours or attributes", frame, pr, pc);
            } else if (!(got == want)) {
                fail("a cell shows the wrong colours or attributes", frame, pr, pc);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    input in{data, size};
    const std::uint8_t flags = in.byte();
    const term::colour_options colours{
        (flags & 1u) != 0, (flags & 2u) ? term::bit7::blink : term::bit7::bright_background, (flags & 4u) != 0};
    pc::display display = pc::display::colour;
    const term::terminal_caps caps{(flags & 8u) != 0, (flags & 16u) != 0};
    term::frame_writer writer(colours, caps);
    test::vt terminal(SCRFX_PAGE_ROWS + max_origin_row, SCRFX_PAGE_COLS + max_origin_col);
    std::array<std::uint8_t, SCRFX_PAGE_BYTES> page{};
    for (int k = 0; k < cells; ++k) put(page, k, 0x20, 0x07);
    int origin_row = 0, origin_col = 0;

    // Each frame goes to the terminal as the live view sends it: in one write, none when empty.
    struct terminal_sink final : term::sink {
        test::vt& vt;
        int writes = 0;
        explicit terminal_sink(test::vt& t) : vt(t) {}
        void write(std::string_view bytes) override {
            if (bytes.empty()) fail("an empty write", -1);
            ++writes;
            vt.feed(bytes);
        }
    } out(terminal);
    const auto frame = [&](int n) {
        writer.present(term::page_view(page), out);
        check(terminal, page, colours, display, origin_row, origin_col, n);
        const int writes = out.writes;
        writer.present(term::page_view(page), out);
        if (out.writes != writes) fail("an unchanged page gave a frame that is not empty", n);
    };
    frame(0);
    for (int n = 1; !in.empty() && n <= max_operations; ++n) {
        const int op = in.byte() % 16;
        switch (op < 7 ? 0 : op < 11 ? 1 : op < 13 ? 2 : op - 10) {
        case 0: {
            const int count = in.byte() % 64;
            for (int k = 0; k < count; ++k) {
                const int lo = in.byte();
                const int index = (lo | in.byte() << 8) % cells;
                const std::uint8_t ch = in.byte();
                put(page, index, ch, in.byte());
            }
            break;
        }
        case 1: {
            int top = in.byte() % SCRFX_PAGE_ROWS, left = in.byte() % SCRFX_PAGE_COLS;
            int bottom = in.byte() % SCRFX_PAGE_ROWS, right = in.byte() % SCRFX_PAGE_COLS;
            if (top > bottom) std::swap(top, bottom);
            if (left > right) std::swap(left, right);
            const std::uint8_t ch = in.byte(), attr = in.byte();
            for (int r = top; r <= bottom; ++r)
                for (int c = left; c <= right; ++c) put(page, r * SCRFX_PAGE_COLS + c, ch, attr);
            break;
        }
        case 2: {
            const int rows = in.byte() % SCRFX_PAGE_ROWS;
            const std::size_t shift = static_cast<std::size_t>(rows) * SCRFX_ROW_BYTES;
            std::memmove(page.data(), page.data() + shift, page.size() - shift);
            for (int k = cells - rows * SCRFX_PAGE_COLS; k < cells; ++k) put(page, k, 0x20, 0x07);
            break;
        }
        case 3: {
            origin_row = in.byte() % (max_origin_row + 1);
            origin_col = in.byte() % (max_origin_col + 1);
            writer.set_origin(origin_row, origin_col);
            break;
        }
        case 4: writer.invalidate(); break;
        case 5:
            display = (in.byte() & 1u) ? pc::display::mono : pc::display::colour;
            writer.set_display(display);
            break;
        }
        frame(n);
    }
    return 0;
}
