#include <gtest/gtest.h>

#include <fcntl.h>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "pc/adapter.hpp"
#include "term/colour.hpp"
#include "term/glyph.hpp"
#include "term/live_view.hpp"
#include "term/writer.hpp"
#include "vt.hpp"

namespace scrfx::term {
namespace {

// Records every write separately, so a test sees how many writes a frame took.
struct recording_sink final : sink {
    std::vector<std::string> writes;
    void write(std::string_view bytes) override { writes.emplace_back(bytes); }
    std::string all() const {
        std::string s;
        for (const auto& w : writes) s += w;
        return s;
    }
};

struct page {
    std::array<std::uint8_t, 4000> cells{};
    page(std::uint8_t ch = 0x20, std::uint8_t attr = 0x07) {
        for (std::size_t k = 0; k < cells.size(); k += 2) cells[k] = ch, cells[k + 1] = attr;
    }
    void put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
        const auto off = static_cast<std::size_t>((row * 80 + col) * 2);
        cells[off] = ch;
        cells[off + 1] = attr;
    }
    page_view view() const { return page_view(cells); }
};

TEST(Writer, FirstFrameClearsAndSendsEveryCell) {
    frame_writer w;
    const page blue(0xB0, 0x17);  // the light shade on blue, a typical backdrop
    const std::string out(w.render(blue.view()));
    std::string want = "\x1b[0m\x1b[2J";
    for (int r = 1; r <= 25; ++r) {
        want += "\x1b[" + std::to_string(r) + ";1H";
        if (r == 1) want += "\x1b[37;44m";
        for (int c = 0; c < 80; ++c) want += "░";
    }
    EXPECT_EQ(out, want);
    EXPECT_LT(out.size(), 6300u);  // a few KB: 2000 three-byte glyphs and little else
}

// The demo's kind of backdrop: shade on blue, a title bar, windows with frames and shadows. Sent
// to a fresh terminal it must come to a few lines' worth of bytes where the terminal repeats
// glyphs and clears in a colour, and to what it did before where it does neither.
TEST(Writer, RepeatsAndAColouredClearKeepAFirstFrameSmall) {
    page p(0xB0, 0x17);
    for (int c = 0; c < 80; ++c) p.put(0, c, ' ', 0x70);
    for (int r = 4; r <= 18; ++r)
        for (int c = 10; c <= 60; ++c) p.put(r, c, r == 4 || r == 18 ? 0xCD : c == 10 || c == 60 ? 0xBA : ' ', 0x1F);
    for (int r = 5; r <= 19; ++r) p.put(r, 61, 0xB0, 0x08);
    for (int c = 11; c <= 61; ++c) p.put(19, c, 0xB0, 0x08);
    const std::string plain(frame_writer().render(p.view()));
    const std::string small(frame_writer(colour_options{}, terminal_caps{true, true}).render(p.view()));
    EXPECT_GT(plain.size(), 5000u);
    EXPECT_LT(small.size(), 1500u);
    EXPECT_NE(small.find("\x1b[79b"), std::string::npos);  // a row of shade: one glyph and 79 more
    // A blank page is the clear alone, in the page's colours.
    const std::string blank(frame_writer(colour_options{}, terminal_caps{true, true}).render(page(0x20, 0x1E).view()));
    EXPECT_EQ(blank, "\x1b[0m\x1b[93;44m\x1b[2J");
    for (const std::string* bytes : {&plain, &small}) {
        test::vt term;
        term.feed(*bytes);
        ASSERT_TRUE(term.unknown.empty()) << term.unknown;
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) {
                const auto off = static_cast<std::size_t>((r * 80 + c) * 2);
                const style s = style_for(p.cells[off + 1], bit7::bright_background);
                ASSERT_EQ(term.at(r, c).glyph, std::string(glyph_utf8(p.cells[off]))) << r << "," << c;
                ASSERT_EQ(term.at(r, c).fg, sgr_fg(s.fg)) << r << "," << c;
                ASSERT_EQ(term.at(r, c).bg, sgr_bg(s.bg)) << r << "," << c;
            }
    }
}

