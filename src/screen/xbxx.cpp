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
    const page_ref page = call_page();
    word top = param_word(1);
    word left = param_word(2);
    word bottom = param_word(3);
    word right = param_word(4);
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
    // a box one row high or one column wide shows.
    if (page) {
        auto put = [page](word row, word col, std::uint8_t ch) { put_char(page, cell_offset(row, col), ch); };
        put(top, left, f[top_left]);
        if (right - left > 1)
            for (word c = next(left); c < right; ++c) put(top, c, f[top_edge]);
        put(top, right, f[top_right]);
        put(bottom, left, f[bottom_left]);
        if (right - left > 1)
            for (word c = next(left); c < right; ++c) put(bottom, c, f[bottom_edge]);
        put(bottom, right, f[bottom_right]);
        if (bottom - top > 1)
            for (word r = next(top); r < bottom; ++r) {
                put(r, left, f[left_edge]);
                put(r, right, f[right_edge]);
            }
    }

    draw_shadow(page, top, left, bottom, right, shadow_pos, shadow_attr);
}

}  // namespace scrfx
