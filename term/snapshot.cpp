/*
 * Turns a page of character and attribute byte pairs into UTF-8 text, 80 cells to a line, as bare
 * glyphs or with colour sequences that end with each line.
 */
#include "term/snapshot.hpp"

#include <scrfx/scrfx.h>

#include "term/glyph.hpp"

namespace scrfx::term {

std::string plain_text(page_view page) {
    std::string out;
    out.reserve(25 * (80 * 3 + 1));
    for (std::size_t k = 0; k < page.size(); k += 2) {
        out += glyph_utf8(page[k]);
        // k counts bytes, two to a cell: 158 is cell 79, the end of the first row.
        if ((k / 2) % 80 == 79) out += '\n';
    }
    return out;
}

std::string ansi_text(page_view page, colour_options colours, pc::display d) {
    if (!colours.colour) return plain_text(page);
    std::string out;
    out.reserve(25 * (80 * 3 + 40));
    for (std::size_t row = 0; row < SCRFX_PAGE_ROWS; ++row) {
        style pen;
        bool have_pen = false;
        for (std::size_t col = 0; col < SCRFX_PAGE_COLS; ++col) {
            const std::size_t off = (row * 80 + col) * 2;
            const style s = style_for(page[off + 1], colours, d);
            // The reset that ends a row drops the pen, so a row's first cell sends its style with
            // nothing to build on.
            if (!have_pen || pen != s) append_sgr_change(out, have_pen ? &pen : nullptr, s);
            pen = s;
            have_pen = true;
            out += glyph_utf8(page[off]);
        }
        out += "\x1b[0m\n";
    }
    return out;
}

}  // namespace scrfx::term