TEST(Writer, UnchangedFrameEmitsNothing) {
    frame_writer w;
    page p(0x20, 0x1F);
    p.put(3, 4, 'X', 0x4E);
    (void)w.render(p.view());
    EXPECT_EQ(w.render(p.view()), "");
    recording_sink s;
    w.present(p.view(), s);
    EXPECT_TRUE(s.writes.empty());
}

TEST(Writer, ChangesOnlyWhatDiffers) {
    frame_writer w;
    page p(0x20, 0x1F);
    (void)w.render(p.view());

    // One cell: one absolute move, one SGR, one glyph.
    p.put(5, 10, 0xC9, 0x4E);
    EXPECT_EQ(w.render(p.view()), "\x1b[6;11H\x1b[93;41m╔");
    // Same colours as the pen left them: no SGR at all.
    p.put(5, 11, 0xCD, 0x4E);
    EXPECT_EQ(w.render(p.view()), "\x1b[6;12H═");
    // A character change alone, back in the backdrop colour: only the foreground differs from
    // the pen? No: both differ from yellow on red, so both are named.
    p.put(5, 10, 'A', 0x1F);
    EXPECT_EQ(w.render(p.view()), "\x1b[6;11H\x1b[97;44mA");
    // Attribute alone, foreground only.
    p.put(5, 10, 'A', 0x1E);
    EXPECT_EQ(w.render(p.view()), "\x1b[6;11H\x1b[93mA");
    // A run in one row: positioned once; a gap in the row: an absolute column move.
    p.put(7, 0, 'a', 0x1E);
    p.put(7, 1, 'b', 0x1E);
    p.put(7, 9, 'c', 0x1E);
    p.put(8, 79, 'd', 0x1E);
    EXPECT_EQ(w.render(p.view()), "\x1b[8;1Hab\x1b[10Gc\x1b[9;80Hd");
}

TEST(Writer, BlanksThatLookAlikeAreNotResent) {
    frame_writer w;
    page p(0x20, 0x07);
    (void)w.render(p.view());
    p.put(0, 0, 0x00, 0x07);
    p.put(0, 1, 0xFF, 0x07);
    EXPECT_EQ(w.render(p.view()), "");
}

TEST(Writer, WithoutColourOnlyCharactersCount) {
    frame_writer w(colour_options{false, bit7::bright_background});
    page p(0x20, 0x1F);
    const std::string first(w.render(p.view()));
    EXPECT_EQ(first.find('m', 4), std::string::npos);  // no SGR after the reset: no colour at all
    EXPECT_EQ(first, "\x1b[0m\x1b[2J");                // without colours every blank is as cleared
    p.put(2, 2, ' ', 0x4E);
    EXPECT_EQ(w.render(p.view()), "");
    p.put(2, 2, 'Z', 0x4E);
    EXPECT_EQ(w.render(p.view()), "\x1b[3;3HZ");
}

TEST(Writer, BlinkModeShowsBit7AsBlink) {
    frame_writer w(colour_options{true, bit7::blink});
    page p(0x20, 0x1F);
    (void)w.render(p.view());
    p.put(0, 0, '!', 0x9F);
    EXPECT_EQ(w.render(p.view()), "\x1b[1;1H\x1b[5m!");
    p.put(0, 1, '?', 0x1F);
    EXPECT_EQ(w.render(p.view()), "\x1b[1;2H\x1b[25m?");
}

