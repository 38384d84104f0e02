// Whatever coordinates a script passes, a drawing call writes at most a few pages' worth of
// cells (IMBOX: at most one per counted pause), and never a cell off the page.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc/adapter.hpp"
#include "runtime/host.hpp"
#include "runtime/value.hpp"

namespace {

// Shared by the counting hook and run(), which zeroes both before each call, so two runs must not
// overlap.
std::uint64_t g_writes = 0;
std::uint64_t g_off_page = 0;

}  // namespace

// Has C linkage, so its name is not mangled. The offset counts bytes, two to a cell: row 24,
// column 79 is (24 * 80 + 79) * 2 = 3998, the last one on the page.
extern "C" void scrfx_count_cell_write(std::uint16_t offset) {
    ++g_writes;
    if (offset > 3998) ++g_off_page;
}

namespace scrfx {
namespace {

// 25 rows of 80 columns.
constexpr std::uint64_t page_cells = 2000;

rt::value num(double d) { return rt::value::num(d); }
rt::value str(std::string s) { return rt::value::str(s); }
rt::value rep(std::size_t n, char c) { return rt::value::str(std::string(n, c)); }

// One call to try: fn is looked up by name in the host, while what only labels a failure.
struct bounded_case {
    const char* what;
    const char* fn;
    std::vector<rt::value> args;
};

// The fields share one type, so run() must return its values in this order; a swap would still
// compile.
struct counted {
    std::uint64_t writes, off_page, pauses;
};

// Calls one function on a fresh adapter, so pauses and guards belong to this case alone. The
// counters are zeroed after the mode is set and the host built, which keeps setup out of the
// count. An unknown function yields zeros that would pass the upper bounds, but the failed
// expectation has been recorded by then.
counted run(const bounded_case& c, unsigned mode = 3, bool every_pause = true) {
    pc::adapter screen;
    screen.set_mode(mode);
    screen.keep_zero_pauses(every_pause);
    rt::host host(screen);
    g_writes = g_off_page = 0;
    const symbol* fn = rt::host::find(c.fn);
    EXPECT_NE(fn, nullptr) << c.fn;
    if (!fn) return {};
    const rt::value result = host.call(*fn, c.args);
    EXPECT_TRUE(screen.guards_intact()) << c.what;
    return {g_writes, g_off_page, screen.pause_events()};
}

// Rectangles given as all -1, as 0..65535, reversed, or thousands of rows tall.
std::vector<bounded_case> worst_rectangles(const char* fn, std::vector<rt::value> tail) {
    // Puts the four rectangle numbers first and the function's own arguments after them, so one
    // list of rectangles serves several functions.
    auto with = [&](std::vector<rt::value> head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    return {
        {"all -1", fn, with({num(-1), num(-1), num(-1), num(-1)})},
        {"0..65535", fn, with({num(0), num(0), num(65535), num(65535)})},
        {"0..65534", fn, with({num(0), num(0), num(65534), num(65534)})},
        {"0..-1 as 16-bit", fn, with({num(0), num(0), num(-1), num(-1)})},
        {"30000 rows", fn, with({num(0), num(0), num(30000), num(79)})},
        {"30000 rows, one column", fn, with({num(0), num(5), num(30000), num(5)})},
        {"30000 rows and columns", fn, with({num(0), num(0), num(30000), num(30000)})},
        {"starts off the page", fn, with({num(24), num(79), num(30000), num(30000)})},
        {"reversed rows", fn, with({num(20), num(0), num(5), num(79)})},
        {"reversed columns", fn, with({num(0), num(70), num(24), num(10)})},
        {"reversed both", fn, with({num(65535), num(65535), num(0), num(0)})},
        {"bottom one above top", fn, with({num(5), num(5), num(4), num(9)})},
        {"right one left of left", fn, with({num(5), num(5), num(8), num(4)})},
        {"whole page", fn, with({num(0), num(0), num(24), num(79)})},
    };
}

TEST(BoundedWork, DrawingCallsWriteAtMostAFewPagesWhateverTheRectangle) {
    std::vector<bounded_case> cases;
    for (auto& c : worst_rectangles("ATT", {num(0x1F)})) cases.push_back(c);
    for (auto& c : worst_rectangles("ATT", {num(0x1F), str("#")})) cases.push_back(c);
    // Every rectangle is tried with each of the four positions: 4 times 14 cases.
    for (int position : {1, 3, 7, 9})
        for (auto& c : worst_rectangles("BXX", {num(0x1F), num(position), num(-1), str("123456789")}))
            cases.push_back(c);
    for (int position : {1, 3, 7, 9})
        for (auto& c : worst_rectangles("XBXX", {num(0x1F), num(position), num(-1), str("123456789"), num(1)}))
            cases.push_back(c);
    cases.push_back({"PRNT at -1, -1", "PRNT", {num(-1), num(-1), rep(65535, 'x'), num(7)}});
    // Row 30000 starts at byte 4800000, which is 15872 when cut to 16 bits: past the page even
    // after wrapping.
    cases.push_back({"PRNT at row 30000", "PRNT", {num(30000), num(0), rep(70000, 'x'), num(7)}});
    cases.push_back({"PRNT of a megabyte", "PRNT", {num(0), num(0), rep(1 << 20, 'x'), num(7)}});
    // Row 410 starts at byte 410 * 160 = 65600, which is 64 in 16 bits: row 0, column 32. The text
    // is twice as long as the page has cells.
    cases.push_back({"PRNT at row 410 (offset wraps to the page)", "PRNT", {num(410), num(0), rep(4000, 'x'), num(7)}});

    for (const auto& c : cases) {
        const counted n = run(c);
        // The bound is 6000 cells, however long the text or tall the rectangle.
        EXPECT_LE(n.writes, 3 * page_cells) << c.fn << " " << c.what;
        EXPECT_EQ(n.off_page, 0u) << c.fn << " " << c.what;
    }
}

TEST(BoundedWork, ImboxWritesAtMostOneCellPerCountedPause) {
    // A saved string long enough for any rectangle, so every position has a source.
    std::vector<bounded_case> cases = worst_rectangles("IMBOX", {rep(131070, 'a'), num(1)});
    // Columns 10 to 12 make 3, so 2 x 3 + 1 = 7, against 25 rows.
    cases.push_back(
        {"more rows than 2 x columns + 1", "IMBOX", {num(0), num(10), num(24), num(12), rep(200, 'b'), num(1)}});
    // Two saved characters leave nearly all of the rectangle without a source.
    cases.push_back({"short saved string", "IMBOX", {num(0), num(0), num(30000), num(30000), str("ab"), num(1)}});
    for (const auto& c : cases) {
        const counted n = run(c);
        // run() keeps pauses of no steps by default, so they count here too. Bounding the pauses
        // as well is what limits the work: writes could otherwise grow along with them.
        EXPECT_LE(n.writes, n.pauses) << c.what;
        EXPECT_LE(n.pauses, 3 * page_cells) << c.what;
        EXPECT_EQ(n.off_page, 0u) << c.what;
    }
}

TEST(BoundedWork, UnwatchedImboxWritesEachCellOnThePageOnce) {
    // Delay 0 with nobody told of pauses of no steps: the picture is written at once.
    for (const auto& c : worst_rectangles("IMBOX", {rep(131070, 'a'), num(0)})) {
        // The false turns off the keeping of pauses of no steps, which is why none may be counted
        // below.
        const counted n = run(c, 3, false);
        EXPECT_LE(n.writes, page_cells) << c.what;
        EXPECT_EQ(n.pauses, 0u) << c.what;
        EXPECT_EQ(n.off_page, 0u) << c.what;
    }
}

TEST(BoundedWork, DataFunctionsWriteNoCells) {
    const std::vector<bounded_case> cases = {
        {"TAKEOUT skipping 65535 fields", "TAKEOUT", {rep(131070, ','), str(","), num(0)}},
        {"TAKEOUT of a long field", "TAKEOUT", {rep(131070, 'x'), str(","), num(1)}},
        {"BIGELEM of 65535 elements", "BIGELEM", {rt::value::arr(rt::array(65535, rep(40000, 'x')))}},
    };
    for (const auto& c : cases) {
        const counted n = run(c, 7);
        // Exactly zero, not a bound: one cell written or one pause from a data function fails the
        // test.
        EXPECT_EQ(n.writes, 0u) << c.what;
        EXPECT_EQ(n.pauses, 0u) << c.what;
    }
}

}  // namespace
}  // namespace scrfx
