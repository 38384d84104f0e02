// Pages prepared so that every write shows, and the expected sets of cells to compare with
// changed_cells: "row,col" lists in page order, built from areas or from a rule.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/cp437.hpp"
#include "support/page_text.hpp"

namespace scrfx::test {

// A scribbled page holds lower-case letters in an attribute no test draws with, so any cell a
// call writes, in either form, differs from what was there.
constexpr std::uint8_t scribble_char(int row, int col) {
    return static_cast<std::uint8_t>('a' + (row * SCRFX_PAGE_COLS + col) % 26);
}
inline constexpr std::uint8_t scribble_attr = 0xEE;

inline void scribble(pc::adapter& a) {
    for (std::uint16_t segment : {std::uint16_t{0xB800}, std::uint16_t{0xB000}}) {
        std::uint8_t* p = a.page(segment);
        for (int cell = 0; cell < 2000; ++cell) {
            p[cell * 2] = scribble_char(cell / SCRFX_PAGE_COLS, cell % SCRFX_PAGE_COLS);
            p[cell * 2 + 1] = scribble_attr;
        }
    }
}

// What scribble leaves on a page, to compare a page with after a call.
inline std::array<std::uint8_t, SCRFX_PAGE_BYTES> scribbled_page() {
    std::array<std::uint8_t, SCRFX_PAGE_BYTES> out{};
    for (int cell = 0; cell < 2000; ++cell) {
        out[static_cast<std::size_t>(cell * 2)] = scribble_char(cell / SCRFX_PAGE_COLS, cell % SCRFX_PAGE_COLS);
        out[static_cast<std::size_t>(cell * 2 + 1)] = scribble_attr;
    }
    return out;
}

constexpr bool inside(const area& a, int row, int col) {
    return row >= a.top && row <= a.bottom && col >= a.left && col <= a.right;
}

// The cells of the page for which in(row, col) holds, as changed_cells lists them.
template <class Pred>
std::string cells_where(Pred in) {
    std::string out;
    for (int row = 0; row < SCRFX_PAGE_ROWS; ++row)
        for (int col = 0; col < SCRFX_PAGE_COLS; ++col) {
            if (!in(row, col)) continue;
            if (!out.empty()) out += ' ';
            out += std::to_string(row) + "," + std::to_string(col);
        }
    return out;
}

// The cells of the page that lie in any of the areas.
inline std::string cells_of(const std::vector<area>& areas) {
    return cells_where([&](int row, int col) {
        for (const area& a : areas)
            if (inside(a, row, col)) return true;
        return false;
    });
}

// As text_of, but character 0 shows as ␀, so a zero byte cannot pass for a space.
inline std::string picture_of(page_view page, area a) {
    std::string out;
    for (int row = a.top; row <= a.bottom; ++row) {
        if (row != a.top) out += '\n';
        for (int col = a.left; col <= a.right; ++col) {
            const std::uint8_t ch = char_at(page, row, col);
            pc::append_utf8(out, ch == 0 ? U'\u2400' : pc::cp437_to_unicode(ch));
        }
    }
    return out;
}

}  // namespace scrfx::test