TEST(Writer, TheMonochromeDisplayRepaintsInItsOwnAttributes) {
    frame_writer w;
    page p(0x20, 0x07);
    p.put(0, 0, 'R', 0x70);
    p.put(0, 1, 'U', 0x01);
    (void)w.render(p.view());
    EXPECT_EQ(w.render(p.view()), "");
    w.set_display(pc::display::mono);  // the mode changed to 7: every cell again, with the pen reset
    const std::string mono(w.render(p.view()));
    EXPECT_EQ(mono.substr(0, 27), "\x1b[0m\x1b[2J\x1b[1;1H\x1b[7mR\x1b[4;27mU");
    EXPECT_EQ(mono.find("37;40"), std::string::npos) << "no colour is named in mode 7";
    w.set_display(pc::display::mono);
    EXPECT_EQ(w.render(p.view()), "");
}

TEST(Writer, OriginAndInvalidateRepaintEverything) {
    frame_writer w;
    page p(0x20, 0x07);
    (void)w.render(p.view());
    w.set_origin(3, 10);
    const std::string moved(w.render(p.view()));
    EXPECT_EQ(moved.substr(0, 23), "\x1b[0m\x1b[2J\x1b[4;11H\x1b[37;40m");
    EXPECT_NE(moved.find("\x1b[28;11H"), std::string::npos);
    w.invalidate();
    EXPECT_EQ(w.render(p.view()), moved);
}

TEST(Writer, MovingTheOriginAlongARowRepaintsThere) {
    // Along the row or down the column alone: either way every cell is somewhere new.
    for (const auto& [row, col] : {std::pair{0, 1}, std::pair{1, 0}}) {
        frame_writer w;
        page p(0x20, 0x07);
        p.put(0, 0, 'A', 0x1F);
        test::vt term(26, 81);
        term.feed(w.render(p.view()));
        w.set_origin(row, col);
        const std::string moved(w.render(p.view()));
        EXPECT_EQ(moved.substr(0, 8), "\x1b[0m\x1b[2J") << row << "," << col;
        term.feed(moved);
        EXPECT_EQ(term.at(row, col).glyph, "A") << row << "," << col;
        EXPECT_EQ(term.at(0, 0).glyph, " ") << row << "," << col;
    }
}

TEST(Writer, BlinkingBlanksAreNeverLeftToAColouredClear) {
    // The clear fills with a background colour, which never blinks: a page of blinking blanks
    // is sent cell by cell even where the terminal clears in colour.
    frame_writer w(colour_options{true, bit7::blink}, terminal_caps{false, true});
    page p(0x20, 0x9F);
    p.put(24, 79, 'x', 0x1F);
    test::vt term;
    term.feed(w.render(p.view()));
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c)
            if (r != 24 || c != 79) {
                ASSERT_TRUE(term.at(r, c).blink) << r << "," << c;
            }
}

TEST(Writer, TerminalShowsThePageAfterAnySequenceOfFrames) {
    // Random damage, random attributes, now and then a rectangle of one cell or a fresh start:
    // after every frame a terminal fed the bytes shows the page exactly, whatever was skipped as
    // unchanged, repeated or left to the clear.
    std::mt19937 rng(12345);
    for (const terminal_caps& caps :
         {terminal_caps{}, terminal_caps{true, false}, terminal_caps{false, true}, terminal_caps{true, true}})
        for (bit7 mode : {bit7::bright_background, bit7::blink}) {
            frame_writer w(colour_options{true, mode}, caps);
            test::vt term;
            page p(0x20, 0x07);
            for (int frame = 0; frame < 60; ++frame) {
                const int changes = static_cast<int>(rng() % 60);
                for (int k = 0; k < changes; ++k)
                    p.put(static_cast<int>(rng() % 25), static_cast<int>(rng() % 80), static_cast<std::uint8_t>(rng()),
                          static_cast<std::uint8_t>(rng()));
                if (frame % 3 == 0) {
                    const int top = static_cast<int>(rng() % 25), left = static_cast<int>(rng() % 80);
                    const int bottom = top + static_cast<int>(rng() % (25 - top)),
                              right = left + static_cast<int>(rng() % (80 - left));
                    const auto ch = static_cast<std::uint8_t>(frame % 2 ? 0x20 : rng()),
                               attr = static_cast<std::uint8_t>(rng());
                    for (int r = top; r <= bottom; ++r)
                        for (int c = left; c <= right; ++c) p.put(r, c, ch, attr);
                }
                if (frame % 10 == 9) w.invalidate();
                term.feed(w.render(p.view()));
                ASSERT_TRUE(term.unknown.empty()) << term.unknown;
                for (int r = 0; r < 25; ++r)
                    for (int c = 0; c < 80; ++c) {
                        const auto off = static_cast<std::size_t>((r * 80 + c) * 2);
                        const style s = style_for(p.cells[off + 1], mode);
                        const test::vt::cell& got = term.at(r, c);
                        ASSERT_EQ(got.glyph, std::string(glyph_utf8(p.cells[off])))
                            << r << "," << c << " frame " << frame;
                        ASSERT_EQ(got.fg, sgr_fg(s.fg)) << r << "," << c;
                        ASSERT_EQ(got.bg, sgr_bg(s.bg)) << r << "," << c;
                        ASSERT_EQ(got.blink, s.blink) << r << "," << c;
                    }
            }
        }
}

