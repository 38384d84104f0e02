#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "host/binding.hpp"
#include <scrfx/screen/screen.hpp>
#include "screen/internal/routines.hpp"
#include "support/cell_sets.hpp"
#include "support/page_text.hpp"

namespace scrfx::test {
namespace {

using snapshot = std::array<std::uint8_t, 4000>;

snapshot copy_of(page_view p) {
    snapshot s{};
    std::copy(p.begin(), p.end(), s.begin());
    return s;
}

// Letters in attribute 12h everywhere, so a changed character or attribute always shows.
void fill_pattern(pc::adapter& a, word segment = 0xB800) {
    std::uint8_t* p = a.page(segment);
    for (int k = 0; k < 2000; ++k) {
        p[2 * k] = static_cast<std::uint8_t>('a' + k % 26);
        p[2 * k + 1] = 0x12;
    }
}

// "r,c r,c ..." for the cells of the areas, in page order, each once.
std::string cells_in(const std::vector<area>& areas) {
    std::set<int> cells;
    for (const area& a : areas)
        for (int r = a.top; r <= a.bottom; ++r)
            for (int c = a.left; c <= a.right; ++c) cells.insert(r * 80 + c);
    std::string out;
    for (int cell : cells) {
        if (!out.empty()) out += ' ';
        out += std::to_string(cell / 80) + "," + std::to_string(cell % 80);
    }
    return out;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += s;
    return out;
}

// XBXX's writes of frame characters into a finished box, one "p" for each run: the top row, the
// bottom row, and the two sides between them when there are rows between.
std::string frame_writes(const area& box) { return box.bottom - box.top > 1 ? "pppp" : "pp"; }

// The course of one call as a host that keeps its own cells sees it: "f" for every mode query,
// "p" for every write it is told of (one per rectangle fill, one per run of frame characters), "(n)" for
// every pause of n steps, each with the page as it stood then. Mode queries and writes are seen
// by standing between the library and the adapter; the pauses through an observer.
class call_log : public pc::observer {
public:
    explicit call_log(rig& r) : rig_(r), host_(detail::bound_host()), inner_(detail::bound_screen()) {
        rig_.screen.add_observer(this);  // first, so the flags copied below ask for every pause
        ops_ = *inner_;
        ops_.ctx = this;
        ops_.video_mode = [](void* ctx) -> std::uint8_t {
            auto* self = static_cast<call_log*>(ctx);
            self->record("f");
            return self->inner_->video_mode(self->inner_->ctx);
        };
        ops_.segment_page = [](void* ctx, std::uint16_t seg) {
            auto* self = static_cast<call_log*>(ctx);
            return self->inner_->segment_page(self->inner_->ctx, seg);
        };
        ops_.changed = [](void* ctx, std::uint16_t, const scrfx_rect*, unsigned) {
            static_cast<call_log*>(ctx)->record("p");
        };
        ops_.paused = [](void* ctx, std::uint32_t steps) {
            auto* self = static_cast<call_log*>(ctx);
            self->inner_->paused(self->inner_->ctx, steps);
        };
        scrfx_bind(host_, &ops_);
    }
    ~call_log() override {
        rig_.screen.remove_observer(this);
        scrfx_bind(host_, inner_);
    }
    call_log(const call_log&) = delete;
    call_log& operator=(const call_log&) = delete;

    void on_pause(const pc::adapter&, std::uint32_t steps) override { record('(' + std::to_string(steps) + ')'); }

    std::string text() const {
        std::string out;
        for (const entry& e : entries_) out += e.kind;
        return out;
    }
    // The page at each pause, in order.
    std::vector<snapshot> pauses() const {
        std::vector<snapshot> out;
        for (const entry& e : entries_)
            if (e.kind[0] == '(') out.push_back(e.page);
        return out;
    }
    // The cells each told write changed, in order: the rectangle fills first, then the frame.
    std::vector<std::string> paints() const {
        std::vector<std::string> out;
        for (std::size_t k = 1; k < entries_.size(); ++k)
            if (entries_[k].kind == "p") out.push_back(changed_cells(entries_[k - 1].page, entries_[k].page));
        return out;
    }

private:
    struct entry {
        std::string kind;
        snapshot page;
    };
    void record(std::string kind) { entries_.push_back({std::move(kind), copy_of(rig_.page())}); }

