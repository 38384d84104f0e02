#include "screen/internal/cells.hpp"
#include "screen/internal/explode.hpp"
#include "screen/internal/frame.hpp"
#include "screen/internal/shadow.hpp"
#include "screen/internal/words.hpp"

namespace scrfx {

namespace {

// The longest frame string taken as given: 32768 characters and more are a negative 16-bit length.
constexpr std::size_t max_frame_len = 32767;

}  // namespace

void XBXX() noexcept {
    using namespace detail;
    const box_call call = read_box_call();
    const page_ref page = call.page;
    word top = call.box.top, left = call.box.left, bottom = call.box.bottom, right = call.box.right;
    const word attr = param_word(5);
    const int shadow_pos = param_int(6);
    const word shadow_attr = param_shadow_attr(7);
    const char* frame_str = param_str(8);
    double delay = param_int(9);

    // The only drawing function that forces its box onto the screen. Bottom and right are
    // compared with the adjusted top and left, and unsigned, so negative values count as large.
    if (top >= page_rows) top = 0;
    if (left >= page_cols) left = 0;
    if (bottom >= page_rows || bottom < top) bottom = page_rows - 1;
    if (right >= page_cols || right < left) right = page_cols - 1;

    const std::size_t frame_len = param_strlen(8);
    const frame f = frame_len == 0 || frame_len > max_frame_len ? default_frame : frame_from(frame_str, frame_len);
    if (delay < 0.0) delay = 0.0;

    explode_on(page, top, left, bottom, right, attr, delay, reinterpret_cast<const char*>(f.data()));

    // Frame characters only: the attributes stay as the animation left them. The bottom row
    // is written after the top row and the right cell after the left one, which decides what
    // a box one row high or one column wide shows. Each row and each side is one run, read
    // back and told as a whole.
    if (page) {
        auto run = [&page](const rect& r, auto&& write) {
            will_read(page, r);
            write();
            changed(page, r, SCRFX_CELL_CHAR);
        };
        auto put = [&page](word row, word col, std::uint8_t ch) {
            const word off = cell_offset(row, col);
            SCRFX_CELL_WRITTEN(off);
            page.cells[off] = ch;
        };
        auto across = [&](word row, std::uint8_t first, std::uint8_t edge, std::uint8_t last) {
            run({row, left, row, right}, [&] {
                put(row, left, first);
                for (word c = next(left); c < right; ++c) put(row, c, edge);
                put(row, right, last);
            });
        };
        auto down = [&](word col, std::uint8_t edge) {
            run({next(top), col, prev(bottom), col}, [&] {
                for (word r = next(top); r < bottom; ++r) put(r, col, edge);
            });
        };
        across(top, f[top_left], f[top_edge], f[top_right]);
        across(bottom, f[bottom_left], f[bottom_edge], f[bottom_right]);
        if (bottom - top > 1) {
            down(left, f[left_edge]);
            down(right, f[right_edge]);
        }
    }

    draw_shadow(page, top, left, bottom, right, shadow_pos, shadow_attr);
}

}  // namespace scrfx
