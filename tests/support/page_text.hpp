// Test helpers that turn a rectangle of a video page into pictures a test can compare:
// the characters as UTF-8 lines, the attributes as a grid of hex bytes.
#pragma once

#include <cstdint>
#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include <scrfx/scrfx.h>

#include "pc/adapter.hpp"
#include "runtime/host.hpp"
#include "runtime/value.hpp"

namespace scrfx::test {

struct area {
    int top, left, bottom, right;  // inclusive
};

inline constexpr area whole_page{0, 0, 24, 79};

using page_view = std::span<const std::uint8_t, SCRFX_PAGE_BYTES>;

// "┌─┐\n│ │\n└─┘": one line per row, glyphs of code page 437.
std::string text_of(page_view page, area a);
// "1F 1F 1F\n1F ...": one line per row, attributes as two hex digits separated by spaces.
std::string attrs_of(page_view page, area a);

std::uint8_t char_at(page_view page, int row, int col);
std::uint8_t attr_at(page_view page, int row, int col);

// Offsets (0-3999) where two pages differ, for "nothing else changed" assertions.
std::vector<int> diff_offsets(page_view before, page_view after);
// The same as "row,col" cell list text, for readable failures.
std::string changed_cells(page_view before, page_view after);

// A fresh adapter with an embedded host bound to it, and shorthands to call by name.
struct rig {
    pc::adapter screen;
    rt::host host{screen};

    rt::value call(const char* name, std::vector<rt::value> args);
    page_view page() const { return screen.active_page(); }
    std::array<std::uint8_t, SCRFX_PAGE_BYTES> snapshot() const;
};

// Shorthands for building parameters.
inline rt::value num(double d) { return rt::value::num(d); }
inline rt::value str(std::string_view s) { return rt::value::str(s); }
inline rt::value nil() { return rt::value{}; }
rt::value by_ref(rt::value v);

}  // namespace scrfx::test
