#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <scrfx/screen/screen.hpp>
#include "support/page_text.hpp"

namespace scrfx::test {
namespace {

using snapshot = std::array<std::uint8_t, 4000>;

// A saved screen of rows x cols cells: letters in attribute 1Eh, never a blank cell, so each
// restored cell shows.
std::string saved_for(int rows, int cols) {
    std::string s;
    for (int k = 0; k < rows * cols; ++k) {
        s += static_cast<char>('a' + k % 26);
        s += '\x1E';
    }
    return s;
}

// Logs, at every pause, the one cell written since the previous pause ("-" when none) and the
// pause's steps, then blanks the page again, so that a rewrite of an already restored cell
// shows as plainly as its first write.
class write_order : public pc::observer {
public:
    explicit write_order(rig& r) : rig_(r) { rig_.screen.add_observer(this); }
    ~write_order() override { rig_.screen.remove_observer(this); }
    write_order(const write_order&) = delete;
    write_order& operator=(const write_order&) = delete;

    void on_pause(const pc::adapter& a, std::uint32_t steps) override {
        std::uint8_t* p = rig_.screen.page(a.active_segment());
        std::string cells;
        for (int k = 0; k < 4000; k += 2) {
            if (p[k] == ' ' && p[k + 1] == 0x07) continue;
            if (!cells.empty()) cells += '+';
            cells += std::to_string(k / 160) + ',' + std::to_string(k % 160 / 2);
            p[k] = ' ';
            p[k + 1] = 0x07;
        }
        if (!log_.empty()) log_ += ' ';
        log_ += cells.empty() ? "-" : cells;
        log_ += ':';
        log_ += std::to_string(steps);
    }
    const std::string& text() const { return log_; }

private:
    rig& rig_;
    std::string log_;
};

// Expected log pieces: a row sweep pauses for the delay, a column sweep for half of it.
struct expect_log {
    int delay;
    std::string text;
    expect_log& add(int row, int col, int steps) {
        if (!text.empty()) text += ' ';
        text += std::to_string(row) + ',' + std::to_string(col) + ':' + std::to_string(steps);
        return *this;
    }
    expect_log& row(int r, int c0, int c1) {
        for (int c = c0; c <= c1; ++c) add(r, c, delay);
        return *this;
    }
    expect_log& col(int c, int r0, int r1) {
        for (int r = r0; r <= r1; ++r) add(r, c, delay / 2);
        return *this;
    }
};

rt::value imbox(rig& r, area a, rt::value saved, rt::value delay) {
    return r.call("IMBOX", {num(a.top), num(a.left), num(a.bottom), num(a.right), std::move(saved), std::move(delay)});
}

TEST(Imbox, RestoresFromTheEdgesInwardWithAPauseAfterEveryCell) {
    const int d = 4;
    const struct {
        const char* what;
        area rect;
        std::string order;
        // clang-format off
    } cases[] = {
        {"1x5", {3, 2, 3, 6}, expect_log{d, ""}.row(3, 2, 6).text},
        {"2x5", {5, 5, 6, 9}, expect_log{d, ""}.row(5, 5, 9).row(6, 5, 9).col(5, 5, 6).col(9, 5, 6).text},
        {"3x5", {2, 10, 4, 14},
         expect_log{d, ""}.row(2, 10, 14).row(4, 10, 14).col(10, 2, 4).col(14, 2, 4).row(3, 10, 14).text},
        {"4x5", {5, 5, 8, 9},
         expect_log{d, ""}
             .row(5, 5, 9).row(8, 5, 9).col(5, 5, 8).col(9, 5, 8)
             .row(6, 5, 9).row(7, 5, 9).col(6, 5, 8).col(8, 5, 8).text},
        {"3x1: the one column twice", {10, 20, 12, 20},
         expect_log{d, ""}.row(10, 20, 20).row(12, 20, 20).col(20, 10, 12).col(20, 10, 12).row(11, 20, 20).text},
        {"5x2: as tall as columns allow", {0, 0, 4, 1},
         expect_log{d, ""}
             .row(0, 0, 1).row(4, 0, 1).col(0, 0, 4).col(1, 0, 4)
             .row(1, 0, 1).row(3, 0, 1).col(1, 0, 4).col(0, 0, 4)
             .row(2, 0, 1).text},
        {"6x2: too tall, the third layer's columns left out", {0, 0, 5, 1},
         expect_log{d, ""}
             .row(0, 0, 1).row(5, 0, 1).col(0, 0, 5).col(1, 0, 5)
             .row(1, 0, 1).row(4, 0, 1).col(1, 0, 5).col(0, 0, 5)
             .row(2, 0, 1).row(3, 0, 1).text},
        {"off the page corner: off-page positions skipped, no pause", {23, 78, 26, 81},
         expect_log{d, ""}.row(23, 78, 79).col(78, 23, 24).row(24, 78, 79).col(79, 23, 24).text},
    };
    // clang-format on
    for (const auto& c : cases) {
        rig r;
        write_order log(r);
        const int rows = c.rect.bottom - c.rect.top + 1, cols = c.rect.right - c.rect.left + 1;
        imbox(r, c.rect, str(saved_for(rows, cols)), num(d));
        EXPECT_EQ(log.text(), c.order) << c.what;
        EXPECT_TRUE(r.screen.guards_intact()) << c.what;
    }
}

// IMBOX step by step as its algorithm is written, with no shortcut: every layer, every sweep,
// every position, the page rule applied one position at a time, logged as write_order logs.
// Slow but plain, so the library's skipping of layers that miss the page has something
// independent to answer to.
std::string imbox_by_the_book(word top, word left, word bottom, word right, std::size_t saved_len, sword delay) {
    std::string out;
    const word rows = static_cast<word>(bottom - top + 1), cols = static_cast<word>(right - left + 1);
    if (top > bottom || left > right || rows == 0 || cols == 0) return out;
    const sword row_pause = delay, col_pause = static_cast<sword>(delay / 2);
    auto visit = [&](long r, long c, long screen_row, long screen_col, sword pause) {
        if (screen_row > 24 || screen_col > 79) return;  // off the page: no write and no pause
        const bool has_source = 2 * (r * cols + c) + 1 < static_cast<long>(saved_len);
        if (!out.empty()) out += ' ';
        out += has_source ? std::to_string(screen_row) + ',' + std::to_string(screen_col) : std::string("-");
        out += ':';
        out += std::to_string(pause > 0 ? pause : 0);
    };
    long done = 0;
    for (long k = 0;; ++k) {
        for (long c = 0; c < cols; ++c) visit(k, c, top + k, left + c, row_pause);
        if (++done == rows) break;
        for (long c = 0; c < cols; ++c) visit(rows - 1 - k, c, bottom - k, left + c, row_pause);
        ++done;
        if (k < cols) {  // a column sweep of layer k >= columns would leave the rectangle
            for (long r = 0; r < rows; ++r) visit(r, k, top + r, left + k, col_pause);
            for (long r = 0; r < rows; ++r) visit(r, cols - 1 - k, top + r, right - k, col_pause);
        }
        if (done == rows) break;
    }
    return out;
}

TEST(Imbox, EveryShapeFollowsTheLayerAlgorithmPositionForPosition) {
    std::vector<area> rects;
    // Every height and width of small rectangles, on the page and hanging off its edges.
    for (int rows = 1; rows <= 9; ++rows)
        for (int cols = 1; cols <= 5; ++cols)
            for (int top : {0, 25 - rows, 22})
                for (int left : {0, 80 - cols, 77}) rects.push_back({top, left, top + rows - 1, left + cols - 1});
    // Tall and wide ones, and coordinates that wrap as 16-bit values.
    const area more[] = {
        {0, 0, 24, 79},
        {0, 10, 24, 12},
        {0, 0, 11, 4},
        {0, 0, 12, 4},
        {3, 70, 40, 75},
        {20, 10, 400, 12},
        {0, 70, 5, 200},
        {10, 78, 30, 90},
        {0, 0, 60, 1},
        {5, 5, 4, 9},
        {5, 5, 8, 4},
        {0, 0, -1, 5},
        {0, 77, 3, 300},
        {2, 0, 150, 0},
        {0, 60, 24, 140},
        {22, 0, 200, 79},
        {1, 1, 70, 3},
        // Layers whose only cells on the page are those of a left or a right column sweep.
        {0, 0, 200, 200},
        {0, 40, 300, 400},
        {0, 0, 300, 200},
        {10, 0, 400, 1000},
    };
    rects.insert(rects.end(), std::begin(more), std::end(more));

    for (const area& a : rects) {
        const word top = static_cast<word>(a.top), left = static_cast<word>(a.left),
                   bottom = static_cast<word>(a.bottom), right = static_cast<word>(a.right);
        const long cells = long{static_cast<word>(bottom - top + 1)} * static_cast<word>(right - left + 1);
        // Whole, one byte short of the last cell, a third, and longer than needed.
        for (const long saved_len : {2 * cells, 2 * cells - 1, 2 * cells / 3, 2 * cells + 5}) {
            std::string saved;
            for (long k = 0; k < saved_len; ++k) saved += k % 2 ? '\x1E' : static_cast<char>('A' + k / 2 % 26);
            for (const int delay : {4, -3}) {
                rig r;
                write_order log(r);
                imbox(r, a, str(saved), num(delay));
                ASSERT_EQ(log.text(),
                          imbox_by_the_book(top, left, bottom, right, saved.size(), static_cast<sword>(delay)))
                    << a.top << "," << a.left << " to " << a.bottom << "," << a.right << ", " << saved_len
                    << " bytes saved, delay " << delay;
            }
        }
    }
}

TEST(Imbox, RowPauseIsTheDelayAndColumnPauseHalfOfItTowardZero) {
    const struct {
        rt::value delay;
        std::uint32_t row, col;
    } cases[] = {
        {num(7), 7, 3},   {num(1), 1, 0},         {num(0), 0, 0},         {num(-5), 0, 0},
        {num(-1), 0, 0},  {num(2), 2, 1},         {num(7.9), 7, 3},       {nil(), 0, 0},
        {str("7"), 0, 0}, {by_ref(num(6)), 6, 3}, {num(65536 + 9), 9, 4}, {num(32767), 32767, 16383},
    };
    for (const auto& c : cases) {
        rig r;
        std::vector<std::uint32_t> steps;
        struct recorder : pc::observer {
            std::vector<std::uint32_t>* out;
            void on_pause(const pc::adapter&, std::uint32_t n) override { out->push_back(n); }
        } rec;
        rec.out = &steps;
        r.screen.add_observer(&rec);
        imbox(r, {2, 10, 4, 14}, str(saved_for(3, 5)), c.delay);
        r.screen.remove_observer(&rec);
        // 3x5: two rows, two columns, then the middle row; one pause event per cell even at 0.
        std::vector<std::uint32_t> expected(10, c.row);
        expected.insert(expected.end(), 6, c.col);
        expected.insert(expected.end(), 5, c.row);
        EXPECT_EQ(steps, expected) << c.row;
        EXPECT_EQ(r.screen.pause_steps(), 15u * c.row + 6u * c.col) << c.row;
    }
}

TEST(Imbox, FinalPictureIsTheSavedOneAndNothingOutsideChanges) {
    const struct {
        const char* what;
        area rect;
        int extra_bytes;
        std::uint64_t pauses;
    } cases[] = {
        {"1x1", {0, 0, 0, 0}, 0, 1},
        {"3x5", {2, 10, 4, 14}, 0, 21},
        {"4x5", {5, 5, 8, 9}, 0, 36},
        {"longer string", {5, 5, 8, 9}, 37, 36},
        {"5x2", {10, 70, 14, 71}, 0, 30},
        {"6x2 too tall", {10, 70, 15, 71}, 0, 36},
        {"12x5 too tall", {0, 0, 11, 4}, 0, 60 + 2 * 12 * 5},
        {"25x1", {0, 79, 24, 79}, 0, 25 + 2 * 25 * 1},
        {"whole screen", {0, 0, 24, 79}, 0, 2000 + 2 * 25 * 12},
    };
    // Watched, every cell pauses; unwatched (no pause of no steps told) the picture comes at once.
    for (const bool watched : {true, false})
        for (const auto& c : cases) {
            rig r;
            r.screen.keep_zero_pauses(watched);
            std::uint8_t* p = r.screen.page(0xB800);
            for (int k = 0; k < 4000; ++k) p[k] = static_cast<std::uint8_t>(k * 7 + 3);
            const snapshot before = r.snapshot();
            const int rows = c.rect.bottom - c.rect.top + 1, cols = c.rect.right - c.rect.left + 1;
            std::string saved;
            for (int k = 0; k < 2 * rows * cols + c.extra_bytes; ++k) saved += static_cast<char>(k * 13 + 200);
            snapshot expected = before;
            for (int row = 0; row < rows; ++row)
                for (int col = 0; col < cols; ++col) {
                    const auto at = static_cast<std::size_t>((c.rect.top + row) * 160 + (c.rect.left + col) * 2);
                    const auto from = static_cast<std::size_t>(2 * (row * cols + col));
                    expected[at] = static_cast<std::uint8_t>(saved[from]);
                    expected[at + 1] = static_cast<std::uint8_t>(saved[from + 1]);
                }
            const rt::value v = imbox(r, c.rect, str(saved), num(0));
            EXPECT_EQ(changed_cells(expected, r.page()), "") << c.what << (watched ? "" : ", unwatched");
            EXPECT_EQ(r.screen.pause_events(), watched ? c.pauses : 0u) << c.what;
            EXPECT_EQ(r.screen.mode_queries(), 1u) << c.what;
            ASSERT_NE(v.as_number(), nullptr);
            EXPECT_EQ(*v.as_number(), 3.0) << c.what;
        }
}

TEST(Imbox, EmptyReversedOrUnsavedRectanglesReturnAtOnce) {
    const std::string saved = saved_for(4, 5);
    const struct {
        const char* what;
        std::vector<rt::value> args;
    } cases[] = {
        {"bottom = top - 1", {num(5), num(5), num(4), num(9), str(saved), num(3)}},
        {"bottom = top - 2", {num(5), num(5), num(3), num(9), str(saved), num(3)}},
        {"right = left - 1, two rows", {num(5), num(5), num(6), num(4), str(saved), num(3)}},
        {"right = left - 3", {num(5), num(9), num(6), num(6), str(saved), num(3)}},
        {"rows wrap to 0", {num(0), num(5), num(-1), num(9), str(saved), num(3)}},
        {"columns wrap to 0", {num(5), num(0), num(6), num(-1), str(saved), num(3)}},
        {"below the page", {num(25), num(0), num(27), num(3), str(saved), num(3)}},
        {"right of the page", {num(0), num(80), num(3), num(84), str(saved), num(3)}},
        {"no saved screen", {num(5), num(5), num(8), num(9), nil(), num(3)}},
        {"saved screen not a string", {num(5), num(5), num(8), num(9), num(1234), num(3)}},
        {"no parameters", {}},
    };
    for (const auto& c : cases) {
        rig r;
        const snapshot before = r.snapshot();
        const rt::value v = r.call("IMBOX", c.args);
        EXPECT_EQ(changed_cells(before, r.page()), "") << c.what;
        EXPECT_EQ(r.screen.pause_events(), 0u) << c.what;
        ASSERT_NE(v.as_number(), nullptr) << c.what;
        EXPECT_EQ(*v.as_number(), 3.0) << c.what;
    }
}

TEST(Imbox, ShortSavedStringsRestoreWhatTheyCoverAndKeepTheTiming) {
    const struct {
        const char* what;
        std::string saved;
        std::string order;
    } cases[] = {
        // 13 bytes: six whole cells; the seventh has its character but not its attribute.
        {"13 bytes", saved_for(3, 5).substr(0, 13),
         "2,10:2 2,11:2 2,12:2 2,13:2 2,14:2 -:2 -:2 -:2 -:2 -:2 2,10:1 3,10:1 -:1 2,14:1 -:1 -:1 "
         "3,10:2 -:2 -:2 -:2 -:2"},
        {"empty", "", "-:2 -:2 -:2 -:2 -:2 -:2 -:2 -:2 -:2 -:2 -:1 -:1 -:1 -:1 -:1 -:1 -:2 -:2 -:2 -:2 -:2"},
    };
    for (const auto& c : cases) {
        rig r;
        write_order log(r);
        imbox(r, {2, 10, 4, 14}, str(c.saved), num(2));
        EXPECT_EQ(log.text(), c.order) << c.what;
    }
}

TEST(Imbox, HugeRectanglesOnlyVisitTheirCellsOnThePage) {
    const struct {
        const char* what;
        double top, left, bottom, right;
        area on_page;
        std::uint64_t pauses;
    } cases[] = {
        // Rows 20..65534: five top rows on the page, three columns twice each over those rows.
        {"bottom -2", 20, 10, -2, 12, {20, 10, 24, 12}, 5 * 3 + 3 * 2 * 5},
        {"right -1", 0, 70, 5, -1, {0, 70, 5, 79}, 6 * 10 + 3 * 6},
        // 65535 x 65535: every top row, and each of the 80 left columns once.
        {"both -2", 0, 0, -2, -2, {0, 0, 24, 79}, 2000 + 80 * 25},
    };
    for (const auto& c : cases) {
        rig r;
        r.screen.keep_zero_pauses(true);  // the column sweeps' pauses are of no steps
        const snapshot before = r.snapshot();
        const int cols = static_cast<int>(static_cast<word>(static_cast<int>(c.right) - static_cast<int>(c.left) + 1));
        // Enough string for the first on-page rows only when the rectangle is narrow.
        const int rows_covered = cols <= 80 ? c.on_page.bottom - c.on_page.top + 1 : 1;
        std::string saved;
        for (int row = 0; row < rows_covered; ++row)
            for (int col = 0; col < cols; ++col) {
                saved += static_cast<char>('A' + (row * 7 + col) % 26);
                saved += '\x4F';
            }
        imbox(
            r,
            {static_cast<int>(c.top), static_cast<int>(c.left), static_cast<int>(c.bottom), static_cast<int>(c.right)},
            str(saved), num(1));
        EXPECT_EQ(r.screen.pause_events(), c.pauses) << c.what;
        // Everything written lies in the on-page part and comes from the saved string.
        for (int k = 0; k < 2000; ++k) {
            const int row = k / 80, col = k % 80;
            const bool inside =
                row >= c.on_page.top && row <= c.on_page.bottom && col >= c.on_page.left && col <= c.on_page.right;
            const int srow = row - c.on_page.top, scol = col - c.on_page.left;
            if (inside && srow < rows_covered) {
                EXPECT_EQ(char_at(r.page(), row, col), 'A' + (srow * 7 + scol) % 26)
                    << c.what << " " << row << "," << col;
                EXPECT_EQ(attr_at(r.page(), row, col), 0x4F) << c.what;
            } else {
                EXPECT_EQ(char_at(r.page(), row, col), char_at(before, row, col)) << c.what << " " << row << "," << col;
                EXPECT_EQ(attr_at(r.page(), row, col), attr_at(before, row, col)) << c.what;
            }
        }
        EXPECT_TRUE(r.screen.guards_intact()) << c.what;
    }
}

TEST(Imbox, MonochromeModeRestoresIntoB000) {
    rig r;
    r.screen.set_mode(7);
    const rt::value v = imbox(r, {3, 4, 4, 6},
                              str("a\x70"
                                  "b\x70"
                                  "c\x70"
                                  "d\x70"
                                  "e\x70"
                                  "f\x70"),
                              num(1));
    EXPECT_EQ(*v.as_number(), 7.0);
    const page_view mono(r.screen.page(0xB000), 4000), colour(r.screen.page(0xB800), 4000);
    EXPECT_EQ(text_of(mono, {3, 4, 4, 6}), "abc\ndef");
    EXPECT_EQ(attrs_of(mono, {3, 4, 4, 6}), "70 70 70\n70 70 70");
    EXPECT_EQ(text_of(colour, {3, 4, 4, 6}), "   \n   ");
}

// At delay 0 nobody who is not told of pauses of no steps can see the sweeps: restoring at once
// must leave exactly the picture the sweeps leave, for rectangles partly off the page and saved
// strings that end anywhere.
TEST(Imbox, UnwatchedRestoreLeavesTheSweepsPicture) {
    const area rects[] = {{0, 0, 24, 79},   {3, 7, 9, 30},    {20, 70, -2, 12}, {0, 70, 5, -1}, {0, 0, -2, -2},
                          {24, 79, 24, 79}, {10, 78, 12, 90}, {22, 0, 40, 79},  {5, 5, 5, 5}};
    for (const area& a : rects)
        for (const std::size_t saved_len : {std::size_t{0}, std::size_t{1}, std::size_t{13}, std::size_t{161},
                                            std::size_t{999}, std::size_t{4000}, std::size_t{9001}}) {
            std::string saved;
            for (std::size_t k = 0; k < saved_len; ++k) saved += static_cast<char>(k * 31 + 7);
            snapshot pages[2];
            for (const bool watched : {true, false}) {
                rig r;
                r.screen.keep_zero_pauses(watched);
                std::uint8_t* p = r.screen.page(0xB800);
                for (int k = 0; k < 4000; ++k) p[k] = static_cast<std::uint8_t>(k * 5 + 1);
                const rt::value v = imbox(r, a, str(saved), num(0));
                EXPECT_TRUE(r.screen.guards_intact());
                ASSERT_NE(v.as_number(), nullptr);
                EXPECT_EQ(*v.as_number(), 3.0);
                pages[watched ? 0 : 1] = r.snapshot();
            }
            EXPECT_EQ(changed_cells(pages[0], pages[1]), "")
                << a.top << "," << a.left << " to " << a.bottom << "," << a.right << ", " << saved_len << " bytes";
        }
}

}  // namespace
}  // namespace scrfx::test
