/*
 * Pins the tables that turn PC text cells into terminal output: code page 437 bytes to UTF-8
 * glyphs, and attribute bytes to SGR sequences. The attribute tests pass a byte through style_for
 * and hand the style to append_sgr_change, where a null first style stands for a terminal at its
 * defaults. Expected sequences are compared as whole strings, so the order of their parameters
 * counts too. The last test alone changes process state, the COLORTERM variable, and puts it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "term/colour.hpp"
#include "term/glyph.hpp"

namespace scrfx::term {
namespace {

TEST(Glyphs, CodePage437SpotChecks) {
    struct {
        std::uint8_t byte;
        const char* glyph;
    } const cases[] = {
        {0x00, " "}, {0x01, "☺"}, {0x0A, "◙"}, {0x1F, "▼"}, {0x20, " "}, {0x41, "A"}, {0x7E, "~"},
        {0x7F, "⌂"}, {0x80, "Ç"}, {0xB0, "░"}, {0xB3, "│"}, {0xC4, "─"}, {0xC9, "╔"}, {0xCD, "═"},
        {0xDB, "█"}, {0xE1, "ß"}, {0xFB, "√"}, {0xFE, "■"}, {0xFF, " "},
    };
    for (const auto& c : cases) EXPECT_EQ(glyph_utf8(c.byte), c.glyph) << "byte " << int(c.byte);
}

TEST(Glyphs, NoByteSendsAControlCharacterOrEscape) {
    // Every byte must show as a printable glyph: a raw control or ESC would move the cursor.
    for (unsigned b = 0; b < 256; ++b) {
        // The counter is wider than a byte so that the loop can end; a uint8_t would wrap from 255
        // to 0.
        const std::string_view g = glyph_utf8(static_cast<std::uint8_t>(b));
        // Stops the test before g[0] would read from an empty view.
        ASSERT_FALSE(g.empty()) << b;
        const auto lead = static_cast<unsigned char>(g[0]);
        EXPECT_TRUE(lead >= 0x20 && lead != 0x7F) << "byte " << b;
        // UTF-8 encodes U+0080 to U+009F as C2 80 to C2 9F, and a terminal may obey these as
        // controls: C2 9B is CSI. From C2 A0 on the characters are printable, so the lead byte
        // alone does not decide.
        const bool c1 = g.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(g[1]) < 0xA0;
        EXPECT_FALSE(c1) << "C1 control for byte " << b;
    }
}

// The two orders swap bits 0 and 2, blue and red: PC 6 (110) becomes ANSI 3 (011), while 5 (101)
// stays 5.
TEST(Colours, PcOrderToAnsiOrder) {
    // PC: 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown 7 grey; ANSI: 0 black 1 red
    // 2 green 3 yellow 4 blue 5 magenta 6 cyan 7 white; +8 bright in both.
    const std::uint8_t ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (std::uint8_t pc = 0; pc < 16; ++pc) EXPECT_EQ(ansi_colour(pc), ansi[pc]) << int(pc);
}

// The low nibble is the foreground, the high one the background. 0x4E has foreground 14, ANSI 11,
// sent as 90 + 3 = 93, and background 4, ANSI 1, sent as 41.
TEST(Colours, AttributesAsSgr) {
    struct {
        std::uint8_t attr;
        bit7 high_bit;
        const char* sgr;  // from the terminal's defaults
    } const cases[] = {
        {0x1F, bit7::bright_background, "\x1b[97;44m"},   // white on blue
        {0x4E, bit7::bright_background, "\x1b[93;41m"},   // yellow on red
        {0x07, bit7::bright_background, "\x1b[37;40m"},   // grey on black
        {0x70, bit7::bright_background, "\x1b[30;47m"},   // black on grey
        {0x08, bit7::bright_background, "\x1b[90;40m"},   // dark grey
        {0x9F, bit7::bright_background, "\x1b[97;104m"},  // bit 7: bright blue background
        {0xF0, bit7::bright_background, "\x1b[30;107m"},
        {0x9F, bit7::blink, "\x1b[97;44;5m"},  // bit 7: blinking, on dark blue
        {0x1F, bit7::blink, "\x1b[97;44m"},
        {0xCE, bit7::blink, "\x1b[93;41;5m"},
    };
    for (const auto& c : cases) {
        std::string out;
        // With no previous style both colours are named, even for 0x07, since a terminal's default
        // colours need not be grey on black.
        append_sgr_change(out, nullptr, style_for(c.attr, c.high_bit));
        EXPECT_EQ(out, c.sgr) << "attribute " << std::hex << int(c.attr);
    }
}

// Styles here hold ANSI numbers: foreground, background, blink. Equal styles must append nothing
// at all, because an SGR without parameters is a full reset.
TEST(Colours, ChangesNameOnlyWhatDiffers) {
    struct {
        style from, to;
        const char* sgr;
    } const cases[] = {
        {{15, 4, false}, {15, 4, false}, ""},         {{15, 4, false}, {11, 4, false}, "\x1b[93m"},
        {{15, 4, false}, {15, 1, false}, "\x1b[41m"}, {{15, 4, false}, {0, 7, false}, "\x1b[30;47m"},
        {{15, 4, false}, {15, 4, true}, "\x1b[5m"},   {{15, 4, true}, {15, 12, false}, "\x1b[104;25m"},
    };
    for (const auto& c : cases) {
        std::string out;
        append_sgr_change(out, &c.from, c.to);
        EXPECT_EQ(out, c.sgr);
    }
}

TEST(Colours, TruecolorSendsTheVgaColoursExactly) {
    const colour_options rgb{true, bit7::bright_background, true};
    struct {
        std::uint8_t attr;
        const char* sgr;
    } const cases[] = {
        {0x1F, "\x1b[38;2;255;255;255;48;2;0;0;170m"},
        {0x06, "\x1b[38;2;170;85;0;48;2;0;0;0m"},  // brown, whatever the terminal's theme calls yellow
        {0x9E, "\x1b[38;2;255;255;85;48;2;85;85;255m"},
        {0x78, "\x1b[38;2;85;85;85;48;2;170;170;170m"},
    };
    for (const auto& c : cases) {
        std::string out;
        append_sgr_change(out, nullptr, style_for(c.attr, rgb));
        EXPECT_EQ(out, c.sgr) << "attribute " << std::hex << int(c.attr);
    }
    // Only the part that changes, as with 16 colours.
    std::string out;
    // 0x1F and 0x1E share the blue background, so the 48;2 half stays out.
    const style from = style_for(0x1F, rgb);
    append_sgr_change(out, &from, style_for(0x1E, rgb));
    EXPECT_EQ(out, "\x1b[38;2;255;255;85m");
}

TEST(Colours, ModeSevenIsMonochromeInTheTerminalToo) {
    struct {
        std::uint8_t attr;
        bit7 high_bit;
        const char* sgr;  // from the terminal's defaults, in its own colours
    } const cases[] = {
        {0x07, bit7::bright_background, ""},
        {0x17, bit7::bright_background, ""},  // a colour background means nothing there
        {0x0F, bit7::bright_background, "\x1b[1m"},
        {0x01, bit7::bright_background, "\x1b[4m"},
        {0x09, bit7::bright_background, "\x1b[1;4m"},
        {0x70, bit7::bright_background, "\x1b[7m"},
        {0x00, bit7::bright_background, "\x1b[8m"},
        {0x08, bit7::bright_background, "\x1b[8m"},
        {0x80, bit7::bright_background, "\x1b[8m"},
        {0x88, bit7::blink, "\x1b[8m"},
        {0x87, bit7::blink, "\x1b[5m"},
        {0x81, bit7::blink, "\x1b[4;5m"},
    };
    // Truecolor must make no difference, as no colour is named in this mode.
    for (const bool truecolor : {false, true})
        for (const auto& c : cases) {
            std::string out;
            append_sgr_change(out, nullptr,
                              style_for(c.attr, colour_options{true, c.high_bit, truecolor}, pc::display::mono));
            EXPECT_EQ(out, c.sgr) << "attribute " << std::hex << int(c.attr);
        }
    // Between the two kinds of display the pen starts again from the defaults.
    const style mono = style_for(0x70, colour_options{}, pc::display::mono);
    const style colour = style_for(0x07, colour_options{});
    std::string out;
    // The leading 0 ends reverse video, which would otherwise stay on and swap the colours named
    // after it.
    append_sgr_change(out, &mono, colour);
    EXPECT_EQ(out, "\x1b[0;37;40m");
    // The function appends, so the first sequence must go before the second is compared.
    out.clear();
    append_sgr_change(out, &colour, mono);
    EXPECT_EQ(out, "\x1b[0;7m");
}

TEST(Colours, TruecolorWhenColortermSaysSo) {
    const char* saved = std::getenv("COLORTERM");
    // Copied because setenv may invalidate the pointer from getenv; afterwards that pointer is
    // only tested for null.
    const std::string keep = saved ? saved : "";
    for (const auto& [value, expected] : std::vector<std::pair<const char*, bool>>{
             {"truecolor", true}, {"24bit", true}, {"", false}, {"yes", false}, {"256color", false}}) {
        ::setenv("COLORTERM", value, 1);
        // A failed EXPECT lets the test run on to the restore at its end.
        EXPECT_EQ(truecolor_supported(), expected) << value;
    }
    ::unsetenv("COLORTERM");
    EXPECT_FALSE(truecolor_supported());
    if (saved) ::setenv("COLORTERM", keep.c_str(), 1);
}

}  // namespace
}  // namespace scrfx::term