    rig& rig_;
    const scrfx_host_ops* host_;
    const scrfx_screen_ops* inner_;
    scrfx_screen_ops ops_{};
    std::vector<entry> entries_;
};

rt::value xbxx(rig& r, area box, double attr, double shadow_pos, rt::value shadow_attr, rt::value frame,
               rt::value delay) {
    return r.call("XBXX", {num(box.top), num(box.left), num(box.bottom), num(box.right), num(attr), num(shadow_pos),
                           std::move(shadow_attr), std::move(frame), std::move(delay)});
}

std::string single_line_box(int height, int width) {
    std::string inner_h = repeat("─", width - 2), inner_s(static_cast<std::size_t>(width - 2), ' ');
    std::string out = "┌" + inner_h + "┐";
    for (int r = 0; r < height - 2; ++r) out += "\n│" + inner_s + "│";
    return out + "\n└" + inner_h + "┘";
}

TEST(Xbxx, WorkedExampleGrowsFromTheCentreRingByRing) {
    rig r;
    fill_pattern(r.screen);
    const snapshot before = r.snapshot();
    call_log log(r);
    const rt::value v = xbxx(r, {5, 10, 15, 50}, 31, 3, num(-1), nil(), num(10));

    ASSERT_NE(v.as_number(), nullptr);
    EXPECT_EQ(*v.as_number(), 3.0);
    // The one mode query, 15 stretch steps of two cells, 5 rings each followed by its pause, the
    // final outline, the frame characters, two shadow strips.
    EXPECT_EQ(log.text(),
              "f" + repeat("pp", 15) + repeat("pppp(2)", 5) + "pppp" + frame_writes({5, 10, 15, 50}) + "pp");
    EXPECT_EQ(r.screen.mode_queries(), 1u);
    EXPECT_EQ(r.screen.pause_events(), 5u);
    EXPECT_EQ(r.screen.pause_steps(), 10u);

    // The stretch phase paints row 10 from the centre's neighbours outward, left before right.
    const std::vector<std::string> paints = log.paints();
    ASSERT_GE(paints.size(), 30u);
    for (int step = 0; step < 15; ++step) {
        EXPECT_EQ(paints[static_cast<std::size_t>(2 * step)], "10," + std::to_string(29 - step)) << step;
        EXPECT_EQ(paints[static_cast<std::size_t>(2 * step + 1)], "10," + std::to_string(31 + step)) << step;
    }

    // At the pause after ring i the rectangle rows 10-i+1..10+i-1, columns 15-i+1..45+i-1
    // stands painted with spaces in attribute 31, and nothing else has changed.
    const std::vector<snapshot> at_pause = log.pauses();
    ASSERT_EQ(at_pause.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const area ring{10 - i, 15 - i, 10 + i, 45 + i};
        const page_view p(at_pause[static_cast<std::size_t>(i)]);
        EXPECT_EQ(changed_cells(before, p), cells_in({ring})) << "ring " << i + 1;
        const int width = ring.right - ring.left + 1, height = ring.bottom - ring.top + 1;
        const std::string spaces(static_cast<std::size_t>(width), ' '), attrs = "1F" + repeat(" 1F", width - 1);
        EXPECT_EQ(text_of(p, ring), spaces + repeat("\n" + spaces, height - 1)) << "ring " << i + 1;
        EXPECT_EQ(attrs_of(p, ring), attrs + repeat("\n" + attrs, height - 1)) << "ring " << i + 1;
    }

    EXPECT_EQ(text_of(r.page(), {5, 10, 15, 50}), single_line_box(11, 41));
    const std::string row_1f = "1F" + repeat(" 1F", 40);
    EXPECT_EQ(attrs_of(r.page(), {5, 10, 15, 50}), row_1f + repeat("\n" + row_1f, 10));
    // Shadow: attribute 7 on column 51 rows 6-16 and row 16 columns 11-51, the letters kept.
    const area col_strip{6, 51, 16, 51}, row_strip{16, 11, 16, 51};
    EXPECT_EQ(changed_cells(before, r.page()), cells_in({{5, 10, 15, 50}, col_strip, row_strip}));
    EXPECT_EQ(attrs_of(r.page(), col_strip), "07" + repeat("\n07", 10));
    EXPECT_EQ(attrs_of(r.page(), row_strip), "07" + repeat(" 07", 40));
    EXPECT_EQ(text_of(r.page(), row_strip), text_of(before, row_strip));
    EXPECT_EQ(text_of(r.page(), col_strip), text_of(before, col_strip));
    EXPECT_TRUE(r.screen.guards_intact());
}

struct geometry_case {
    const char* what;
    area box;
    int stretch_steps;
    int rings;
    std::string frame;    // empty: the default frame
    std::string picture;  // the box when done; empty: not checked
};

TEST(Xbxx, StretchRingAndPauseCountsFollowTheBoxShape) {
    const geometry_case cases[] = {
        {"3x3", {5, 10, 7, 12}, 0, 1, "", "┌─┐\n│ │\n└─┘"},
        {"single cell", {5, 10, 5, 10}, 0, 0, "", "┘"},
        {"2x31", {10, 10, 11, 40}, 15, 1, "", single_line_box(2, 31)},
        {"1x3", {5, 10, 5, 12}, 1, 0, "", "└─┘"},
        {"11x2", {5, 10, 15, 11}, 5, 1, "123456789", "13" + repeat("\n84", 9) + "\n75"},
        {"1x1 column of 3", {5, 10, 7, 10}, 1, 0, "123456789", "3\n4\n5"},
        {"5x5", {0, 0, 4, 4}, 0, 2, "", single_line_box(5, 5)},
        {"4x4, even both ways", {2, 2, 5, 5}, 0, 2, "", single_line_box(4, 4)},
        {"worked example", {5, 10, 15, 50}, 15, 5, "", single_line_box(11, 41)},
        {"whole screen", {0, 0, 24, 79}, 27, 13, "", single_line_box(25, 80)},
        {"tall and narrow", {0, 40, 24, 42}, 11, 1, "", single_line_box(25, 3)},
    };
    for (const auto& c : cases) {
        rig r;
        fill_pattern(r.screen);
        const snapshot before = r.snapshot();
        call_log log(r);
        xbxx(r, c.box, 0x4E, 0, num(0), c.frame.empty() ? nil() : str(c.frame), num(10));
        EXPECT_EQ(log.text(),
                  'f' + repeat("pp", c.stretch_steps) + repeat("pppp(2)", c.rings) + "pppp" + frame_writes(c.box))
            << c.what;
        EXPECT_EQ(r.screen.mode_queries(), 1u) << c.what;
        EXPECT_EQ(changed_cells(before, r.page()), cells_in({c.box})) << c.what;
        const int cells = (c.box.bottom - c.box.top + 1) * (c.box.right - c.box.left + 1);
        const std::string attrs = attrs_of(r.page(), c.box);
        EXPECT_EQ(static_cast<int>(std::count(attrs.begin(), attrs.end(), 'E')), cells) << c.what;
        if (!c.picture.empty()) {
            EXPECT_EQ(text_of(r.page(), c.box), c.picture) << c.what;
        }
    }
}

// The painted part of the page (attribute 1Fh) at every pause, as the smallest area holding it
// and the number of cells in it.
struct painted_at_pause : pc::observer {
    struct seen {
        area bounds;
        int cells;
    };
    std::vector<seen> pauses;
    void on_pause(const pc::adapter& a, std::uint32_t) override {
        seen s{{25, 80, -1, -1}, 0};
        for (int k = 0; k < 2000; ++k) {
            if (a.active_page()[static_cast<std::size_t>(2 * k + 1)] != 0x1F) continue;
            ++s.cells;
            s.bounds = {std::min(s.bounds.top, k / 80), std::min(s.bounds.left, k % 80),
                        std::max(s.bounds.bottom, k / 80), std::max(s.bounds.right, k % 80)};
        }
        pauses.push_back(s);
    }
};

TEST(Xbxx, EveryBoxSizeGrowsInConcentricRingsWithTheCountedPauses) {
    for (int height = 1; height <= 25; ++height)
        for (int width = 1; width <= 80; ++width)
            for (const bool far_corner : {false, true}) {
                const int top = far_corner ? 25 - height : 0, left = far_corner ? 80 - width : 0;
                const area box{top, left, top + height - 1, left + width - 1};
                const std::string what = std::to_string(height) + "x" + std::to_string(width) + " at " +
                                         std::to_string(top) + "," + std::to_string(left);
                rig r;
                painted_at_pause seen;
                r.screen.add_observer(&seen);
                xbxx(r, box, 0x1F, 0, num(0), str("ABCDEFGH*"), num(1));
                r.screen.remove_observer(&seen);

                const int v = (height - 1) / 2, h = (width - 1) / 2;
                const int rings = std::min(v, h) + (height % 2 == 0 || width % 2 == 0 ? 1 : 0);
                ASSERT_EQ(static_cast<int>(seen.pauses.size()), rings) << what;
                ASSERT_EQ(r.screen.mode_queries(), 1u) << what;
                // Each pause shows a solid rectangle inside the box, one ring out from the last.
                area last{};
                for (std::size_t k = 0; k < seen.pauses.size(); ++k) {
                    const area b = seen.pauses[k].bounds;
                    ASSERT_EQ(seen.pauses[k].cells, (b.bottom - b.top + 1) * (b.right - b.left + 1)) << what;
                    ASSERT_TRUE(inside(box, b.top, b.left) && inside(box, b.bottom, b.right)) << what;
                    if (k != 0) {
                        ASSERT_TRUE(inside(b, last.top, last.left) && inside(b, last.bottom, last.right)) << what;
                        ASSERT_LE(last.top - b.top + b.bottom - last.bottom, 2) << what;
                        ASSERT_LE(last.left - b.left + b.right - last.right, 2) << what;
                    }
                    last = b;
                }
                // Done: the whole box in the attribute, the fill inside the border, nothing else.
                for (int row = 0; row < 25; ++row)
                    for (int col = 0; col < 80; ++col) {
                        const bool in = inside(box, row, col);
                        const bool border = row == box.top || row == box.bottom || col == box.left || col == box.right;
                        ASSERT_EQ(attr_at(r.page(), row, col), in ? 0x1F : 0x07) << what << ": " << row << "," << col;
                        if (!in || !border) {
                            ASSERT_EQ(char_at(r.page(), row, col), in ? '*' : ' ') << what << ": " << row << "," << col;
                        }
                    }
            }
}

// At delay 0 with nobody told of pauses of no steps, the box is painted at once: it must leave
// the picture the rings leave, for every size, on a page whose characters show what is written.
TEST(Xbxx, UnwatchedBoxLeavesTheRingsPicture) {
    for (int height = 1; height <= 25; height += (height < 6 ? 1 : 5))
        for (int width = 1; width <= 80; width += (width < 6 ? 1 : 7))
            for (const char* frame : {"ABCDEFGH*", "ABCD", ""}) {
                const area box{25 - height, 80 - width, 24, 79};
                snapshot pages[2];
                for (const bool watched : {true, false}) {
                    rig r;
                    r.screen.keep_zero_pauses(watched);
                    fill_pattern(r.screen);
                    xbxx(r, box, 0x1F, 7, num(0x30), *frame ? str(frame) : nil(), num(0));
                    if (!watched) {
                        EXPECT_EQ(r.screen.pause_events(), 0u);
                    }
                    pages[watched ? 0 : 1] = r.snapshot();
                }
                EXPECT_EQ(changed_cells(pages[0], pages[1]), "") << height << "x" << width << " '" << frame << "'";
            }
}

// Unwatched at delay 0 the box is painted at once, as IMBOX restores at once: a host told of
// writes hears of the whole box in one notice (then the frame's runs), never of the rings.
TEST(Xbxx, UnwatchedBoxAtDelayZeroIsToldInOneNotice) {
    struct told_screen {
        scrfx_screen_ops ops;
        pc::adapter* a;
        std::vector<std::string> notices;
    };
    const area boxes[] = {{5, 10, 15, 50}, {0, 0, 24, 79}, {5, 10, 7, 12}, {3, 3, 3, 40}};
    for (const area& box : boxes) {
        rig r;
        told_screen ts{*r.screen.ops(), &r.screen, {}};
        ts.ops.ctx = &ts;
        ts.ops.flags = 0;  // pauses of no steps are not told: nobody watches them
        ts.ops.video_mode = [](void* ctx) {
            return static_cast<std::uint8_t>(static_cast<told_screen*>(ctx)->a->mode());
        };
        ts.ops.segment_page = [](void* ctx, std::uint16_t seg) { return static_cast<told_screen*>(ctx)->a->page(seg); };
        ts.ops.changed = [](void* ctx, std::uint16_t, const scrfx_rect* rc, unsigned parts) {
            static_cast<told_screen*>(ctx)->notices.push_back(std::to_string(rc->top) + ',' + std::to_string(rc->left) +
                                                              '-' + std::to_string(rc->bottom) + ',' +
                                                              std::to_string(rc->right) + '/' + std::to_string(parts));
        };
        ts.ops.paused = [](void* ctx, std::uint32_t steps) {
            static_cast<told_screen*>(ctx)->notices.push_back('(' + std::to_string(steps) + ')');
        };
        scrfx_bind(r.host.ops(), &ts.ops);
        xbxx(r, box, 0x1F, 0, num(0), nil(), num(0));
        scrfx_bind(r.host.ops(), r.screen.ops());
        const std::string whole = std::to_string(box.top) + ',' + std::to_string(box.left) + '-' +
                                  std::to_string(box.bottom) + ',' + std::to_string(box.right) + "/3";
        ASSERT_FALSE(ts.notices.empty());
        EXPECT_EQ(ts.notices.front(), whole) << whole;
        EXPECT_EQ(ts.notices.size(), 1 + frame_writes(box).size()) << whole;
    }
}

TEST(Xbxx, EachRingPaintsTopRowLeftColumnBottomRowRightColumnThenPauses) {
    rig r;
    call_log log(r);
    // Spaces over spaces: only the attribute changes show, one rectangle fill at a time.
    xbxx(r, {0, 0, 4, 4}, 0x1F, 0, num(0), str("         "), num(0));
    EXPECT_EQ(log.text(), "fpppp(0)pppp(0)pppp" + frame_writes({0, 0, 4, 4}));
    // clang-format off
    const std::vector<std::string> expected = {
        "2,2", "", "", "",                                                  // ring 1: the centre cell
        "1,1 1,2 1,3", "2,1 3,1", "3,2 3,3", "2,3",                         // ring 2
        "0,0 0,1 0,2 0,3 0,4", "1,0 2,0 3,0 4,0", "4,1 4,2 4,3 4,4", "1,4 2,4 3,4",  // the box
    };
    // clang-format on
    std::vector<std::string> paints = log.paints();
    ASSERT_EQ(paints.size(), expected.size() + 4);
    paints.resize(expected.size());  // the frame's spaces change nothing
    EXPECT_EQ(paints, expected);
}

TEST(Xbxx, StretchAlongTheCentreColumnPaintsTopBeforeBottom) {
    rig r;
    call_log log(r);
    xbxx(r, {5, 10, 15, 11}, 0x1F, 0, num(0), str("         "), num(0));
    const std::vector<std::string> paints = log.paints();
    ASSERT_GE(paints.size(), 10u);
    for (int step = 0; step < 5; ++step) {
        EXPECT_EQ(paints[static_cast<std::size_t>(2 * step)], std::to_string(9 - step) + ",10") << step;
        EXPECT_EQ(paints[static_cast<std::size_t>(2 * step + 1)], std::to_string(11 + step) + ",10") << step;
    }
}

TEST(Xbxx, DigitFrameGivesEveryPositionItsOwnRole) {
    rig r;
    xbxx(r, {2, 3, 5, 7}, 0x1F, 0, num(0), str("123456789"), num(0));
    EXPECT_EQ(text_of(r.page(), {2, 3, 5, 7}), "12223\n89994\n89994\n76665");
    // BXX draws both horizontal edges with the sixth and both vertical ones with the fourth.
    r.call("BXX", {num(12), num(3), num(15), num(7), num(0x1F), num(0), num(0), str("123456789")});
    EXPECT_EQ(text_of(r.page(), {12, 3, 15, 7}), "16663\n49994\n49994\n76665");
}

TEST(Xbxx, CoordinatesAreForcedOntoTheScreenInOrder) {
    const struct {
        const char* what;
        double top, left, bottom, right;
        area box;
    } cases[] = {
        {"top 30 becomes 0 before bottom 3 is compared", 30, 5, 3, 20, {0, 5, 3, 20}},
        {"left 80 becomes 0", 2, 80, 5, 10, {2, 0, 5, 10}},
        {"right before left becomes 79", 2, 70, 5, 60, {2, 70, 5, 79}},
        {"all -1: the whole screen", -1, -1, -1, -1, {0, 0, 24, 79}},
        {"reversed rows are not swapped", 20, 10, 5, 30, {20, 10, 24, 30}},
        {"bottom 25 and right 80", 3, 4, 25, 80, {3, 4, 24, 79}},
        {"top 25 with bottom 24", 25, 10, 24, 12, {0, 10, 24, 12}},
        {"65536 is 0", 65536, 65536 + 3, 65536 + 1, 65536 + 4, {0, 3, 1, 4}},
        {"already on the screen", 24, 79, 24, 79, {24, 79, 24, 79}},
    };
    for (const auto& c : cases) {
        rig r;
        const snapshot before = r.snapshot();
        r.call("XBXX",
               {num(c.top), num(c.left), num(c.bottom), num(c.right), num(0x5A), num(0), num(0), nil(), num(0)});
        EXPECT_EQ(changed_cells(before, r.page()), cells_in({c.box})) << c.what;
        EXPECT_EQ(attr_at(r.page(), c.box.bottom, c.box.right), 0x5A) << c.what;
        EXPECT_TRUE(r.screen.guards_intact()) << c.what;
    }

    rig r;  // no parameters at all: the single cell (0, 0) in attribute 0
    const rt::value v = r.call("XBXX", {});
    EXPECT_EQ(text_of(r.page(), {0, 0, 0, 1}), "┘ ");
    EXPECT_EQ(attrs_of(r.page(), {0, 0, 0, 1}), "00 07");
    EXPECT_EQ(*v.as_number(), 3.0);
}

TEST(Xbxx, EachPauseCountsCeilOfDelayOverFiveSteps) {
    const struct {
        rt::value delay;
        std::uint32_t steps;
    } cases[] = {
        {num(0), 0},    {num(1), 1},  {num(5), 1},         {num(6), 2},         {num(10), 2},
        {num(11), 3},   {num(-3), 0}, {num(-32768), 0},    {num(32767), 6554},  {num(5.9), 1},
        {str("10"), 0}, {nil(), 0},   {by_ref(num(6)), 2}, {num(65536 + 6), 2},
    };
    for (const auto& c : cases) {
        rig r;
        call_log log(r);
        xbxx(r, {5, 10, 7, 12}, 0x1F, 0, num(0), nil(), c.delay);  // one ring, so one pause
        EXPECT_EQ(log.text(), "fpppp(" + std::to_string(c.steps) + ")pppp" + frame_writes({5, 10, 7, 12})) << c.steps;
    }
}

TEST(Xbxx, FrameStringsLongShortAndMissing) {
    const std::string big(32768, 'x');
    const std::string bigger(70000, 'x');
    const std::string longest = "ABCDEFGHI" + std::string(32767 - 9, 'x');
    const struct {
        const char* what;
        rt::value frame;
        std::string picture;  // '?' where the letter that was there stays
    } cases[] = {
        {"missing", nil(), "┌───┐\n│   │\n└───┘"},
        {"empty", str(""), "┌───┐\n│   │\n└───┘"},
        {"not a string", num(42), "┌───┐\n│   │\n└───┘"},
        {"32768 characters", str(big), "┌───┐\n│   │\n└───┘"},
        {"70000 characters", str(bigger), "┌───┐\n│   │\n└───┘"},
        {"32767 characters", str(longest), "ABBBC\nHIIID\nGFFFE"},
        {"nine characters", str("ABCDEFGHI"), "ABBBC\nHIIID\nGFFFE"},
        {"fill of 128 and above", str("ABCDEFGH\xB1"), "ABBBC\nH▒▒▒D\nGFFFE"},
        {"eight characters: the inside keeps its letters", str("ABCDEFGH"), "ABBBC\nH???D\nGFFFE"},
        {"two characters: default for the rest", str("AB"), "ABBB┐\n│???│\n└───┘"},
        {"by reference", by_ref(str("ABCDEFGHI")), "ABBBC\nHIIID\nGFFFE"},
    };
    for (const auto& c : cases) {
        rig r;
        fill_pattern(r.screen);
        const snapshot before = r.snapshot();
        xbxx(r, {2, 2, 4, 6}, 0x3B, 0, num(0), c.frame, num(0));
        std::string expected = c.picture;
        const std::string kept = text_of(before, {3, 3, 3, 5});
        if (const auto q = expected.find("???"); q != std::string::npos) expected.replace(q, 3, kept);
        EXPECT_EQ(text_of(r.page(), {2, 2, 4, 6}), expected) << c.what;
        EXPECT_EQ(attrs_of(r.page(), {2, 2, 4, 6}), "3B 3B 3B 3B 3B\n3B 3B 3B 3B 3B\n3B 3B 3B 3B 3B") << c.what;
    }
}

TEST(Xbxx, ShadowFallsTowardsTheKeypadCornerAndIsCutAtThePage) {
    const struct {
        const char* what;
        area box;
        double position;
        rt::value attr;
        std::vector<area> shadow;
        std::string shadow_attr;
    } cases[] = {
        {"1", {5, 10, 8, 14}, 1, num(8), {{6, 9, 9, 9}, {9, 10, 9, 13}}, "08"},
        {"3", {5, 10, 8, 14}, 3, num(8), {{6, 15, 9, 15}, {9, 11, 9, 15}}, "08"},
        {"7", {5, 10, 8, 14}, 7, num(8), {{4, 9, 4, 13}, {5, 9, 7, 9}}, "08"},
        {"9", {5, 10, 8, 14}, 9, num(8), {{4, 11, 4, 15}, {5, 15, 7, 15}}, "08"},
        {"attribute -1 is 7", {5, 10, 8, 14}, 3, num(-1), {{6, 15, 9, 15}, {9, 11, 9, 15}}, "07"},
        {"attribute missing is 0", {5, 10, 8, 14}, 3, nil(), {{6, 15, 9, 15}, {9, 11, 9, 15}}, "00"},
        {"attribute low byte", {5, 10, 8, 14}, 3, num(0x1A4), {{6, 15, 9, 15}, {9, 11, 9, 15}}, "A4"},
        {"7 at the top-left corner", {0, 0, 3, 5}, 7, num(8), {}, ""},
        {"3 at the bottom-right corner", {22, 75, 24, 79}, 3, num(8), {}, ""},
        {"1 on column 0", {5, 0, 8, 4}, 1, num(8), {{9, 0, 9, 3}}, "08"},
        {"3 on the whole screen", {0, 0, 24, 79}, 3, num(8), {}, ""},
    };
    for (const auto& c : cases) {
        rig r;
        fill_pattern(r.screen);
        const snapshot before = r.snapshot();
        xbxx(r, c.box, 0x1F, c.position, c.attr, nil(), num(0));
        std::vector<area> box_and_shadow{c.box};
        box_and_shadow.insert(box_and_shadow.end(), c.shadow.begin(), c.shadow.end());
        EXPECT_EQ(changed_cells(before, r.page()), cells_in(box_and_shadow)) << c.what;
        for (const area& s : c.shadow) {
            EXPECT_EQ(text_of(r.page(), s), text_of(before, s)) << c.what;
            const std::string attrs = attrs_of(r.page(), s);
            for (std::size_t k = 0; k < attrs.size(); k += 3) EXPECT_EQ(attrs.substr(k, 2), c.shadow_attr) << c.what;
        }
        EXPECT_TRUE(r.screen.guards_intact()) << c.what;
    }
    // The mode is asked once, whatever the shadow.
    for (double position : {1.0, 3.0, 7.0, 9.0, 0.0, 5.0, 2.0, -7.0}) {
        rig r;
        xbxx(r, {0, 0, 0, 0}, 0x1F, position, num(8), nil(), num(0));
        EXPECT_EQ(r.screen.mode_queries(), 1u) << position;
    }
}

TEST(Xbxx, MonochromeModeDrawsIntoB000) {
    rig r;
    r.screen.set_mode(7);
    const rt::value v = xbxx(r, {1, 1, 3, 5}, 0x70, 3, num(-1), nil(), num(3));
    EXPECT_EQ(*v.as_number(), 7.0);
    EXPECT_EQ(text_of(page_view(r.screen.page(0xB000), 4000), {1, 1, 3, 5}), "┌───┐\n│   │\n└───┘");
    EXPECT_EQ(text_of(page_view(r.screen.page(0xB800), 4000), {1, 1, 3, 5}), "     \n     \n     ");
    EXPECT_EQ(attr_at(page_view(r.screen.page(0xB800), 4000), 2, 2), 0x07);
}

TEST(ExplodeBox, OffPageBoxesDrawNothingAndLongDelaysStillEnd) {
    rig r;
    const char frame[] = "ABCDEFGH*";
    const snapshot before = r.snapshot();
    explode_box(5, 10, 4, 10, 0x1F, 10, frame);    // reversed
    explode_box(20, 10, 25, 12, 0x1F, 10, frame);  // off the page
    explode_box(0, 70, 2, 80, 0x1F, 10, frame);
    EXPECT_EQ(changed_cells(before, r.page()), "");
    EXPECT_EQ(r.screen.pause_events(), 0u);

    // The 16-bit counter could never reach a delay past 65535; such a pause stops where XBXX's
    // longest one does.
    explode_box(5, 10, 7, 12, 0x1F, 1e9, frame);
    EXPECT_EQ(r.screen.pause_events(), 1u);
    EXPECT_EQ(r.screen.pause_steps(), 6554u);
    EXPECT_EQ(text_of(r.page(), {5, 10, 7, 12}), "***\n***\n***");

    explode_box(8, 10, 10, 12, 0x2E, 0, nullptr);  // no frame: attributes only
    EXPECT_EQ(text_of(r.page(), {8, 10, 10, 12}), "   \n   \n   ");
    EXPECT_EQ(attrs_of(r.page(), {8, 10, 8, 12}), "2E 2E 2E");
}

}  // namespace
}  // namespace scrfx::test