// The terminal's colour count decides how a colour goes out: 16 as SGR 30-37/90-97, 8 without
// the bright ones (bright text in bold), 256 as the VGA's colours from that palette.
TEST(Writer, ColoursFollowThePalette) {
    page p(0x20, 0x07);
    p.put(0, 0, 'A', 0x1E);  // yellow on blue
    p.put(0, 1, 'B', 0x16);  // brown on blue
    const auto first_row = [&](colour_options o) {
        frame_writer w(o);
        test::vt term;
        term.feed(w.render(p.view()));
        EXPECT_TRUE(term.unknown.empty()) << term.unknown;
        return std::pair(term.at(0, 0), term.at(0, 1));
    };
    colour_options o;
    auto [a, b] = first_row(o);
    EXPECT_EQ(a.fg, 93);
    EXPECT_EQ(a.bg, 44);
    EXPECT_EQ(b.fg, 33);
    o.colours = palette::ansi8;
    std::tie(a, b) = first_row(o);
    EXPECT_EQ(a.fg, 33);
    EXPECT_TRUE(a.bold);
    EXPECT_EQ(b.fg, 33);
    EXPECT_FALSE(b.bold) << "bold is turned off again for a dark colour";
    EXPECT_EQ(a.bg, 44);
    o.colours = palette::xterm256;
    std::tie(a, b) = first_row(o);
    EXPECT_EQ(a.fg, 385);
    EXPECT_EQ(a.fg_rgb, 227);  // FFFF55 -> (255, 255, 95)
    EXPECT_EQ(a.bg, 485);
    EXPECT_EQ(a.bg_rgb, 19);   // 0000AA -> (0, 0, 175)
    EXPECT_EQ(b.fg_rgb, 130);  // the VGA's brown, AA5500 -> (175, 95, 0)
    // The greys go to the grey ramp (232 + k is 8 + 10k): 555555 is 88, AAAAAA is 168.
    EXPECT_EQ(xterm256_colour(8), 240);
    EXPECT_EQ(xterm256_colour(7), 248);
    EXPECT_EQ(xterm256_colour(0), 16);
    EXPECT_EQ(xterm256_colour(15), 231);
    // No colour at all: not one SGR but the reset.
    o.colour = false;
    frame_writer none(o);
    const std::string bytes(none.render(p.view()));
    EXPECT_EQ(bytes.find("\x1b[3"), std::string::npos);
    EXPECT_EQ(bytes.find("\x1b[4"), std::string::npos);
}

