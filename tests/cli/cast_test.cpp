// The asciicast recording of a run: its events, replayed into a test terminal, show the pages the
// live view would have shown, at the paced times the GIF uses, in the live view's own bytes.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "demo.hpp"
#include "pc/adapter.hpp"
#include "play_keys.hpp"
#include "runtime/host.hpp"
#include "script/script.hpp"
#include "term/cast.hpp"
#include "term/glyph.hpp"
#include "term/live_view.hpp"
#include "term/vt.hpp"
#include "term/writer.hpp"

namespace scrfx::cli {
namespace {

using page = std::array<std::uint8_t, SCRFX_PAGE_BYTES>;

// Every pause and call end of a run, as the adapter tells them.
struct event_log final : pc::observer {
    struct entry {
        bool pause;
        std::uint32_t steps;
        page cells;
    };
    std::vector<entry> entries;
    void on_pause(const pc::adapter& a, std::uint32_t steps) override { add(a, true, steps); }
    void on_call_end(const pc::adapter& a) override { add(a, false, 0); }
    bool wants_zero_pauses() const noexcept override { return true; }
    void add(const pc::adapter& a, bool pause, std::uint32_t steps) {
        entry& e = entries.emplace_back();
        e.pause = pause;
        e.steps = steps;
        std::copy(a.active_page().begin(), a.active_page().end(), e.cells.begin());
    }
};

struct cast_event {
    std::string time;
    std::string data;
};

// The events of an asciicast file of ours: [SECONDS, "o", "DATA"] lines after the header.
std::vector<cast_event> parse_events(const std::string& text, std::string& header) {
    std::vector<cast_event> out;
    std::size_t at = text.find('\n');
    header = text.substr(0, at);
    while (at != std::string::npos && at + 1 < text.size()) {
        const std::size_t end = text.find('\n', at + 1);
        const std::string line = text.substr(at + 1, end - at - 1);
        at = end;
        cast_event e;
        const std::size_t comma = line.find(", \"o\", \"");
        EXPECT_EQ(line.front(), '[');
        EXPECT_NE(comma, std::string::npos) << line;
        e.time = line.substr(1, comma - 1);
        for (std::size_t k = comma + 8; k + 2 < line.size(); ++k) {
            if (line[k] != '\\') {
                e.data += line[k];
                continue;
            }
            const char c = line[++k];
            if (c == 'u') {
                e.data += static_cast<char>(std::stoi(line.substr(k + 1, 4), nullptr, 16));
                k += 4;
            } else {
                e.data += c;
            }
        }
        EXPECT_EQ(line.substr(line.size() - 2), "\"]") << line;
        out.push_back(std::move(e));
    }
    return out;
}

std::string seconds(std::uint64_t ns) {
    std::string micro = std::to_string(ns / 1000 % 1'000'000);
    micro.insert(0, 6 - micro.size(), '0');
    return std::to_string(ns / 1'000'000'000) + "." + micro;
}

TEST(Cast, TheDemosEventsShowItsPagesAtTheirPacedTimes) {
    constexpr std::uint64_t step_ns = 250'000, hold_ns = 2'000'000'000;
    pc::adapter screen;
    term::cast_recording cast(term::colour_options{}, step_ns, "demo");
    event_log log;
    cast.start(screen);
    const page before = [&] {
        page p;
        std::copy(screen.active_page().begin(), screen.active_page().end(), p.begin());
        return p;
    }();
    screen.add_observer(&cast);
    screen.add_observer(&log);
    {
        rt::host host(screen);
        const script::parse_result parsed = script::parse(demo_script(), "demo");
        ASSERT_TRUE(parsed.ok());
        ASSERT_TRUE(script::run(parsed.prog, host, [](std::string_view) {}).ok());
    }
    screen.remove_observer(&cast);
    screen.remove_observer(&log);
    std::string header;
    const std::vector<cast_event> events = parse_events(cast.finish(screen, hold_ns), header);
    EXPECT_EQ(header,
              R"({"version": 2, "width": 80, "height": 25, "title": "demo", "env": {"TERM": "xterm-256color"}})");

    // The frames the live view's rule picks, worked out here on their own: the screen before
    // the script, a pause with steps at most every 16 ms of paced time, every call's end, and
    // the last screen once more, held.
    struct frame {
        std::uint64_t at;
        page cells;
    };
    std::vector<frame> want{{0, before}};
    std::uint64_t now = 0, last = 0;
    bool shown = false;
    for (const event_log::entry& e : log.entries) {
        if (!e.pause) {
            want.push_back({now, e.cells});
            continue;
        }
        if (e.steps == 0) continue;
        const std::uint64_t at = now;
        now += e.steps * step_ns;
        if (shown && at - last < 16'000'000) continue;
        shown = true;
        last = at;
        want.push_back({at, e.cells});
    }
    want.push_back({now, log.entries.back().cells});
    ASSERT_GT(want.size(), 40u);

    // The cast's events: the set-up, one per frame that changed something, the hold's end.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().time, "0.000000");
    EXPECT_EQ(events.front().data, "\x1b[?25l\x1b[?7l");
    EXPECT_EQ(events.back().time, seconds(now + hold_ns));
    term::frame_writer writer;
    test::vt terminal;
    std::size_t next = 1;
    for (const frame& f : want) {
        const std::string bytes(writer.render(pc::page_view(f.cells)));
        if (bytes.empty()) continue;
        ASSERT_LT(next, events.size() - 1);
        const cast_event& e = events[next++];
        EXPECT_EQ(e.time, seconds(f.at));
        ASSERT_EQ(e.data, bytes) << "event " << next - 1;
        terminal.feed(e.data);
        ASSERT_TRUE(terminal.unknown.empty()) << terminal.unknown;
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) {
                const std::uint8_t ch = f.cells[static_cast<std::size_t>((r * 80 + c) * 2)];
                ASSERT_EQ(terminal.at(r, c).glyph, std::string(term::glyph_utf8(ch)))
                    << "event " << next - 1 << " at " << r << "," << c;
            }
    }
    EXPECT_EQ(next, events.size() - 1) << "an event the frames do not account for";
}

TEST(Cast, EventTextIsJsonWithExactTimes) {
    EXPECT_EQ(term::cast_recording::event(1'234'567'891, "a\"b\\c\x1b\n\x7f░"),
              "[1.234567, \"o\", \"a\\\"b\\\\c\\u001b\\u000a\\u007f░\"]\n");
    EXPECT_EQ(term::cast_recording::event(0, ""), "[0.000000, \"o\", \"\"]\n");
    EXPECT_EQ(term::cast_recording::event(60'000'000'000, "x"), "[60.000000, \"o\", \"x\"]\n");
}

TEST(PlayKeys, TheBytesOfEachKey) {
    using k = play_key;
    const struct {
        const char* bytes;
        std::vector<play_key> keys;
    } cases[] = {
        {" ", {k::pause}},
        {"\x1b[C\x1b[D", {k::next, k::previous}},
        {"\x1bOC\x1bOD", {k::next, k::previous}},
        {"+=-_", {k::faster, k::faster, k::slower, k::slower}},
        {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH\x1bOF", {k::first, k::last, k::first, k::last, k::first, k::last}},
        {"q", {k::quit}},
        {"Q", {k::quit}},
        {"\x1b[15~x", {k::other, k::other}},  // F5, then a letter of no meaning
        {"\x1b[", {k::other}},                // cut short
        {"\x1b", {k::other}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_play_keys(c.bytes), c.keys) << c.bytes;
}

}  // namespace
}  // namespace scrfx::cli
