/*
 * Checks which cells of a text page ATT and fill_rect paint, and with what, by comparing the whole
 * 25 by 80 page with a list of expected rectangles. In the two table tests each case gets a fresh
 * rig, scribble gives its page known contents, the call runs, and expect_painted reads the page
 * back. The scribble has to come before the call, because untouched cells are recognised by it.
 * The monochrome test reads back a small window instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <scrfx/screen/screen.hpp>
#include "screen/internal/routines.hpp"
#include "support/cell_sets.hpp"
#include "support/page_text.hpp"

namespace scrfx::test {
namespace {

// Lies outside 0 to 255, so it cannot be mistaken for a character to expect; 0 would not do, since
// some cases want character 0 written.
constexpr int keeps_char = -1;

// Every cell of painted gets attr, and ch unless keeps_char; every other cell stays as it was.
void expect_painted(const rig& r, const std::vector<area>& painted, int ch, int attr, const std::string& what) {
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col) {
            bool in = false;
            for (const area& a : painted) in = in || inside(a, row, col);
            // With the single cell 5,10 painted in attribute 112 and keeps_char, cell 5,10 must
            // hold its scribble character in 112, and cell 5,11 its scribble character in
            // scribble_attr.
            const int want_char = in && ch != keeps_char ? ch : scribble_char(row, col);
            const int want_attr = in ? attr : scribble_attr;
            if (char_at(r.page(), row, col) != want_char || attr_at(r.page(), row, col) != want_attr) {
                ADD_FAILURE() << what << ": cell " << row << "," << col << " holds char "
                              << int(char_at(r.page(), row, col)) << " attr " << int(attr_at(r.page(), row, col))
                              << ", wanted " << want_char << " / " << want_attr;
                return;
            }
        }
    EXPECT_TRUE(r.screen.guards_intact()) << what;
}

struct att_case {
    const char* what;
    std::vector<rt::value> args;
    std::vector<area> painted;
    int ch;
    int attr;
};

// A sixth argument supplies the character when it is a string, directly or by reference, and no
// seventh follows; otherwise the characters stay. Coordinates count as unsigned 16-bit values: -1
// is 65535, which as a bottom row covers the page but as a top row lies past it. Attribute 287 is
// 256 + 31 and paints 31.
TEST(Att, PaintsExactlyTheClippedRectangleInTheFormTheCountPicks) {
    // clang-format off
    const att_case cases[] = {
        {"single cell", {num(5), num(10), num(5), num(10), num(112)}, {{5, 10, 5, 10}}, keeps_char, 112},
        {"three rows of X", {num(2), num(0), num(4), num(79), num(31), str("X")}, {{2, 0, 4, 79}}, 'X', 31},
        {"only the first character", {num(2), num(0), num(4), num(79), num(31), str("XYZ")}, {{2, 0, 4, 79}}, 'X', 31},
        {"seventh parameter: attribute only", {num(2), num(0), num(4), num(79), num(31), str("X"), num(0)},
         {{2, 0, 4, 79}}, keeps_char, 31},
        {"bottom above top", {num(4), num(0), num(2), num(79), num(31), str("X")}, {}, keeps_char, 31},
        {"right before left", {num(2), num(79), num(4), num(0), num(31), str("X")}, {}, keeps_char, 31},
        {"low 8 bits of the attribute", {num(1), num(1), num(1), num(3), num(287)}, {{1, 1, 1, 3}}, keeps_char, 31},
        {"four parameters paint attribute 0", {num(1), num(1), num(2), num(2)}, {{1, 1, 2, 2}}, keeps_char, 0},
        {"empty string writes character 0", {num(3), num(3), num(3), num(6), num(0x70), str("")}, {{3, 3, 3, 6}}, 0,
         0x70},
        {"high character unchanged", {num(3), num(3), num(3), num(6), num(0x70), str("\xDB")}, {{3, 3, 3, 6}}, 0xDB,
         0x70},
        {"string by reference", {num(0), num(0), num(0), num(1), num(0x1F), by_ref(str("Q"))}, {{0, 0, 0, 1}}, 'Q',
         0x1F},
        {"numeric sixth: attribute only", {num(0), num(0), num(0), num(1), num(0x1F), num(65)}, {{0, 0, 0, 1}},
         keeps_char, 0x1F},
        {"NIL sixth: attribute only", {num(0), num(0), num(0), num(1), num(0x1F), nil()}, {{0, 0, 0, 1}}, keeps_char,
         0x1F},
        {"array sixth: attribute only", {num(0), num(0), num(0), num(1), num(0x1F), rt::value::arr({str("Z")})},
         {{0, 0, 0, 1}}, keeps_char, 0x1F},
        {"all of the page for -1", {num(0), num(0), num(-1), num(-1), num(7), str("+")}, {whole_page}, '+', 7},
        {"cut at the page's corner", {num(20), num(70), num(30), num(90), num(0x4E), str("#")}, {{20, 70, 24, 79}},
         '#', 0x4E},
        {"column 80 does not wrap", {num(0), num(79), num(1), num(80), num(0x4E)}, {{0, 79, 1, 79}}, keeps_char,
         0x4E},
        {"row -1 lies past the bottom", {num(-1), num(0), num(0), num(5), num(0x4E)}, {}, keeps_char, 0x4E},
        {"all off the page", {num(-1), num(-1), num(-1), num(-1), num(0x4E), str("#")}, {}, keeps_char, 0x4E},
        {"no parameters: cell 0,0 in attribute 0", {}, {{0, 0, 0, 0}}, keeps_char, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        rig r;
        scribble(r.screen);
        const rt::value v = r.call("ATT", c.args);
        expect_painted(r, c.painted, c.ch, c.attr, c.what);
        ASSERT_NE(v.as_number(), nullptr) << c.what;
        EXPECT_EQ(*v.as_number(), 3.0) << c.what;
        EXPECT_EQ(r.screen.mode_queries(), 1u) << c.what;
    }
}

TEST(Att, MonochromeModeDrawsIntoTheMonochromePage) {
    rig r;
    r.screen.set_mode(7);
    // 4000 bytes are 25 rows of 80 cells, a character and an attribute each. The copy has to be
    // taken before the call to show that drawing in mode 7 leaves this page alone.
    const auto colour_before = std::vector<std::uint8_t>(r.screen.page(0xB800), r.screen.page(0xB800) + 4000);
    const rt::value v = r.call("ATT", {num(1), num(2), num(1), num(4), num(0x70), str("*")});
    EXPECT_EQ(*v.as_number(), 7.0);
    // The window is one column wider on each side than the painted columns 2 to 4, so a rectangle
    // drawn too wide shows up.
    EXPECT_EQ(text_of(r.page(), {1, 1, 1, 5}), " *** ");
    EXPECT_EQ(attrs_of(r.page(), {1, 1, 1, 5}), "07 70 70 70 07");
    EXPECT_TRUE(std::equal(colour_before.begin(), colour_before.end(), r.screen.page(0xB800)));
}

// attr is the word passed in, attr_seen the byte expected on the page: 0x170 goes in and 0x70 is
// seen.
struct fill_case {
    const char* what;
    word top, left, bottom, right, attr, fill;
    std::vector<area> painted;
    int ch;
    int attr_seen;
};

// The whole fill word decides whether characters are kept, and its low byte is what gets written:
// 0x100 is not 0, so it writes character 0, while 0x141 writes 0x41, 'A'.
TEST(FillRect, FillZeroKeepsCharactersAnyOtherFillWritesItsLowByte) {
    // clang-format off
    const fill_case cases[] = {
        {"fill 0", 3, 5, 4, 9, 0x1E, 0, {{3, 5, 4, 9}}, keeps_char, 0x1E},
        {"fill 32 blanks", 3, 5, 4, 9, 0x1E, 32, {{3, 5, 4, 9}}, ' ', 0x1E},
        {"low byte of fill and attribute", 0, 0, 0, 0, 0x170, 0x141, {{0, 0, 0, 0}}, 'A', 0x70},
        {"fill 256 writes character 0", 0, 0, 0, 0, 7, 0x100, {{0, 0, 0, 0}}, 0, 7},
        {"reversed", 5, 5, 4, 9, 0x1E, 32, {}, keeps_char, 0},
        {"whole 16-bit range", 0, 0, 0xFFFF, 0xFFFF, 0x1E, 0, {whole_page}, keeps_char, 0x1E},
        {"past the right edge", 24, 78, 24, 200, 0x1E, 'x', {{24, 78, 24, 79}}, 'x', 0x1E},
    };
    // clang-format on
    for (const auto& c : cases) {
        rig r;
        scribble(r.screen);
        // fill_rect is not handed a screen, yet its work is read back from r, so the rig must
        // exist before this call.
        fill_rect(c.top, c.left, c.bottom, c.right, c.attr, c.fill);
        expect_painted(r, c.painted, c.ch, c.attr_seen, c.what);
        EXPECT_EQ(r.screen.mode_queries(), 1u) << c.what;
    }
}

}  // namespace
}  // namespace scrfx::test
