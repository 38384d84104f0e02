/*
 * Checks the frame, inside and shadow that BXX draws, within the page, across its edges and in
 * monochrome mode. A scribbled page is the usual reference: after the call, expect_box_and_shadow
 * decides cell by cell from two rules, one for the box and one for the shadow, what must have
 * changed. The rules come from listed rectangles or, for shadows along the page's edges, from
 * shifting the box. Frame characters are compared separately as a picture, since the cell rules do
 * not look at the characters inside a box.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <scrfx/screen/screen.hpp>
#include "support/cell_sets.hpp"
#include "support/page_text.hpp"

namespace scrfx::test {
namespace {

constexpr int box_attr = 0x1F;
using cell_rule = std::function<bool(int, int)>;

// The list moves into the returned rule, so the rule stays valid after this call. With an empty
// list any_of yields false for each cell, which is how the tests say that there is no shadow.
cell_rule in_areas(std::vector<area> areas) {
    return [areas = std::move(areas)](int row, int col) {
        return std::any_of(areas.begin(), areas.end(), [&](const area& a) { return inside(a, row, col); });
    };
}

// The box's cells carry the box attribute, the shadow's the shadow attribute over the characters
// that were there, and every other cell of the page is untouched.
void expect_box_and_shadow(const rig& r, const cell_rule& in_box, const cell_rule& in_shadow, int shadow_attr,
                           const std::string& what) {
    // The set of changed cells is compared first, so a stray write outside both rules fails too. A
    // shadow cell keeps its character and counts as changed by its attribute alone, so the shadow
    // attribute of a case must differ from the scribble's.
    EXPECT_EQ(changed_cells(scribbled_page(), r.page()),
              cells_where([&](int row, int col) { return in_box(row, col) || in_shadow(row, col); }))
        << what;
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col) {
            const std::uint8_t ch = char_at(r.page(), row, col), attr = attr_at(r.page(), row, col);
            if (in_box(row, col)) {
                EXPECT_EQ(attr, box_attr) << what << " box cell " << row << "," << col;
            } else if (in_shadow(row, col)) {
                EXPECT_EQ(attr, shadow_attr) << what << " shadow cell " << row << "," << col;
                EXPECT_EQ(ch, scribble_char(row, col)) << what << " shadow cell " << row << "," << col;
            }
        }
    EXPECT_TRUE(r.screen.guards_intact()) << what;
}

std::vector<rt::value> box_args(int top, int left, int bottom, int right) {
    return {num(top), num(left), num(bottom), num(right), num(box_attr)};
}

std::vector<rt::value> box_args(int top, int left, int bottom, int right, int position, int shadow_attr) {
    return {num(top), num(left), num(bottom), num(right), num(box_attr), num(position), num(shadow_attr)};
}

std::vector<rt::value> framed(int top, int left, int bottom, int right, rt::value frame) {
    return {num(top), num(left), num(bottom), num(right), num(box_attr), num(0), num(0), std::move(frame)};
}

struct picture_case {
    const char* what;
    std::vector<rt::value> args;
    area shown;  // the box as far as it lies on the page
    const char* picture;
};

// Of the nine frame characters, 1, 3, 5 and 7 are the corners clockwise from the upper left, 4 is
// both sides, 6 the top and bottom rows and 9 the inside; 2 and 8 do not appear. In narrow boxes
// cells coincide and the later write wins: one column shows 3, 4, 5, one row shows 7665. A frame
// of one to eight characters fills the inside with character 0, while the edges it lacks take the
// defaults.
TEST(Bxx, DrawsFrameAndInsideInWriteOrder) {
    const picture_case cases[] = {
        {"3x3 default frame", box_args(5, 10, 7, 12), {5, 10, 7, 12}, "┌─┐\n│ │\n└─┘"},
        {"corners touch", box_args(5, 10, 7, 11), {5, 10, 7, 11}, "┌┐\n││\n└┘"},
        {"two rows: no sides, no inside", box_args(5, 10, 6, 14), {5, 10, 6, 14}, "┌───┐\n└───┘"},
        {"one column shows the right-hand corners", box_args(5, 10, 7, 10), {5, 10, 7, 10}, "┐\n│\n┘"},
        {"one row shows the bottom row", box_args(5, 10, 5, 14), {5, 10, 5, 14}, "└───┘"},
        {"one cell", box_args(5, 10, 5, 10), {5, 10, 5, 10}, "┘"},
        {"digits: sixth across, fourth down",
         framed(5, 10, 7, 13, str("123456789")),
         {5, 10, 7, 13},
         "1663\n4994\n7665"},
        {"digits, one column", framed(5, 10, 7, 10, str("123456789")), {5, 10, 7, 10}, "3\n4\n5"},
        {"digits, one row", framed(5, 10, 5, 13, str("123456789")), {5, 10, 5, 13}, "7665"},
        {"longer frame: first nine", framed(5, 10, 7, 13, str("123456789XYZ")), {5, 10, 7, 13}, "1663\n4994\n7665"},
        {"eight characters fill with 0", framed(5, 10, 7, 13, str("12345678")), {5, 10, 7, 13}, "1663\n4␀␀4\n7665"},
        {"one character: defaults after it, fill 0", framed(5, 10, 7, 12, str("A")), {5, 10, 7, 12}, "A─┐\n│␀│\n└─┘"},
        {"two characters on 2x2", framed(5, 10, 6, 11, str("AB")), {5, 10, 6, 11}, "A┐\n└┘"},
        {"empty frame is the default", framed(5, 10, 7, 12, str("")), {5, 10, 7, 12}, "┌─┐\n│ │\n└─┘"},
        {"numeric frame is the default", framed(5, 10, 7, 12, num(42)), {5, 10, 7, 12}, "┌─┐\n│ │\n└─┘"},
        {"NIL frame is the default", framed(5, 10, 7, 12, nil()), {5, 10, 7, 12}, "┌─┐\n│ │\n└─┘"},
        {"frame by reference",
         framed(5, 10, 7, 12, by_ref(str("\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA\xB0"))),
         {5, 10, 7, 12},
         "╔═╗\n║░║\n╚═╝"},
        {"cut at the bottom right", box_args(23, 75, 26, 85), {23, 75, 24, 79}, "┌────\n│    "},
        {"cut at the right, nothing wrapped", box_args(5, 78, 7, 81), {5, 78, 7, 79}, "┌─\n│ \n└─"},
    };
    for (const auto& c : cases) {
        rig r;
        scribble(r.screen);
        const rt::value v = r.call("BXX", c.args);
        EXPECT_EQ(picture_of(r.page(), c.shown), c.picture) << c.what;
        expect_box_and_shadow(r, in_areas({c.shown}), in_areas({}), 0, c.what);
        ASSERT_NE(v.as_number(), nullptr) << c.what;
        EXPECT_EQ(*v.as_number(), 3.0) << c.what;
        EXPECT_EQ(r.screen.mode_queries(), 1u) << c.what;
    }
}

TEST(Bxx, TheWholeCoordinateRangeCostsOnePage) {
    rig r;
    scribble(r.screen);
    r.call("BXX", box_args(0, 0, -1, -1, 3, 8));
    // Read as 65535, the -1 puts the right side and the bottom row off the page. What remains is
    // the upper left corner, the top row and the left side, with blanks inside.
    std::string want = "┌";
    for (int k = 0; k < 79; ++k) want += "─";
    for (int row = 1; row < 25; ++row) want += "\n│" + std::string(79, ' ');
    EXPECT_EQ(picture_of(r.page(), whole_page), want);
    expect_box_and_shadow(r, in_areas({whole_page}), in_areas({}), 8, "0,0 to -1,-1");
    EXPECT_EQ(r.screen.mode_queries(), 1u);  // asked once, the shadow included
}

// The last two boxes are reversed only as unsigned 16-bit values: a left column of -1 is 65535,
// beyond right column 2, and likewise for a top row of -1. Position 3 asks for a shadow, so a
// shadow drawn without its box fails as well.
TEST(Bxx, AReversedBoxDrawsNothingAndStillReturnsTheMode) {
    const area boxes[] = {{7, 10, 5, 20}, {5, 20, 7, 10}, {5, -1, 7, 2}, {-1, 0, 2, 5}};
    for (const area& b : boxes) {
        rig r;
        scribble(r.screen);
        const auto before = r.snapshot();
        const rt::value v = r.call("BXX", box_args(b.top, b.left, b.bottom, b.right, 3, 8));
        const std::string what = std::to_string(b.top) + "," + std::to_string(b.left) + " to " +
                                 std::to_string(b.bottom) + "," + std::to_string(b.right);
        EXPECT_EQ(changed_cells(before, r.page()), "") << what;
        ASSERT_NE(v.as_number(), nullptr) << what;
        EXPECT_EQ(*v.as_number(), 3.0) << what;
        EXPECT_EQ(r.screen.mode_queries(), 1u) << what;
    }
}

struct shadow_case {
    const char* what;
    area box;
    int position;
    std::vector<area> strips;
};

// Positions are the corner keys of a numeric keypad. For the box 5,10 to 10,30 and position 3, the
// box moved to 6,11 to 11,31 sticks out in column 31, rows 6 to 11, and in row 11, columns 11 to
// 31. Cell 11,31 is in both strips, which in_areas allows. Strips that fall off the page are not
// listed.
TEST(Bxx, ShadowStripsTowardsEachKeypadCorner) {
    const shadow_case cases[] = {
        {"wide box, lower right", {5, 10, 10, 30}, 3, {{6, 31, 11, 31}, {11, 11, 11, 31}}},
        {"wide box, lower left", {5, 10, 10, 30}, 1, {{6, 9, 11, 9}, {11, 10, 11, 29}}},
        {"wide box, upper left", {5, 10, 10, 30}, 7, {{4, 9, 4, 29}, {5, 9, 9, 9}}},
        {"wide box, upper right", {5, 10, 10, 30}, 9, {{4, 11, 4, 31}, {5, 31, 9, 31}}},
        {"small box, lower left", {5, 10, 8, 14}, 1, {{6, 9, 9, 9}, {9, 10, 9, 13}}},
        {"small box, upper left", {5, 10, 8, 14}, 7, {{4, 9, 4, 13}, {5, 9, 7, 9}}},
        {"small box, lower right", {5, 10, 8, 14}, 3, {{6, 15, 9, 15}, {9, 11, 9, 15}}},
        {"small box, upper right", {5, 10, 8, 14}, 9, {{4, 11, 4, 15}, {5, 15, 7, 15}}},
        {"column at the left edge, lower left", {5, 0, 8, 0}, 1, {}},
        {"row at the top edge, upper left", {0, 5, 0, 9}, 7, {}},
        {"corner box, lower right of the page", {20, 70, 24, 79}, 3, {}},
        {"corner box, upper left of the page", {0, 0, 3, 3}, 9, {{0, 4, 2, 4}}},
    };
    for (const auto& c : cases) {
        rig r;
        scribble(r.screen);
        r.call("BXX", box_args(c.box.top, c.box.left, c.box.bottom, c.box.right, c.position, 8));
        expect_box_and_shadow(r, in_areas({c.box}), in_areas(c.strips), 8, c.what);
        EXPECT_EQ(r.screen.mode_queries(), 1u) << c.what;
    }
}

// -1 and -3 are corners but for their sign, and 11 and 13 end in a corner digit: the whole value
// has to match, not part of it. The box itself is still drawn.
TEST(Bxx, PositionsOtherThanTheCornersCastNoShadow) {
    for (int position : {0, 2, 4, 5, 6, 8, -1, -3, 10, 11, 13}) {
        rig r;
        scribble(r.screen);
        r.call("BXX", box_args(5, 10, 10, 30, position, 8));
        expect_box_and_shadow(r, in_areas({{5, 10, 10, 30}}), in_areas({}), 8, "position " + std::to_string(position));
        EXPECT_EQ(r.screen.mode_queries(), 1u) << position;
    }
}

// The sign is judged on 16 bits, before the low 8 are taken: 32768 becomes -32768 and so 7, while
// 287 is 256 + 31 and gives 31.
TEST(Bxx, ShadowAttribute) {
    const struct {
        const char* what;
        std::vector<rt::value> args;
        int attr;
    } cases[] = {
        {"below 0 becomes 7", box_args(5, 10, 8, 14, 3, -1), 7},
        {"32768 reads as below 0", box_args(5, 10, 8, 14, 3, 32768), 7},
        {"low 8 bits", box_args(5, 10, 8, 14, 3, 287), 31},
        {"missing reads as 0", {num(5), num(10), num(8), num(14), num(box_attr), num(3)}, 0},
    };
    for (const auto& c : cases) {
        rig r;
        scribble(r.screen);
        r.call("BXX", c.args);
        expect_box_and_shadow(r, in_areas({{5, 10, 8, 14}}), in_areas({{6, 15, 9, 15}, {9, 11, 9, 15}}), c.attr,
                              c.what);
    }
}

// The shadow is the box moved one row and one column towards the corner, minus the box, cut at
// the page's edges: stated here as a rule over cells, independent of the strips that draw it.
cell_rule moved_box_minus_box(area box, int position) {
    // Meant for the four corner positions alone; any other value would count as up and to the
    // left.
    const int down = position == 1 || position == 3 ? 1 : -1;
    const int across = position == 3 || position == 9 ? 1 : -1;
    // Stepping the cell back asks whether the moved box covers it. For a single-cell box at 10,30
    // and position 3, cell 11,31 steps back to 10,30 and is shadow.
    return [=](int row, int col) { return inside(box, row - down, col - across) && !inside(box, row, col); };
}

TEST(Bxx, BoxesOnEveryEdgeOfThePageKeepTheirShadowOnIt) {
    // In shapes one cell high or wide a shadow strip can shrink to one cell or to nothing.
    // Subtracting the height or width below puts the last row on 24 and the last column on 79: the
    // 3x4 box then starts at 22,76.
    const struct { int height, width; } shapes[] = {{1, 1}, {1, 6}, {5, 1}, {3, 4}};
    for (const auto& s : shapes)
        for (int top : {0, 10, 25 - s.height})
            for (int left : {0, 30, 80 - s.width})
                for (int position : {1, 3, 7, 9}) {
                    const area box{top, left, top + s.height - 1, left + s.width - 1};
                    rig r;
                    scribble(r.screen);
                    r.call("BXX", box_args(box.top, box.left, box.bottom, box.right, position, 8));
                    const std::string what = std::to_string(s.height) + "x" + std::to_string(s.width) + " at " +
                                             std::to_string(top) + "," + std::to_string(left) + " position " +
                                             std::to_string(position);
                    expect_box_and_shadow(r, in_areas({box}), moved_box_minus_box(box, position), 8, what);
                    EXPECT_EQ(r.screen.mode_queries(), 1u) << what;
                }
}

TEST(Bxx, MonochromeModeDrawsIntoTheMonochromePage) {
    rig r;
    r.screen.set_mode(7);
    const std::vector<std::uint8_t> colour_before(r.screen.page(0xB800), r.screen.page(0xB800) + 4000);
    const rt::value v = r.call("BXX", box_args(5, 10, 7, 12, 3, 0x70));
    EXPECT_EQ(*v.as_number(), 7.0);
    // The window takes in one more row and column than the box, where the shadow falls. This page
    // was not scribbled, so the shadow lies over blanks and shows in the attributes alone.
    EXPECT_EQ(text_of(r.page(), {5, 10, 8, 13}), "┌─┐ \n│ │ \n└─┘ \n    ");
    EXPECT_EQ(attrs_of(r.page(), {5, 10, 8, 13}), "1F 1F 1F 07\n1F 1F 1F 70\n1F 1F 1F 70\n07 70 70 70");
    EXPECT_TRUE(std::equal(colour_before.begin(), colour_before.end(), r.screen.page(0xB800)));
    EXPECT_EQ(r.screen.mode_queries(), 1u);
}

}  // namespace
}  // namespace scrfx::test
