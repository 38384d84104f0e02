// The demo as the live view sends it, to a terminal that repeats glyphs and clears in a colour
// and to one that does neither: the first frames are small where they can be, and a terminal
// fed every frame ends with the same picture either way, the page's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "demo.hpp"
#include "pc/adapter.hpp"
#include "runtime/host.hpp"
#include "script/script.hpp"
#include "term/glyph.hpp"
#include "term/live_view.hpp"
#include "term/vt.hpp"
#include "term/writer.hpp"

namespace scrfx::cli {
namespace {

struct frames final : term::sink {
    std::vector<std::string> sent;
    void write(std::string_view bytes) override { sent.emplace_back(bytes); }
};

struct demo_run {
    frames out;
    test::vt terminal;
    std::array<std::uint8_t, SCRFX_PAGE_BYTES> page{};
};

demo_run run_demo(term::terminal_caps caps) {
    demo_run d;
    pc::adapter screen;
    term::frame_writer writer(term::colour_options{}, caps);
    writer.present(screen.active_page(), d.out);  // the live view's first frame, before the script
    term::live_view view(writer, d.out);
    screen.add_observer(&view);
    {
        rt::host host(screen);
        const script::parse_result parsed = script::parse(demo_script(), "demo");
        EXPECT_TRUE(parsed.ok());
        const script::run_result r = script::run(parsed.prog, host, [](std::string_view) {});
        EXPECT_TRUE(r.ok());
    }
    screen.remove_observer(&view);
    for (const std::string& f : d.out.sent) d.terminal.feed(f);
    std::copy(screen.active_page().begin(), screen.active_page().end(), d.page.begin());
    return d;
}

TEST(DemoFrames, RepeatsAndAColouredClearShrinkTheFirstFramesAndChangeNothingShown) {
    const demo_run plain = run_demo({});
    const demo_run small = run_demo({true, true});
    ASSERT_GE(plain.out.sent.size(), 2u);
    ASSERT_EQ(small.out.sent.size(), plain.out.sent.size());
    // Before the script: a blank page, only the clear. Then the shaded backdrop.
    EXPECT_GT(plain.out.sent[0].size(), 2000u);
    EXPECT_LT(small.out.sent[0].size(), 32u);
    EXPECT_GT(plain.out.sent[1].size(), 5000u);
    EXPECT_LE(small.out.sent[1].size(), 3000u);
    std::size_t plain_bytes = 0, small_bytes = 0;
    for (const std::string& f : plain.out.sent) plain_bytes += f.size();
    for (const std::string& f : small.out.sent) small_bytes += f.size();
    EXPECT_LT(small_bytes, plain_bytes);

    ASSERT_EQ(plain.page, small.page);
    for (const demo_run* d : {&plain, &small}) {
        ASSERT_TRUE(d->terminal.unknown.empty()) << d->terminal.unknown;
        for (int r = 0; r < SCRFX_PAGE_ROWS; ++r)
            for (int c = 0; c < SCRFX_PAGE_COLS; ++c) {
                const auto off = static_cast<std::size_t>(r * SCRFX_ROW_BYTES + c * 2);
                const term::style s = term::style_for(d->page[off + 1], term::bit7::bright_background);
                const test::vt::cell& got = d->terminal.grid[static_cast<std::size_t>(r * SCRFX_PAGE_COLS + c)];
                ASSERT_EQ(got.glyph, std::string(term::glyph_utf8(d->page[off] == 0 ? 0x20 : d->page[off])))
                    << r << "," << c;
                ASSERT_EQ(got.fg, term::sgr_fg(s.fg)) << r << "," << c;
                ASSERT_EQ(got.bg, term::sgr_bg(s.bg)) << r << "," << c;
                ASSERT_EQ(got.blink, s.blink) << r << "," << c;
            }
    }
}

}  // namespace
}  // namespace scrfx::cli