TEST(Colours, TheTerminalsCountAndNoColor) {
    const char* was = std::getenv("NO_COLOR");
    const std::string saved = was ? was : "";
    const char* ct = std::getenv("COLORTERM");
    const std::string saved_ct = ct ? ct : "";
    ::unsetenv("NO_COLOR");
    ::unsetenv("COLORTERM");
    const struct {
        int count;
        bool colour;
        palette colours;
    } cases[] = {{0, false, palette::ansi16},        {2, false, palette::ansi8},  {8, true, palette::ansi8},
                 {16, true, palette::ansi16},        {88, true, palette::ansi16}, {256, true, palette::xterm256},
                 {16777216, true, palette::xterm256}};
    for (const auto& c : cases) {
        const colour_options o = terminal_colours(bit7::blink, c.count);
        EXPECT_EQ(o.colour, c.colour) << c.count;
        if (c.colour) {
            EXPECT_EQ(o.colours, c.colours) << c.count;
        }
        EXPECT_EQ(o.high_bit, bit7::blink);
        EXPECT_FALSE(o.truecolor);
    }
    ::setenv("COLORTERM", "truecolor", 1);
    EXPECT_TRUE(terminal_colours(bit7::blink, 8).truecolor);
    EXPECT_FALSE(terminal_colours(bit7::blink, 0).colour) << "a type without colours has none whatever COLORTERM says";
    ::setenv("NO_COLOR", "", 1);
    EXPECT_TRUE(terminal_colours(bit7::blink, 256).colour) << "an empty NO_COLOR asks for nothing";
    ::setenv("NO_COLOR", "1", 1);
    EXPECT_FALSE(terminal_colours(bit7::blink, 256).colour);
    if (was) ::setenv("NO_COLOR", saved.c_str(), 1);
    else ::unsetenv("NO_COLOR");
    if (ct) ::setenv("COLORTERM", saved_ct.c_str(), 1);
    else ::unsetenv("COLORTERM");
}

// Where the locale is not UTF-8, no byte of 0x80 or above goes out: line graphics through the
// alternate set the terminal's entry maps (as xterm's, here), the rest as ASCII; without an
// alternate set, ASCII alone.
TEST(Writer, WithoutUtf8LinesGoThroughTheAlternateSetOrAscii) {
    page p(0xB0, 0x17);
    const char* box[] = {"\xC9\xCD\xBB", "\xBA\x82\xBA", "\xC8\xCD\xBC"};  // ╔═╗ ║é║ ╚═╝
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) p.put(r, c, static_cast<std::uint8_t>(box[r][c]), 0x1F);
    p.put(3, 0, 0xDB, 0x1F);  // █: not in xterm's set
    p.put(3, 1, 0x01, 0x1F);  // ☺
    terminal_caps xterm;
    xterm.utf8 = false;
    xterm.acsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
    xterm.smacs = "\x1b(0";
    xterm.rmacs = "\x1b(B";
    {
        frame_writer w({}, xterm);
        test::vt term;
        // Twice, the second time from a frame that changed only a line cell: the set is left
        // after every frame.
        term.feed(w.render(p.view()));
        EXPECT_FALSE(term.line_drawing);
        p.put(0, 1, 0xC4, 0x1F);
        term.feed(w.render(p.view()));
        EXPECT_FALSE(term.line_drawing);
        EXPECT_FALSE(term.non_ascii);
        EXPECT_TRUE(term.unknown.empty()) << term.unknown;
        const auto row = [&](int r, int n) {
            std::string out;
            for (int c = 0; c < n; ++c) out += term.at(r, c).glyph;
            return out;
        };
        EXPECT_EQ(row(0, 4), "┌─┐▒");  // the shade of the backdrop too
        EXPECT_EQ(row(1, 3), "│e│");
        EXPECT_EQ(row(2, 3), "└─┘");
        EXPECT_EQ(row(3, 3), "#o▒");
        p.put(0, 1, 0xCD, 0x1F);
    }
    terminal_caps plain;
    plain.utf8 = false;
    frame_writer w({}, plain);
    test::vt term;
    term.feed(w.render(p.view()));
    EXPECT_FALSE(term.non_ascii);
    std::string rows;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) rows += term.at(r, c).glyph;
        rows += '\n';
    }
    EXPECT_EQ(rows, "+=+:\n|e|:\n+=+:\n#o::\n");
}

