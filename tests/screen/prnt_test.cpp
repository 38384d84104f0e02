#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include <scrfx/screen/screen.hpp>
#include "support/page_text.hpp"

namespace scrfx::test {
namespace {

TEST(VideoMode, ModePicksTheSegmentAndBecomesTheResult) {
    const struct {
        unsigned mode;
        word segment;
    } cases[] = {{3, 0xB800}, {2, 0xB800}, {7, 0xB000}, {0x87, 0xB800}, {0, 0xB800}, {1, 0xB800}, {255, 0xB800}};
    for (const auto& c : cases) {
        rig r;
        r.screen.set_mode(c.mode);
        // Rows are 160 bytes in every mode, the 40-column ones (0 and 1) included: cell (1, 45)
        // is byte 250, never 1 * 80 + 45 * 2.
        const rt::value v = r.call("PRNT", {num(1), num(45), str("A"), num(0x1F)});
        ASSERT_NE(v.as_number(), nullptr);
        EXPECT_EQ(*v.as_number(), static_cast<double>(c.mode)) << c.mode;
        EXPECT_EQ(r.screen.page(c.segment)[250], 'A') << c.mode;
        EXPECT_EQ(r.screen.page(c.segment)[251], 0x1F) << c.mode;
        const word other = c.segment == 0xB800 ? 0xB000 : 0xB800;
        EXPECT_EQ(r.screen.page(other)[250], ' ') << c.mode;
        EXPECT_EQ(r.screen.mode_queries(), 1u);
    }
    EXPECT_EQ(segment_for_mode(7), 0xB000);
    EXPECT_EQ(cell_offset(24, 79), 3998);
    EXPECT_EQ(cell_offset(0, 65535), 65534);  // column -1 wraps to the cell before
    EXPECT_EQ(cell_offset(410, 0), 64);       // 410 * 160 = 65600 wraps
}

// With no screen bound, or a screen that has no page for the mode's segment, there is nothing
// to draw on: every drawing function still gives the mode and touches no memory.
TEST(VideoMode, WithNoPageToDrawOnTheDrawingFunctionsOnlyGiveTheMode) {
    const struct {
        const char* fn;
        std::vector<rt::value> args;
        // clang-format off
    } calls[] = {
        {"ATT", {num(1), num(2), num(3), num(4), num(0x1F)}},
        {"ATT", {num(1), num(2), num(3), num(4), num(0x1F), str("X")}},
        {"PRNT", {num(1), num(2), str("Hello"), num(0x1F)}},
        {"BXX", {num(1), num(2), num(5), num(9), num(0x1F), num(3), num(0x08), str("123456789")}},
        {"XBXX", {num(1), num(2), num(5), num(9), num(0x1F), num(3), num(0x08), nil(), num(0)}},
        {"XBXX", {num(1), num(2), num(5), num(9), num(0x1F), num(3), num(0x08), nil(), num(10)}},
        {"IMBOX", {num(1), num(2), num(1), num(3), str("a\x1E" "b\x1E"), num(0)}},
        {"IMBOX", {num(1), num(2), num(1), num(3), str("a\x1E" "b\x1E"), num(2)}},
    };
    // clang-format on
    for (const bool bound : {false, true}) {
        for (const auto& c : calls) {
            rig r;
            r.screen.set_mode(7);
            scrfx_screen_ops no_page = *r.screen.ops();
            no_page.segment_page = [](void*, std::uint16_t) -> std::uint8_t* { return nullptr; };
            scrfx_bind(r.host.ops(), bound ? &no_page : nullptr);
            const auto before = r.snapshot();
            const rt::value v = r.call(c.fn, c.args);
            scrfx_bind(r.host.ops(), r.screen.ops());
            EXPECT_EQ(changed_cells(before, r.page()), "") << c.fn;
            ASSERT_NE(v.as_number(), nullptr) << c.fn;
            // Unbound, the BIOS is not there to ask: the mode is the colour text mode.
            EXPECT_EQ(*v.as_number(), bound ? 7.0 : 3.0) << c.fn << (bound ? " with no page" : " unbound");
        }
    }
}

struct prnt_case {
    const char* what;
    double row, col;
    std::string text;
    double attr;
    std::string changed;      // cells that change, "row,col ..."
    std::string first_chars;  // glyphs written from (row, col) on, when on the page
    int attr_seen;
};

TEST(Prnt, WritesCharactersAndOneAttributeStraightIntoConsecutiveCells) {
    const prnt_case cases[] = {
        {"empty string", 3, 4, "", 0x1F, "", "", -1},
        {"one row", 3, 4, "Hi", 0x1F, "3,4 3,5", "Hi", 0x1F},
        {"run-on to next row", 3, 75, "ABCDEFGHIJ", 0x1F, "3,75 3,76 3,77 3,78 3,79 4,0 4,1 4,2 4,3 4,4", "", 0x1F},
        {"attribute low byte", 0, 0, "x", 256 + 14, "0,0", "x", 14},
        {"high bytes unchanged", 0, 0, "\x80\xC9\xFF", 0x07, "0,0 0,1 0,2", "Ç╔", 0x07},
        {"past the page end", 24, 78, "abcd", 0x70, "24,78 24,79", "ab", 0x70},
        {"wrapping negative column", 1, -1, "z", 0x70, "0,79", "", 0x70},
    };
    for (const auto& c : cases) {
        rig r;
        const auto before = r.snapshot();
        r.call("PRNT", {num(c.row), num(c.col), str(c.text), num(c.attr)});
        EXPECT_EQ(changed_cells(before, r.page()), c.changed) << c.what;
        const int row = static_cast<int>(c.row), col = static_cast<int>(c.col);
        if (!c.first_chars.empty()) {
            EXPECT_EQ(text_of(r.page(), {row, col, row, col + 1}).substr(0, c.first_chars.size()), c.first_chars)
                << c.what;
        }
        if (c.attr_seen >= 0 && !c.changed.empty()) {
            const int cell = std::stoi(c.changed.substr(0, c.changed.find(','))) * 80 +
                             std::stoi(c.changed.substr(c.changed.find(',') + 1));
            EXPECT_EQ(attr_at(r.page(), cell / 80, cell % 80), c.attr_seen) << c.what;
        }
        EXPECT_TRUE(r.screen.guards_intact()) << c.what;
    }
}

TEST(Prnt, NulBytesAreWrittenAndTheLengthDecides) {
    rig r;
    r.call("PRNT", {num(2), num(0), str(std::string("a\0b", 3)), num(0x4E)});
    EXPECT_EQ(char_at(r.page(), 2, 0), 'a');
    EXPECT_EQ(char_at(r.page(), 2, 1), 0);
    EXPECT_EQ(char_at(r.page(), 2, 2), 'b');
    EXPECT_EQ(attrs_of(r.page(), {2, 0, 2, 3}), "4E 4E 4E 07");
}

TEST(Prnt, MissingOrWrongParametersWriteNothingAndStillReturnTheMode) {
    const std::vector<std::vector<rt::value>> calls = {
        {},
        {num(1), num(1)},
        {num(1), num(1), num(42), num(7)},
        {num(1), num(1), rt::value::arr({str("abc")}), num(7)},
        {num(1), num(1), nil(), num(7)},
    };
    for (const auto& args : calls) {
        rig r;
        const auto before = r.snapshot();
        const rt::value v = r.call("PRNT", args);
        EXPECT_EQ(changed_cells(before, r.page()), "");
        ASSERT_NE(v.as_number(), nullptr);
        EXPECT_EQ(*v.as_number(), 3.0);
    }
}

TEST(Prnt, StringByReferenceIsWritten) {
    rig r;
    r.call("PRNT", {num(0), num(0), by_ref(str("ok")), num(7)});
    EXPECT_EQ(text_of(r.page(), {0, 0, 0, 1}), "ok");
}

}  // namespace
}  // namespace scrfx::test

