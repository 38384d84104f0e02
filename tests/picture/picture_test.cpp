/*
 * Checks how console fonts are read, how a text page becomes pixels, and how those pixels become
 * PNG and GIF bytes and files. Most picture tests build a page with blank_page and put, draw it
 * with render and the made-up font, and compare colours through rgb or as_rgb. The encoded bytes
 * are decoded again by libpng or giflib, so what is compared is the picture and not the encoding.
 * GIF tests hand pages with rising times in nanoseconds to a gif_recording, which finish_gif ends
 * and decodes. File tests work in directories named after the process, and two font tests read
 * installed console-data fonts.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <variant>
#include <vector>

#include "pc/cp437.hpp"
#include "picture/decode.hpp"
#include "picture/font.hpp"
#include "picture/fonts.hpp"
#include "picture/gif.hpp"
#include "picture/output_file.hpp"
#include "picture/png.hpp"
#include "picture/raster.hpp"

namespace scrfx::picture {
namespace {

using test::test_glyph_row;

// For bytes that must parse. ADD_FAILURE records the parser's message but does not stop, so
// std::get then throws and ends the test.
font parsed(const std::vector<std::uint8_t>& bytes) {
    auto r = font::parse(bytes);
    if (auto* err = std::get_if<std::string>(&r)) ADD_FAILURE() << *err;
    return std::get<font>(r);
}

// Parsed once, at the first use, and kept for the whole run, so the reference stays valid and
// render can use it as its default.
const font& test_font() {
    static const font f = parsed(test::psf1_font());
    return f;
}

using page = std::array<std::uint8_t, SCRFX_PAGE_BYTES>;

// Each cell is a character byte and then an attribute byte, hence the steps of 2. The space has no
// lit pixels in the test font, so only the background shows.
page blank_page(std::uint8_t attr = 0x07) {
    page p{};
    for (std::size_t k = 0; k < p.size(); k += 2) {
        p[k] = 0x20;
        p[k + 1] = attr;
    }
    return p;
}

// Row 10, column 40 goes to bytes (10 * 80 + 40) * 2 = 1680 and 1681. The range is not checked, so
// row and column must lie on the page.
void put(page& p, int row, int col, std::uint8_t ch, std::uint8_t attr) {
    p[static_cast<std::size_t>((row * SCRFX_PAGE_COLS + col) * 2)] = ch;
    p[static_cast<std::size_t>((row * SCRFX_PAGE_COLS + col) * 2 + 1)] = attr;
}

// Gives the colour of pixel (x, y) inside a cell. The cell height comes from the image, so fonts
// of other heights work too. With 16 rows to a cell, row 3, column 2, x 8, y 5 is pixel (3 * 16 +
// 5) * 720 + 2 * 9 + 8 = 38186.
std::uint32_t rgb(const image& img, int row, int col, unsigned x, unsigned y) {
    const unsigned h = img.height / SCRFX_PAGE_ROWS;
    const std::size_t at =
        (std::size_t{static_cast<unsigned>(row) * h + y}) * img.width + static_cast<unsigned>(col) * cell_width + x;
    return picture_palette()[img.pixels.at(at)];
}

image render(const page& p, render_options o, const font& f = test_font()) {
    image img;
    render_page(p, f, o, img);
    return img;
}

// --- fonts -------------------------------------------------------------------------------------

TEST(Font, ReadsPsf1AndPsf2PlainAndGzipped) {
    // Both forms, plain and gzipped, with 256, 300 and 512 glyphs and with the lowest and highest
    // glyphs allowed, 1 and 32 rows. All follow the one rule of test_glyph_row, so the same checks
    // serve for each.
    for (const auto& bytes :
         {test::psf1_font(), test::psf1_font(14, 512), test::psf2_font(8, 16, 256), test::gzipped(test::psf1_font()),
          test::gzipped(test::psf2_font(8, 8, 300)), test::psf1_font(1), test::psf2_font(8, 32, 256)}) {
        const font f = parsed(bytes);
        ASSERT_GT(f.height(), 0u);
        for (unsigned y = 0; y < f.height(); ++y) {
            EXPECT_EQ(f.glyph('A')[y], test_glyph_row('A', y));
            // The last character of the code page shows that the glyphs are found at the right
            // stride all the way through.
            EXPECT_EQ(f.glyph(0xFF)[y], test_glyph_row(0xFF, y));
            EXPECT_EQ(f.glyph(0x20)[y], 0);
        }
    }
}

TEST(Font, RefusesWhatIsNotAnEightPixelCodePageFont) {
    auto cut = test::psf1_font();
    // One byte short of 4 + 256 * 16 = 4100, which is the 4099 in the expected message.
    cut.resize(cut.size() - 1);
    auto garbled_gzip = test::gzipped(test::psf1_font());
    garbled_gzip.resize(garbled_gzip.size() / 2);
    auto bad_header = test::psf2_font(8, 16, 256);
    // Byte 8 is the low byte of the third little-endian field, so the header size drops from 32 to
    // 4.
    bad_header[8] = 4;  // header size below the header's own
    struct {
        std::vector<std::uint8_t> bytes;
        const char* error;
    } const cases[] = {
        {{}, "not a PSF1 or PSF2 console font"},
        {{'P', 'K', 3, 4, 0, 0}, "not a PSF1 or PSF2 console font"},
        {test::psf2_font(9, 16, 256), "its glyphs are 9 pixels wide, not 8"},
        {test::psf2_font(8, 16, 128), "it has 128 glyphs, not the 256 of a code page"},
        {test::psf1_font(0), "its glyphs are 0 pixels high, not 1 to 32"},
        {test::psf2_font(8, 33, 256), "its glyphs are 33 pixels high, not 1 to 32"},
        {cut, "it is cut short: 4099 bytes for 256 glyphs of 16 bytes"},
        {garbled_gzip, "its gzip data is damaged or cut short"},
        {bad_header, "its PSF2 header is damaged"},
    };
    for (const auto& c : cases) {
        auto r = font::parse(c.bytes);
        // Must stop the test here if the font was accepted: the std::get after it would throw.
        ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.error;
        EXPECT_EQ(std::get<std::string>(r), c.error);
    }
}

TEST(Font, LoadErrorsNameThePathAndThePackage) {
    const std::string missing = "/nonexistent/font.psf";
    auto r = load_font(missing);
    ASSERT_TRUE(std::holds_alternative<std::string>(r));
    EXPECT_EQ(std::get<std::string>(r),
              "font /nonexistent/font.psf: No such file or directory (the VGA font "
              "/usr/share/consolefonts/default8x16.psf.gz comes with Debian's console-data package)");

    // The process number keeps runs at the same time out of each other's directory.
    const std::string dir = ::testing::TempDir() + "scrfx_font_dir_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    r = load_font(dir);
    ASSERT_TRUE(std::holds_alternative<std::string>(r));
    // Only the start of the message is checked, as far as the path; the reason a directory cannot
    // be read is left open.
    EXPECT_NE(std::get<std::string>(r).find("font " + dir + ": "), std::string::npos) << std::get<std::string>(r);
    std::filesystem::remove_all(dir);
}

TEST(Font, TheVgaFontOfConsoleData) {
    auto r = load_font(default_font_path);
    // The text after << is evaluated only when the check fails, which is when r holds a string.
    ASSERT_TRUE(std::holds_alternative<font>(r)) << std::get<std::string>(r);
    const font& f = std::get<font>(r);
    EXPECT_EQ(f.height(), 16u);
    for (unsigned y = 0; y < 16; ++y) {
        EXPECT_EQ(f.glyph(0xDB)[y], 0xFF) << "the full block fills its cell";
        EXPECT_EQ(f.glyph(0x20)[y], 0x00);
        // The mask looks at the two middle pixels only, so the line may be wider but must cover
        // both.
        EXPECT_EQ(f.glyph(0xB3)[y] & 0x18, 0x18) << "the vertical line runs down the middle";
    }
    // The whole page of the VGA font is 720 by 400 pixels.
    const image img = render(blank_page(), {}, f);
    // 80 columns of 9 pixels and 25 rows of 16.
    EXPECT_EQ(img.width, 720u);
    EXPECT_EQ(img.height, 400u);
}

// A font whose glyphs are not in code page order finds each character through its Unicode table;
// what it lacks is drawn as its replacement glyph and named.
TEST(Font, AUnicodeTableChoosesTheGlyphs) {
    // Glyph g's rows all hold g % 251 + 1, so each glyph is told apart by its first row.
    const auto with_table = [](bool psf1, bool replacement) {
        // The bitmaps of all glyphs come first, then one table entry per glyph in the same order,
        // each closed by a terminator. A glyph that names nothing still needs its terminator, or
        // the later entries would belong to the wrong glyphs.
        std::vector<std::uint8_t> f;
        const unsigned glyphs = 512, height = 8;
        if (psf1) {
            // Mode 0x03 is 0x01 for 512 glyphs and 0x02 for a table.
            f = {0x36, 0x04, 0x03, static_cast<std::uint8_t>(height)};
        } else {
            test::put32(f, 0x864AB572u);
            // In order: version, header size, flags with the table bit set, glyph count, bytes per
            // glyph, height and width. A glyph 8 pixels wide has one byte a row, so its size
            // equals its height.
            for (std::uint32_t v : {0u, 32u, 1u, glyphs, height, height, 8u}) test::put32(f, v);
        }
        // Never 0, so no glyph looks blank. Glyphs 251 apart share a value, but those checked
        // below differ: 65 gives 66, 300 gives 50, 301 gives 51, 400 gives 150 and 450 gives 200.
        for (unsigned g = 0; g < glyphs; ++g) f.insert(f.end(), height, static_cast<std::uint8_t>(g % 251 + 1));
        // A PSF1 table holds 16-bit little-endian units, a PSF2 table UTF-8.
        const auto code = [&](char32_t c) {
            if (psf1) {
                f.push_back(static_cast<std::uint8_t>(c));
                f.push_back(static_cast<std::uint8_t>(c >> 8));
            } else {
                std::string s;
                pc::append_utf8(s, c);
                f.insert(f.end(), s.begin(), s.end());
            }
        };
        const auto end = [&] {
            if (psf1) f.insert(f.end(), {0xFF, 0xFF});
            else f.push_back(0xFF);
        };
        for (unsigned g = 0; g < glyphs; ++g) {
            // ASCII in place; the shade ░ at 300; ▒ at 301 only in a sequence, which names no single
            // character; A also at 400; the replacement at 450; nothing else of the code page.
            if (g >= 0x20 && g < 0x7F) code(g);
            if (g == 300) code(U'░');
            if (g == 300 || g == 301) {
                // Opens a sequence: what follows, up to the terminator, is one combined character
                // and not a list of alternatives.
                if (psf1) f.insert(f.end(), {0xFE, 0xFF});
                else f.push_back(0xFE);
                code(g == 300 ? U'░' : U'▒');
                // A combining accent. A reader that took the parts of a sequence for single
                // characters would give ▒ to glyph 301, and ▒ would no longer count as missing.
                code(0x0301);
            }
            if (g == 400) code(U'A');
            if (g == 450 && replacement) code(0xFFFD);
            end();
        }
        return f;
    };
    // Only the table's encoding and the header differ between the two rounds, so both forms must
    // choose the same glyphs.
    for (const bool psf1 : {true, false}) {
        SCOPED_TRACE(psf1 ? "PSF1" : "PSF2");
        const font f = parsed(with_table(psf1, true));
        // Glyph 400 names A too and would show 150; glyph 65 shows 66.
        EXPECT_EQ(f.glyph('A')[0], 'A' % 251 + 1) << "a glyph in its own place stays";
        EXPECT_EQ(f.glyph(0xB0)[0], 300 % 251 + 1) << "the shade comes from the table";
        EXPECT_EQ(f.glyph(0xDB)[0], 450 % 251 + 1) << "the full block is missing: the replacement";
        EXPECT_EQ(f.glyph(0xFF)[0], ' ' % 251 + 1) << "0 and the no-break space show as the space";
        EXPECT_EQ(f.glyph(0x00)[0], ' ' % 251 + 1);
        // 1-31, 127 and 128-254 but the light shade: 31 + 1 + 126.
        EXPECT_EQ(f.missing().size(), 158u);
        // The list starts at 1 because 0 is shown as the space and so is not missing.
        EXPECT_EQ(f.missing().front(), 0x01);
        const auto warning = missing_glyphs_warning(f, "odd.psf");
        ASSERT_TRUE(warning);
        // The three signs are characters 1, 2 and 3, the first in the list. Only the start is
        // compared, so how the warning goes on after them is left open.
        EXPECT_TRUE(
            warning->starts_with("font odd.psf has no glyph for 158 characters of code page 437, drawn as "
                                 "its replacement glyph: ☺☻♥"))
            << *warning;
    }
    // Without a replacement glyph a missing character is an outlined box.
    const font boxed = parsed(with_table(false, false));
    // For a glyph 8 rows high: an empty row above and below, full edges 0x7E, and sides 0x42
    // between them, which leaves a margin of one pixel all round.
    const std::vector<std::uint8_t> box(boxed.glyph(0xDB).begin(), boxed.glyph(0xDB).end());
    EXPECT_EQ(box, (std::vector<std::uint8_t>{0, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x7E, 0}));
}

// Which glyph a table gives: a character's own place first, then the first glyph that names it.
// A PSF1 font has a table when either of its table bits is set.
TEST(Font, ATableGivesTheOwnPlaceThenTheFirstGlyph) {
    // Each table bit is tried alone, beside 0x01 for 512 glyphs.
    for (const unsigned mode : {0x02u, 0x04u}) {
        SCOPED_TRACE(mode);
        std::vector<std::uint8_t> f = {0x36, 0x04, static_cast<std::uint8_t>(0x01 | mode), 8};
        for (unsigned g = 0; g < 512; ++g) f.insert(f.end(), 8, static_cast<std::uint8_t>(g % 251 + 1));
        for (unsigned g = 0; g < 512; ++g) {
            const auto code = [&](char32_t c) {
                f.push_back(static_cast<std::uint8_t>(c));
                f.push_back(static_cast<std::uint8_t>(c >> 8));
            };
            // Glyph 10 comes before glyph 65 in the table, so a reader that simply took the first
            // glyph naming A would show 11 instead of 66.
            if (g == 10 || g == 'A') code(U'A');
            if (g == 300 || g == 301) code(U'░');
            f.insert(f.end(), {0xFF, 0xFF});
        }
        const font parsed_font = parsed(f);
        EXPECT_EQ(parsed_font.glyph('A')[0], 'A' % 251 + 1) << "its own place, though glyph 10 names it first";
        // Glyph 300 shows 50 and glyph 301 shows 51, so a later entry that replaced an earlier one
        // would be seen.
        EXPECT_EQ(parsed_font.glyph(0xB0)[0], 300 % 251 + 1) << "the first of two";
    }
}

// One character short of the code page: the warning names it, in the singular.
TEST(Font, AFontMissingOneCharacterSaysSo) {
    std::vector<std::uint8_t> f;
    test::put32(f, 0x864AB572u);
    for (std::uint32_t v : {0u, 32u, 1u, 256u, 8u, 8u, 8u}) test::put32(f, v);
    // All glyphs look alike, since this test is only about which characters the table names.
    f.insert(f.end(), 256 * 8, 0x18);
    for (unsigned g = 0; g < 256; ++g) {
        // Glyph 3 has a bitmap but an entry that names nothing. Its character must still count as
        // missing: once a font has a table, a glyph's place alone does not say what it shows.
        if (g != 0x03) {
            std::string s;
            pc::append_utf8(s, pc::cp437_glyph(static_cast<std::uint8_t>(g)));
            f.insert(f.end(), s.begin(), s.end());
        }
        f.push_back(0xFF);
    }
    const font parsed_font = parsed(f);
    EXPECT_EQ(parsed_font.missing(), std::vector<std::uint8_t>{0x03});
    const auto warning = missing_glyphs_warning(parsed_font, "one.psf");
    ASSERT_TRUE(warning);
    EXPECT_EQ(*warning,
              "font one.psf has no glyph for 1 character of code page 437, drawn as its replacement glyph: ♥");
}

// A console-data font with Unicode and Cyrillic glyphs in its own order.
TEST(Font, LatArCyrHebTakesItsShadesAndLinesFromItsTable) {
    const std::string path = "/usr/share/consolefonts/LatArCyrHeb-16.psf.gz";
    auto r = load_font(path);
    ASSERT_TRUE(std::holds_alternative<font>(r)) << std::get<std::string>(r);
    const font& f = std::get<font>(r);
    for (unsigned y = 0; y < 16; ++y) {
        // The light shade alternates 0x44 on even rows with 0x11 on odd ones, a pattern no letter
        // has.
        EXPECT_EQ(f.glyph(0xB0)[y], y % 2 ? 0x11 : 0x44) << "░ is the light shade, not a letter";
        EXPECT_EQ(f.glyph(0xDB)[y], 0xFF);
        EXPECT_EQ(f.glyph(0xB3)[y], 0x18);
    }
    // The horizontal line lies in row 7 and fills the full width, so neighbouring cells join.
    EXPECT_EQ(f.glyph(0xC4)[7], 0xFF);
    // It has no smileys and few double lines: those are named.
    EXPECT_FALSE(f.missing().empty());
    EXPECT_EQ(f.missing().front(), 0x01);
    // The VGA font has every character of the code page.
    auto vga = load_font(default_font_path);
    // Checked before std::get, which would throw if the font could not be loaded.
    ASSERT_TRUE(std::holds_alternative<font>(vga));
    EXPECT_TRUE(std::get<font>(vga).missing().empty());
}

// --- the page as pixels ------------------------------------------------------------------------

TEST(Raster, TheNinthColumnRepeatsTheEighthOnlyForLineDrawing) {
    page p = blank_page();
    // 0xC0 and 0xDF are the ends of the range that repeats; 0xBF and 0xE0 lie just outside it, and
    // 0xC4 and A well inside and well away.
    const std::uint8_t chars[] = {0xBF, 0xC0, 0xC4, 0xDF, 0xE0, 'A'};
    for (int k = 0; k < 6; ++k) put(p, 3, k, chars[k], 0x1E);
    const image img = render(p, {});
    for (int k = 0; k < 6; ++k) {
        const bool repeats = chars[k] >= 0xC0 && chars[k] <= 0xDF;
        for (unsigned y = 0; y < 16; ++y) {
            // The test glyphs light pixels 0 and 7 on even rows only. Pixel 7 is the one that
            // column 8 may repeat, and pixel 1 must always show the background.
            const bool lit = test_glyph_row(chars[k], y) != 0;
            EXPECT_EQ(rgb(img, 3, k, 0, y), lit ? 0xFFFF55u : 0x0000AAu);
            EXPECT_EQ(rgb(img, 3, k, 1, y), 0x0000AAu);
            EXPECT_EQ(rgb(img, 3, k, 7, y), lit ? 0xFFFF55u : 0x0000AAu);
            EXPECT_EQ(rgb(img, 3, k, 8, y), lit && repeats ? 0xFFFF55u : 0x0000AAu)
                << "char " << std::hex << int(chars[k]) << " row " << y;
        }
    }
}

TEST(Raster, ColoursBrightBackgroundsBlinkAndMonochrome) {
    constexpr auto colour = pc::display::colour;
    constexpr auto mono = pc::display::mono;
    constexpr auto bright = pc::bit7::bright_background;
    constexpr auto blink = pc::bit7::blink;
    constexpr std::uint32_t green = 0x00AA00, intense = 0x55FF55;  // the monochrome phosphor
    // Each row gives an attribute, how it is to be drawn, and the colours that must come out.
    // Where fg equals bg, the character cannot be seen.
    struct {
        std::uint8_t attr;
        render_options o;
        std::uint32_t fg;  // lit glyph pixels
        std::uint32_t bg;
        bool underline;
    } const cases[] = {
        {0x1F, {colour, bright, true}, 0xFFFFFF, 0x0000AA, false},
        {0x06, {colour, bright, true}, 0xAA5500, 0x000000, false},  // brown, not dark yellow
        {0x4E, {colour, bright, true}, 0xFFFF55, 0xAA0000, false},
        {0x9F, {colour, bright, true}, 0xFFFFFF, 0x5555FF, false},  // bit 7: bright background
        {0xF0, {colour, bright, true}, 0x000000, 0xFFFFFF, false},
        {0x9F, {colour, blink, true}, 0xFFFFFF, 0x0000AA, false},   // bit 7: blinking, shown half
        {0x9F, {colour, blink, false}, 0x0000AA, 0x0000AA, false},  // and hidden half
        {0x1F, {colour, blink, false}, 0xFFFFFF, 0x0000AA, false},  // no bit 7: no blink
        {0x07, {mono, bright, true}, green, 0x000000, false},
        {0x0F, {mono, bright, true}, intense, 0x000000, false},
        {0x01, {mono, bright, true}, green, 0x000000, true},
        {0x09, {mono, bright, true}, intense, 0x000000, true},
        {0x1F, {mono, bright, true}, intense, 0x000000, false},  // other backgrounds are black
        {0x70, {mono, bright, true}, 0x000000, green, false},    // reverse
        {0x78, {mono, bright, true}, 0x000000, green, false},
        {0xF0, {mono, bright, true}, 0x000000, intense, false},
        {0x00, {mono, bright, true}, 0x000000, 0x000000, false},  // invisible
        {0x08, {mono, bright, true}, 0x000000, 0x000000, false},
        {0x80, {mono, bright, true}, 0x000000, 0x000000, false},
        {0x88, {mono, blink, true}, 0x000000, 0x000000, false},
        {0x87, {mono, blink, true}, green, 0x000000, false},
        {0x87, {mono, blink, false}, 0x000000, 0x000000, false},
        {0x81, {mono, blink, false}, 0x000000, 0x000000, false},  // the underline blinks too
    };
    // Counted from 0 at the top. Row 13 is odd, where the test glyphs have no pixels, so whatever
    // is lit there comes from the underline alone.
    const unsigned line = underline_row(16);
    EXPECT_EQ(line, 13u);
    for (const auto& c : cases) {
        page p = blank_page(0x00);
        // The same attribute goes on a letter and on a space beside it: the letter tells
        // foreground from background, the space shows background and underline with no glyph in
        // the way.
        put(p, 10, 40, 'M', c.attr);
        put(p, 10, 41, 0x20, c.attr);
        const image img = render(p, c.o);
        SCOPED_TRACE(::testing::Message()
                     << "attribute " << std::hex << int(c.attr) << " mono " << (c.o.display == mono) << " blink "
                     << (c.o.high_bit == blink) << " visible " << c.o.blink_visible);
        for (unsigned y = 0; y < 16; ++y) {
            const bool under = c.underline && y == line;
            // Pixel 0 is lit by the glyph on even rows or by the underline. The || binds tighter
            // than the ?:, so the two are joined before the colour is chosen.
            EXPECT_EQ(rgb(img, 10, 40, 0, y), test_glyph_row('M', y) || under ? c.fg : c.bg) << "row " << y;
            // No test glyph lights pixel 3, so only the underline can give it the foreground
            // colour.
            EXPECT_EQ(rgb(img, 10, 40, 3, y), under ? c.fg : c.bg) << "row " << y;
            for (unsigned x = 0; x < cell_width; ++x)  // the underline runs under a space too
                EXPECT_EQ(rgb(img, 10, 41, x, y), under ? c.fg : c.bg) << "row " << y << " column " << x;
        }
    }
}

TEST(Raster, BlinkingIsWhatChangesWithThePhase) {
    page p = blank_page();
    // Blinking is on, but no attribute on the blank page has bit 7 set.
    EXPECT_FALSE(page_blinks(p, pc::display::colour, pc::bit7::blink));
    put(p, 0, 0, 'x', 0x8F);
    EXPECT_TRUE(page_blinks(p, pc::display::colour, pc::bit7::blink));
    // The same cell as before: read as a bright background, bit 7 gives one picture for both
    // phases.
    EXPECT_FALSE(page_blinks(p, pc::display::colour, pc::bit7::bright_background));
    put(p, 0, 0, 'x', 0x80);  // invisible in mode 7, so nothing blinks there
    EXPECT_FALSE(page_blinks(p, pc::display::mono, pc::bit7::blink));
}

TEST(Palette, TheVgaColoursExactly) {
    // In attribute order: bit 0 is blue, bit 1 green, bit 2 red and bit 3 the bright form. Entry 6
    // breaks the pattern, with its green halved to make brown.
    const std::uint32_t vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                   0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (unsigned k = 0; k < 16; ++k) EXPECT_EQ(pc::vga_colours[k], vga[k]) << k;
}

// --- PNG ---------------------------------------------------------------------------------------

TEST(Png, DecodesToThePixelsDrawn) {
    page p = blank_page(0x1F);
    // The first and the last cell of the page, in colours unlike the rest, so that a shifted,
    // flipped or cut picture cannot pass.
    put(p, 0, 0, 0xC4, 0x4E);
    put(p, 24, 79, 'Z', 0x9A);
    const image img = render(p, {});
    std::vector<std::uint8_t> bytes, again;
    // The encoder returns an optional error, so an empty result is success.
    ASSERT_FALSE(encode_png(img, bytes));
    ASSERT_FALSE(encode_png(img, again));
    EXPECT_EQ(bytes, again) << "the same picture gives the same file";
    const test::rgb_image back = test::decode_png(bytes);
    ASSERT_EQ(back.width, 720u);
    ASSERT_EQ(back.height, 400u);
    // Compares all 720 * 400 = 288000 pixels. ASSERT stops at the first difference, where EXPECT
    // could print one message for each pixel.
    for (unsigned y = 0; y < img.height; ++y)
        for (unsigned x = 0; x < img.width; ++x)
            ASSERT_EQ(back.at(x, y), picture_palette()[img.pixels[std::size_t{y} * img.width + x]]) << x << "," << y;
}

TEST(Png, APictureWithoutPixelsIsRefused) {
    // No rows, no columns, and a 2 by 2 picture with three pixels instead of four.
    for (const image& img : {image{720, 0, {}}, image{0, 400, {}}, image{2, 2, {0, 1, 2}}}) {
        // Filled beforehand, to show that a refusal empties the output and leaves no old bytes
        // that could be taken for a picture.
        std::vector<std::uint8_t> bytes{1, 2, 3};
        const auto err = encode_png(img, bytes);
        ASSERT_TRUE(err) << img.width << "x" << img.height;
        EXPECT_EQ(*err, "the picture has no pixels");
        EXPECT_TRUE(bytes.empty());
    }
}

TEST(OutputFile, AFailedWriteLeavesNothingBehind) {
    const std::string dir = ::testing::TempDir() + "scrfx_output_file_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    // An empty optional means the file was written.
    EXPECT_FALSE(write_file_atomically(dir + "/a.png", bytes, "PNG"));
    EXPECT_EQ(test::read_bytes(dir + "/a.png"), bytes);
    // A directory in the way: the error names it, and no temporary file stays.
    std::filesystem::create_directories(dir + "/b.png");
    const auto err = write_file_atomically(dir + "/b.png", bytes, "PNG");
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, "cannot write PNG to " + dir + "/b.png: Is a directory");
    // value_or turns an unexpected success into an empty string, so the comparison fails with a
    // readable message.
    EXPECT_EQ(write_file_atomically("/nonexistent/dir/c.gif", bytes, "GIF").value_or(""),
              "cannot write GIF to /nonexistent/dir/c.gif: No such file or directory");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++entries;
    // The file a.png and the directory b.png; a temporary file left by the failed write would be a
    // third entry.
    EXPECT_EQ(entries, 2u);
    std::filesystem::remove_all(dir);
}

TEST(OutputFile, ALinkIsFollowedAndAPipeWrittenTo) {
    namespace fs = std::filesystem;
    const std::string dir = ::testing::TempDir() + "scrfx_output_links_" + std::to_string(::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::vector<std::uint8_t> bytes = {'P', 'N', 'G'};
    {
        // Leaves an empty file for the link to point to.
        std::FILE* f = std::fopen((dir + "/real.png").c_str(), "wb");
        std::fclose(f);
    }
    // The target is relative, so it is resolved from the link's own directory and not from the
    // directory the test runs in.
    fs::create_symlink("real.png", dir + "/link.png");
    EXPECT_FALSE(write_file_atomically(dir + "/link.png", bytes, "PNG"));
    // Renaming a new file onto the link's name would replace the link and leave real.png empty;
    // this check and the next would show it.
    EXPECT_TRUE(fs::is_symlink(dir + "/link.png"));
    EXPECT_EQ(test::read_bytes(dir + "/real.png"), bytes);

    // A pipe, as /dev/stdout may be: the reader gets the bytes and the pipe stays a pipe.
    const std::string fifo = dir + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::uint8_t> got;
    // Opening a pipe waits for the other end, so reading and writing need two threads. The reader
    // finishes once the writer closes, and got may be looked at only after the join.
    std::thread reader([&] { got = test::read_bytes(fifo); });
    EXPECT_FALSE(write_file_atomically(fifo, bytes, "PNG"));
    reader.join();
    EXPECT_EQ(got, bytes);
    EXPECT_TRUE(fs::is_fifo(fifo));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
    // real.png, link.png and the pipe.
    EXPECT_EQ(entries, 3u) << "no temporary file is left";
    fs::remove_all(dir);
}

// What the user had at the name stays what it was: its mode, its links, where a link points.
TEST(OutputFile, AnExistingFileKeepsItsModeLinksAndName) {
    namespace fs = std::filesystem;
    const std::string dir = ::testing::TempDir() + "scrfx_output_keep_" + std::to_string(::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::vector<std::uint8_t> bytes = {'G', 'I', 'F'};
    // The mode is set by chmod after the file is made, because the mode a new file gets is
    // narrowed by the umask.
    const auto make = [](const std::string& p, mode_t mode) {
        std::FILE* f = std::fopen(p.c_str(), "wb");
        std::fputs("old", f);
        std::fclose(f);
        ::chmod(p.c_str(), mode);
    };
    // The mask drops the file type and keeps the permission bits, so the result can be compared
    // with the mode given to make.
    const auto mode_of = [](const std::string& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_mode & 07777;
    };

    // Readable by its owner alone. Whatever way the new content gets there, the file must not
    // become readable by others.
    make(dir + "/private.gif", 0600);
    EXPECT_FALSE(write_file_atomically(dir + "/private.gif", bytes, "GIF"));
    EXPECT_EQ(mode_of(dir + "/private.gif"), 0600u);
    EXPECT_EQ(test::read_bytes(dir + "/private.gif"), bytes);

    make(dir + "/one.gif", 0640);
    // Two names for one file. Renaming a new file onto one.gif would leave other.gif with the old
    // text and a link count of 1, so the count and the content are both checked.
    fs::create_hard_link(dir + "/one.gif", dir + "/other.gif");
    EXPECT_FALSE(write_file_atomically(dir + "/one.gif", bytes, "GIF"));
    EXPECT_EQ(fs::hard_link_count(dir + "/one.gif"), 2u) << "the hard link was split";
    EXPECT_EQ(test::read_bytes(dir + "/other.gif"), bytes);
    EXPECT_EQ(mode_of(dir + "/other.gif"), 0640u);

    fs::create_directories(dir + "/sub");
    // The link points to a file that does not exist yet. Writing must create sub/made.gif and keep
    // the link.
    fs::create_symlink("sub/made.gif", dir + "/dangling.gif");
    EXPECT_FALSE(write_file_atomically(dir + "/dangling.gif", bytes, "GIF"));
    EXPECT_TRUE(fs::is_symlink(dir + "/dangling.gif"));
    EXPECT_EQ(test::read_bytes(dir + "/sub/made.gif"), bytes) << "the link's target was not created";

    // Each link points to the other, so following them never reaches a file and the system reports
    // a loop.
    fs::create_symlink("loop2.gif", dir + "/loop1.gif");
    fs::create_symlink("loop1.gif", dir + "/loop2.gif");
    EXPECT_EQ(write_file_atomically(dir + "/loop1.gif", bytes, "GIF").value_or(""),
              "cannot write GIF to " + dir + "/loop1.gif: Too many levels of symbolic links");
    // The check made ahead of writing must give the very message that the write gives.
    EXPECT_EQ(check_writable(dir + "/loop1.gif", "GIF").value_or(""),
              "cannot write GIF to " + dir + "/loop1.gif: Too many levels of symbolic links");
    EXPECT_TRUE(fs::is_symlink(dir + "/loop1.gif"));

    // The longest name the file system takes: the temporary file's name does not grow from it.
    const std::string longest = dir + "/" + std::string(251, 'n') + ".gif";
    EXPECT_FALSE(write_file_atomically(longest, bytes, "GIF"));
    EXPECT_EQ(test::read_bytes(longest), bytes);

    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
    // private.gif, one.gif, other.gif, sub, dangling.gif, the two loop links and the longest name.
    // The iterator does not go into sub, so made.gif is not counted.
    EXPECT_EQ(entries, 8u) << "no temporary file is left";
    fs::remove_all(dir);
}

// --- GIF ---------------------------------------------------------------------------------------

constexpr std::uint64_t ms = 1'000'000;

// Ends the recording at end_ns, with the last picture held for hold_ns more, and decodes the
// bytes. An error is recorded as a failure, and the empty bytes then decode to a movie whose ok is
// false.
test::gif_movie finish_gif(gif_recording& g, std::uint64_t end_ns, std::uint64_t hold_ns) {
    std::vector<std::uint8_t> bytes;
    if (auto err = g.finish(end_ns, hold_ns, bytes)) ADD_FAILURE() << *err;
    return test::decode_gif(bytes);
}

// Turns palette indices into the colours a viewer sees, so a drawn image can be compared with a
// decoded frame whatever colour table the GIF uses.
test::rgb_image as_rgb(const image& img) {
    test::rgb_image out{img.width, img.height, {}};
    for (std::uint8_t i : img.pixels) out.px.push_back(picture_palette()[i]);
    return out;
}

// The delays are in hundredths of a second, the unit of the GIF format, while the recording takes
// nanoseconds.
std::vector<int> delays(const test::gif_movie& m) {
    std::vector<int> d;
    for (const auto& f : m.frames) d.push_back(f.delay_cs);
    return d;
}

TEST(Gif, OnePictureIsOneFrameHeld) {
    gif_recording g(test_font(), pc::bit7::bright_background);
    g.add(blank_page(), pc::display::colour, 0);
    page p = blank_page();
    put(p, 5, 5, 'A', 0x1F);
    g.add(p, pc::display::colour, 0);  // drawn at once: only the result shows
    const test::gif_movie m = finish_gif(g, 0, 2000 * ms);
    ASSERT_TRUE(m.ok);
    EXPECT_TRUE(m.loops);
    EXPECT_EQ(m.width, 720u);
    EXPECT_EQ(m.height, 400u);
    // Both pages came at time 0, so the blank one lasted no time and has no frame. The hold of
    // 2000 ms is 200 hundredths.
    EXPECT_EQ(delays(m), (std::vector<int>{200}));
    EXPECT_EQ(m.frames.back().screen, as_rgb(render(p, {})));
}

TEST(Gif, FramesStoreTheChangedRectangleAtTheirTimes) {
    gif_recording g(test_font(), pc::bit7::bright_background);
    page a = blank_page();
    // Each page is the one before plus a few cells, so the rectangle that each frame must store is
    // known.
    page b = a;
    put(b, 2, 3, 'B', 0x4E);
    page c = b;
    put(c, 20, 70, 'C', 0x2A);
    put(c, 21, 72, 'C', 0x2A);
    page d = c;
    put(d, 0, 0, 'D', 0x0F);
    g.add(a, pc::display::colour, 0);
    g.add(b, pc::display::colour, 100 * ms);
    g.add(b, pc::display::colour, 180 * ms);  // unchanged: folded into the frame before
    g.add(c, pc::display::colour, 254 * ms);
    g.add(d, pc::display::mono, 300 * ms);  // mode 7 from here on
    const test::gif_movie m = finish_gif(g, 300 * ms, 1000 * ms);
    ASSERT_TRUE(m.ok);
    // The pages start at 0, 10, 25 (254 ms rounded) and 30 hundredths, which makes delays of 10,
    // 15 and 5; the hold of 1000 ms gives the 100. The page repeated at 180 ms adds no frame.
    EXPECT_EQ(delays(m), (std::vector<int>{10, 15, 5, 100}));
    ASSERT_EQ(m.frames.size(), 4u);
    EXPECT_EQ(m.frames[0].width, 720u);
    EXPECT_EQ(m.frames[1].left, 3 * cell_width);
    EXPECT_EQ(m.frames[1].top, 2 * 16u);
    // Upper bounds only: the rectangle may be trimmed to the pixels that differ, but may not reach
    // outside the changed cell.
    EXPECT_LE(m.frames[1].width, cell_width);
    EXPECT_LE(m.frames[1].height, 16u);
    EXPECT_EQ(m.frames[2].left, 70 * cell_width);
    EXPECT_EQ(m.frames[2].top, 20 * 16u);
    // The two cells lie in rows 20 and 21, columns 70 and 72, so one rectangle around both ends
    // before column 73 and row 22.
    EXPECT_LE(m.frames[2].left + m.frames[2].width, 73 * cell_width);
    EXPECT_LE(m.frames[2].top + m.frames[2].height, 22 * 16u);
    EXPECT_EQ(m.frames[1].screen, as_rgb(render(b, {})));
    EXPECT_EQ(m.frames[2].screen, as_rgb(render(c, {})));
    // The page differs from c in one cell, but the change of mode alters the colours of cells all
    // over the screen.
    EXPECT_EQ(m.frames[3].screen, as_rgb(render(d, {pc::display::mono, pc::bit7::bright_background, true})));
    // A frame that stores only a rectangle relies on the earlier picture staying underneath.
    for (const auto& f : m.frames) EXPECT_EQ(f.disposal, DISPOSE_DO_NOT);
}

TEST(Gif, APictureShorterThanTwoHundredthsGivesWayToTheNext) {
    gif_recording g(test_font(), pc::bit7::bright_background);
    page a = blank_page(), b = blank_page(0x1F), c = blank_page(0x2F);
    g.add(a, pc::display::colour, 0);
    g.add(b, pc::display::colour, 14 * ms);  // 1 hundredth after a: a never shows
    g.add(c, pc::display::colour, 40 * ms);
    const test::gif_movie m = finish_gif(g, 40 * ms, 500 * ms);
    // 14 ms rounds to 1 hundredth, too short to show, so b takes over the start of a and lasts
    // from 0 to 4. The time of a is not lost: 4 + 50 is the whole 54.
    EXPECT_EQ(delays(m), (std::vector<int>{4, 50}));
    EXPECT_EQ(m.frames[0].screen, as_rgb(render(b, {})));
    EXPECT_EQ(m.total_delay_cs(), 54);
}

TEST(Gif, BlinkingCellsBlinkAndTheLastFrameShowsThem) {
    page p = blank_page();
    put(p, 12, 40, 'X', 0x9F);
    // The two phases drawn directly, as the pictures the frames must match.
    const image shown = render(p, {pc::display::colour, pc::bit7::blink, true});
    const image hidden = render(p, {pc::display::colour, pc::bit7::blink, false});
    {
        gif_recording g(test_font(), pc::bit7::blink);
        g.add(p, pc::display::colour, 0);
        // Halves of 26.67 hundredths: shown 0-27, hidden 27-53, shown 53-80, hidden 80-100
        // folded into the shown half before, so the recording ends as the screen looks.
        const test::gif_movie m = finish_gif(g, 0, 1000 * ms);
        // Each boundary is rounded from the start of the recording and not from the one before, so
        // the errors do not add up: 27 - 0, 53 - 27 and 100 - 53.
        EXPECT_EQ(delays(m), (std::vector<int>{27, 26, 47}));
        ASSERT_EQ(m.frames.size(), 3u);
        EXPECT_EQ(m.frames[0].screen, as_rgb(shown));
        EXPECT_EQ(m.frames[1].screen, as_rgb(hidden));
        EXPECT_EQ(m.frames[2].screen, as_rgb(shown));
    }
    {
        // Without --blink bit 7 is a bright background and nothing moves.
        gif_recording g(test_font(), pc::bit7::bright_background);
        g.add(p, pc::display::colour, 0);
        EXPECT_EQ(delays(finish_gif(g, 0, 1000 * ms)), (std::vector<int>{100}));
    }
}

// A frame's delay is a 16-bit count of hundredths, so 65535 is the most it can hold and a longer
// hold needs further frames: 70000 = 65535 + 4465.
TEST(Gif, AHoldPastTheDelayFieldGoesOnInFramesThatChangeNothing) {
    // Past the first filler of the whole delay the others are its bytes copied: each must still
    // read as a frame of its own, and the remainder as the last.
    const std::vector<std::pair<std::uint64_t, std::vector<int>>> cases = {
        {70'000, {65535, 4465}},
        {3 * 65535, {65535, 65535, 65535}},
        {5 * 65535 + 1, {65535, 65535, 65535, 65535, 65535, 1}},
    };
    for (const auto& [hold_cs, want] : cases) {
        gif_recording g(test_font(), pc::bit7::bright_background);
        g.add(blank_page(), pc::display::colour, 0);
        // Hundredths to nanoseconds: 10 ms each. The case that ends in 1 shows that a remainder
        // too short for a picture of its own is still kept as time.
        const test::gif_movie m = finish_gif(g, 0, hold_cs * 10 * ms);
        EXPECT_EQ(delays(m), want) << hold_cs;
        EXPECT_EQ(g.frames(), want.size()) << hold_cs;
        // The fillers may only add time: each must leave the screen as the first frame drew it.
        for (const auto& f : m.frames) EXPECT_EQ(f.screen, m.frames[0].screen) << hold_cs;
    }
}

// The bounds of a recording: blinking over a long hold stops, and a recording that would pass
// the size limit is refused with its bytes never made.
TEST(Gif, BlinkingStopsPastItsTimeAndALongHoldPastTheLimitIsRefused) {
    page p = blank_page();
    put(p, 12, 40, 'X', 0x9F);
    const test::rgb_image shown = as_rgb(render(p, {pc::display::colour, pc::bit7::blink, true}));
    {
        gif_recording g(test_font(), pc::bit7::blink);
        g.add(p, pc::display::colour, 0);
        const test::gif_movie m = finish_gif(g, 0, 3'600'000 * ms);  // --hold 3600
        ASSERT_TRUE(m.ok);
        // 60 s of halves of 267 ms, then the shown half for the rest of the hour.
        EXPECT_LE(m.frames.size(), gif_recording::max_blink_cs / 26 + 60);
        EXPECT_GE(m.frames.size(), gif_recording::max_blink_cs / 27);
        EXPECT_EQ(m.total_delay_cs(), 360'000);
        EXPECT_EQ(m.frames.back().screen, shown);
        // The time at which the current frame starts, added up from the delays, since the movie
        // stores only durations.
        std::uint64_t at = 0;
        for (const auto& f : m.frames) {
            if (f.screen != shown) {
                EXPECT_LT(at, gif_recording::max_blink_cs) << "hidden after blinking ended";
            }
            at += static_cast<std::uint64_t>(f.delay_cs);
        }
    }
    {
        // A pause of 0xFFFFFFFF steps of a second: 136 years, 6.5 million frames of 655 s.
        gif_recording g(test_font(), pc::bit7::bright_background);
        g.add(blank_page(), pc::display::colour, 0);
        // The braces make the first factor 64 bits wide; in 32 bits the product would wrap. As it
        // is, about 4.29e18 ns fits.
        g.add(p, pc::display::colour, std::uint64_t{0xFFFFFFFF} * 1'000'000'000);
        std::vector<std::uint8_t> bytes;
        const auto err = g.finish(std::uint64_t{0xFFFFFFFF} * 1'000'000'000, 0, bytes);
        ASSERT_TRUE(err);
        EXPECT_NE(err->find("larger than 64 MiB"), std::string::npos) << *err;
        EXPECT_TRUE(bytes.empty());
        // So few frames show that the size was worked out ahead, not found by producing millions
        // of frames until the limit was hit.
        EXPECT_LT(g.frames(), 10u) << "the frames of the pause were made before it was refused";
    }
}

TEST(FrameClock, TheLiveViewsRule) {
    frame_clock c(250'000);                // 64 steps make 16 ms
    EXPECT_EQ(c.pause(0), std::nullopt);   // no steps, no time: never worth a frame
    // The value returned is the time at which the pause begins, before its own steps are added, so
    // the first frame is at 0.
    EXPECT_EQ(c.pause(10), 0u);            // the first pause with steps shows at once
    EXPECT_EQ(c.pause(40), std::nullopt);  // 2.5 ms later
    EXPECT_EQ(c.pause(14), std::nullopt);  // 12.5 ms
    // The pauses before this one add up to 10 + 40 + 14 = 64 steps, exactly 16 ms, so this pause
    // is the first to start late enough for a new frame.
    EXPECT_EQ(c.pause(1), 16 * ms);        // 16 ms after the last frame
    // The last pause's one step is counted after its frame was given.
    EXPECT_EQ(c.now(), 16 * ms + 250'000);
}

// Paced time stops at the largest count instead of wrapping round to the start.
TEST(FrameClock, PacedTimeSaturates) {
    frame_clock c(1'000'000'000);
    // Four such pauses make about 1.72e19, still below 2^64 at about 1.84e19; the fifth is the one
    // that must saturate.
    for (int k = 0; k < 5; ++k) c.pause(UINT32_MAX);  // 5 x 4.29e18 ns is past 2^64
    EXPECT_EQ(c.now(), UINT64_MAX);
}

}  // namespace
}  // namespace scrfx::picture