// The alternate set is used only when the entry can both enter and leave it, and only for
// letters it maps to a printable byte (the first mapping of a letter counts); otherwise ASCII.
TEST(Glyphs, TheAlternateSetTakesOnlyWholeEntriesAndPrintableBytes) {
    const struct {
        const char* what;
        std::string_view acsc, smacs, rmacs;
        bool alternate;
        std::string_view shown;
        // clang-format off
    } cases[] = {
        {"xterm's",          "qq",         "\x1b(0", "\x1b(B", true,  "q"},
        {"no way out",       "qq",         "\x1b(0", "",        false, "-"},
        {"no way in",        "qq",         "",        "\x1b(B", false, "-"},
        {"a control byte",   "q\x01",      "\x1b(0", "\x1b(B", false, "-"},
        {"DEL",              "q\x7F",      "\x1b(0", "\x1b(B", false, "-"},
        {"a letter twice",   "qAqB",       "\x1b(0", "\x1b(B", true,  "A"},
        {"a lone letter",    "xxq",        "\x1b(0", "\x1b(B", false, "-"},
    };
    // clang-format on
    for (const auto& c : cases) {
        const glyph_set g = glyph_set::without_utf8(c.acsc, c.smacs, c.rmacs);
        EXPECT_EQ(g.alternate(0xC4), c.alternate) << c.what;  // ─
        EXPECT_EQ(g.bytes(0xC4), c.shown) << c.what;
    }
}

// A window smaller than the page gets the cells that fit and nothing past them.
TEST(Writer, AClipSendsOnlyTheCellsInside) {
    page p('x', 0x07);
    frame_writer w;
    w.set_clip(10, 30);
    test::vt term(10, 30);
    term.feed(w.render(p.view()));
    std::string full;
    for (int r = 0; r < 10; ++r) full += std::string(30, 'x') + "\n";
    EXPECT_EQ(term.text(), full);
    EXPECT_EQ(term.row, 9) << "nothing wrapped past the last row";
    p.put(5, 40, 'y', 0x07);
    p.put(20, 5, 'y', 0x07);
    EXPECT_EQ(w.render(p.view()), "") << "changes outside the clip send nothing";
    w.set_clip(25, 80);
    EXPECT_NE(std::string(w.render(p.view())).find("\x1b[2J"), std::string::npos) << "a wider clip repaints";
    w.set_clip(25, 60);
    EXPECT_NE(std::string(w.render(p.view())).find("\x1b[2J"), std::string::npos) << "a narrower one alone too";
}

// A clip is cut to the page: a window larger than it shows the page as it is, and a clip
// below zero shows nothing of it.
TEST(Writer, AClipBeyondThePageIsCutToIt) {
    page p('x', 0x07);
    p.put(24, 79, 'z', 0x1F);
    frame_writer whole, wide;
    wide.set_clip(300, 1000);
    EXPECT_EQ(std::string(wide.render(p.view())), std::string(whole.render(p.view())));
    frame_writer none;
    none.set_clip(-1, -7);
    EXPECT_EQ(std::string(none.render(p.view())).find('x'), std::string::npos);
}