namespace scrfx::test {
namespace {

TEST(Prnt, TextLongerThanTheOffsetSpaceLeavesItsLastCharacters) {
    // Cell i and cell i + 32768 share an offset, so the later character is the one that stays.
    std::string text(70000, 'a');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + (i / 32768) + (i % 7));
    rig r;
    r.call("PRNT", {num(2), num(3), str(text), num(0x1E)});
    for (int cell = 0; cell < 2000; ++cell) {
        // The last character i in the text with (2 * 160 + 3 * 2 + 2 * i) mod 65536 == 2 * cell.
        const long long base = (2 * 160 + 3 * 2) / 2;
        long long i = ((cell - base) % 32768 + 32768) % 32768;
        while (i + 32768 < static_cast<long long>(text.size())) i += 32768;
        ASSERT_EQ(char_at(r.page(), cell / 80, cell % 80), static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]))
            << cell;
    }
}

}  // namespace
}  // namespace scrfx::test

namespace scrfx::test {
namespace {

// A screen between the library and the rig's adapter, for a host that keeps its own cells from
// what it is told: it notes every cell told and counts them.
struct told_screen {
    scrfx_screen_ops ops;
    pc::adapter* a;
    std::array<bool, 2000> told{};
    std::uint64_t cells = 0;

    explicit told_screen(rig& r) : ops(*r.screen.ops()), a(&r.screen) {
        ops.ctx = this;
        ops.video_mode = [](void* ctx) { return static_cast<std::uint8_t>(static_cast<told_screen*>(ctx)->a->mode()); };
        ops.segment_page = [](void* ctx, std::uint16_t seg) { return static_cast<told_screen*>(ctx)->a->page(seg); };
        ops.changed = [](void* ctx, std::uint16_t, const scrfx_rect* rc, unsigned) {
            auto* t = static_cast<told_screen*>(ctx);
            for (int row = rc->top; row <= rc->bottom; ++row)
                for (int col = rc->left; col <= rc->right; ++col)
                    t->told[static_cast<std::size_t>(row * 80 + col)] = true;
            t->cells += std::uint64_t{rc->bottom - rc->top + 1u} * (rc->right - rc->left + 1u);
        };
    }
    told_screen(const told_screen&) = delete;  // ops.ctx points at this one
    told_screen& operator=(const told_screen&) = delete;
};

// Past 32 768 characters the offsets come round again: every cell shows the last character that
// lands on it, whether the page is plain memory or a host keeps its own cells from what it is
// told. The model walks every character; the cases put the first of the last 32 768 on the page.
TEST(Prnt, ALongTextShowsItsLastCharacterOnEveryCellToldOrNot) {
    const struct {
        double row, col;
        std::size_t len;
    } cases[] = {{0, 0, 32868}, {0, 0, 32769}, {2, 3, 70000}, {24, 79, 32769}, {0, 0, 65636}, {-1, -1, 40000}};
    for (const auto& c : cases) {
        std::string text(c.len, ' ');
        for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('!' + i % 89 + (i / 32768) % 2);
        std::array<int, 2000> want;  // the index of the character each cell shows, or -1
        want.fill(-1);
        const auto base = static_cast<std::uint16_t>(static_cast<int>(c.row) * 160 + static_cast<int>(c.col) * 2);
        for (std::size_t i = 0; i < text.size(); ++i)
            if (const auto off = static_cast<std::uint16_t>(base + 2 * i); off < 4000)
                want[off / 2] = static_cast<int>(i);
        for (const bool tell : {false, true}) {
            rig r;
            told_screen ts(r);
            if (tell) scrfx_bind(r.host.ops(), &ts.ops);
            r.call("PRNT", {num(c.row), num(c.col), str(text), num(0x3C)});
            scrfx_bind(r.host.ops(), r.screen.ops());
            for (int cell = 0; cell < 2000; ++cell) {
                const int i = want[static_cast<std::size_t>(cell)];
                const std::uint8_t ch = i < 0 ? ' ' : static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
                ASSERT_EQ(char_at(r.page(), cell / 80, cell % 80), ch)
                    << c.row << "," << c.col << " " << c.len << (tell ? " told" : "") << ", cell " << cell;
                if (tell) {
                    ASSERT_EQ(ts.told[static_cast<std::size_t>(cell)], i >= 0)
                        << c.row << "," << c.col << " " << c.len << ", cell " << cell;
                }
            }
        }
    }
}

// A host told of writes is told of the text's runs, one that is not is told nothing. Both must end
// with the same page, wherever the text starts and however it wraps, and no cell is told twice.
TEST(Prnt, WritesToldOrNotLeaveTheSamePage) {
    const struct {
        double row, col;
        std::size_t len;
    } cases[] = {{0, 0, 80},     {12, 40, 3000}, {24, 79, 80},  {-1, -1, 80},  {410, 0, 4000},
                 {-1, 0, 40000}, {0, 0, 32768},  {0, 0, 32769}, {409, 75, 90}, {30000, 0, 70000},
                 {0, 0, 0},      {24, 0, 100},   {5, 5, 65535}};
    for (const auto& c : cases) {
        std::string text(c.len, ' ');
        for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7 + i / 32768);
        std::uint64_t told = 0;
        std::array<std::uint8_t, SCRFX_PAGE_BYTES> pages[2];
        for (const bool tell : {false, true}) {
            rig r;
            told_screen ts(r);
            if (tell) scrfx_bind(r.host.ops(), &ts.ops);
            r.call("PRNT", {num(c.row), num(c.col), str(text), num(0x3C)});
            scrfx_bind(r.host.ops(), r.screen.ops());
            EXPECT_TRUE(r.screen.guards_intact());
            pages[tell ? 1 : 0] = r.snapshot();
            told = ts.cells;
        }
        EXPECT_EQ(changed_cells(pages[0], pages[1]), "") << c.row << "," << c.col << " " << c.len;
        EXPECT_LE(told, std::min<std::uint64_t>(c.len, 32768)) << c.row << "," << c.col << " " << c.len;
    }
}

}  // namespace
}  // namespace scrfx::test
