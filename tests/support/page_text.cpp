/*
 * Reads text-mode pages stored as two bytes a cell, the character and then its attribute, row
 * after row, and turns areas or differences into strings. The renderers fetch bytes through
 * char_at and attr_at, and changed_cells folds the byte offsets from diff_offsets into cells. The
 * rest lets a test call library functions by name and build reference parameters.
 */
#include "support/page_text.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "pc/cp437.hpp"

namespace scrfx::test {

std::uint8_t char_at(page_view page, int row, int col) {
    return page[static_cast<std::size_t>(row * SCRFX_ROW_BYTES + col * 2)];
}
std::uint8_t attr_at(page_view page, int row, int col) {
    return page[static_cast<std::size_t>(row * SCRFX_ROW_BYTES + col * 2 + 1)];
}

std::string text_of(page_view page, area a) {
    std::string out;
    for (int r = a.top; r <= a.bottom; ++r) {
        if (r != a.top) out += '\n';
        for (int c = a.left; c <= a.right; ++c) pc::append_utf8(out, pc::cp437_to_unicode(char_at(page, r, c)));
    }
    return out;
}

std::string attrs_of(page_view page, area a) {
    std::string out;
    // Two hex digits and the terminator fit.
    char buf[4];
    for (int r = a.top; r <= a.bottom; ++r) {
        if (r != a.top) out += '\n';
        for (int c = a.left; c <= a.right; ++c) {
            std::snprintf(buf, sizeof buf, "%02X", attr_at(page, r, c));
            if (c != a.left) out += ' ';
            out += buf;
        }
    }
    return out;
}

std::vector<int> diff_offsets(page_view before, page_view after) {
    std::vector<int> out;
    for (int k = 0; k < SCRFX_PAGE_BYTES; ++k)
        if (before[static_cast<std::size_t>(k)] != after[static_cast<std::size_t>(k)]) out.push_back(k);
    return out;
}

std::string changed_cells(page_view before, page_view after) {
    std::string out;
    int last_cell = -1;
    for (int k : diff_offsets(before, after)) {
        // Offsets come in ascending order, so the two bytes of a cell are neighbours: 164 and 165
        // both give cell 82, listed once as "1,2".
        if (k / 2 == last_cell) continue;
        last_cell = k / 2;
        if (!out.empty()) out += ' ';
        out += std::to_string(last_cell / SCRFX_PAGE_COLS) + "," + std::to_string(last_cell % SCRFX_PAGE_COLS);
    }
    return out;
}

rt::value rig::call(const char* name, std::vector<rt::value> args) {
    const symbol* s = rt::host::find(name);
    // A misspelt name throws here, before the null pointer would be dereferenced.
    if (!s) throw std::invalid_argument(std::string("no library function ") + name);
    return host.call(*s, args);
}

std::array<std::uint8_t, SCRFX_PAGE_BYTES> rig::snapshot() const {
    std::array<std::uint8_t, SCRFX_PAGE_BYTES> out{};
    std::copy(page().begin(), page().end(), out.begin());
    return out;
}

// The value moves into a shared object of its own, so no variable of the caller has to outlive the
// reference.
rt::value by_ref(rt::value v) { return rt::value(rt::reference{std::make_shared<rt::value>(std::move(v))}); }

}  // namespace scrfx::test