TEST(Placement, CentredOrTheTopLeftPartAboveALine) {
    const struct {
        int rows, cols;
        placement want;
    } cases[] = {
        {25, 80, {0, 0, 25, 80, -1, 80, false}}, {30, 100, {2, 10, 25, 80, 27, 80, false}},
        {26, 81, {0, 0, 25, 80, 25, 80, false}}, {20, 70, {0, 0, 19, 70, 19, 70, true}},
        {40, 60, {0, 0, 25, 60, 39, 60, true}},  {1, 10, {0, 0, 0, 10, 0, 10, true}},
    };
    for (const auto& c : cases) {
        const placement p = place_page(c.rows, c.cols);
        EXPECT_EQ(std::tie(p.top, p.left, p.rows, p.cols, p.line_row, p.line_cols, p.clipped),
                  std::tie(c.want.top, c.want.left, c.want.rows, c.want.cols, c.want.line_row, c.want.line_cols,
                           c.want.clipped))
            << c.cols << "x" << c.rows;
    }
    EXPECT_EQ(first_columns("80×25 screen", 3), "80×");
    EXPECT_EQ(columns_of("80×25"), 5);
}

// Pacing: frames follow paced time (steps x step length), never the wall clock.
struct paced : ::testing::Test {
    pc::adapter screen;
    frame_writer writer;
    recording_sink out;
    live_view view{writer, out};

    void scribble(int n) {
        std::uint8_t* cells = screen.page(0xB800);
        cells[static_cast<std::size_t>(n % 2000) * 2] = static_cast<std::uint8_t>('A' + n % 26);
    }
};

TEST_F(paced, AtMostOneFramePer16msOfPacedTimeAndOneAtCallEnd) {
    screen.set_step_ns(1'000'000);  // 1 ms per counting step
    for (int k = 0; k < 100; ++k) {
        scribble(k);
        view.on_pause(screen, 1);
    }
    // Pauses begin at 0, 1, ..., 99 ms of paced time: frames at 0, 16, 32, 48, 64, 80, 96.
    EXPECT_EQ(out.writes.size(), 7u);
    scribble(100);
    view.on_call_end(screen);
    ASSERT_EQ(out.writes.size(), 8u);
    EXPECT_NE(out.writes.back().find('W'), std::string::npos);  // the last change is never lost
    EXPECT_EQ(view.paced_ns(), 100'000'000u);
}

TEST_F(paced, LongPausesEachGetAFrameAndStepFreePausesNone) {
    screen.set_step_ns(1'000'000);
    for (int k = 0; k < 5; ++k) {
        scribble(k);
        view.on_pause(screen, 20);  // 20 ms each
        view.on_pause(screen, 0);
    }
    EXPECT_EQ(out.writes.size(), 5u);
}

TEST_F(paced, UnpacedRunsShowTheFirstPauseAndEveryCallEnd) {
    for (int k = 0; k < 50; ++k) {
        scribble(k);
        view.on_pause(screen, 3);
    }
    EXPECT_EQ(out.writes.size(), 1u);
    view.on_call_end(screen);
    view.on_call_end(screen);  // nothing new: nothing sent
    EXPECT_EQ(out.writes.size(), 2u);
}

TEST_F(paced, FramesComeFromTheActiveSegment) {
    screen.add_observer(&view);
    screen.set_mode(7);
    screen.page(0xB000)[0] = 'M';
    screen.page(0xB800)[0] = 'C';
    screen.begin_call();
    screen.end_call();
    screen.remove_observer(&view);
    ASSERT_EQ(out.writes.size(), 1u);
    EXPECT_NE(out.writes[0].find("M"), std::string::npos);
    EXPECT_EQ(out.writes[0].find("C"), std::string::npos);
}

TEST(FdSink, WritesAllOfAFrameToANonBlockingDescriptor) {
    // Another program may have left the terminal non-blocking: a frame larger than the pipe or
    // tty buffer then meets EAGAIN, and a dropped tail would leave the picture wrong for good.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK), 0);
    const std::string frame(1 << 20, 'x');
    std::string got;
    std::thread reader([&] {
        char buf[4096];
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    });
    fd_sink(fds[1]).write(frame);
    ::close(fds[1]);
    reader.join();
    ::close(fds[0]);
    EXPECT_EQ(got.size(), frame.size());
}

}  // namespace
}  // namespace scrfx::term
