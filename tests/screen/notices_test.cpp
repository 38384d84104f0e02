// The notices a host relies on when its screen is not the page: every byte the library writes
// lies in a rectangle it told through changed, with that byte among the parts named, before the
// next pause and before returning; and every cell it reads back to keep a byte lies in a
// rectangle it gave to will_read first. A host that copies cells into the page only on will_read
// (or never) and out of it only the parts named on changed must then see, at every pause and at
// the end, exactly the screen a plain-memory page shows, in either video segment.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/page_text.hpp"

namespace scrfx::test {
namespace {

using page_bytes_t = std::array<std::uint8_t, SCRFX_PAGE_BYTES>;

// Bytes the starting screen never holds: a byte kept from a page cell the host was never asked
// to fill shows up as one of these.
constexpr std::uint8_t poison_char = 0x01;
constexpr std::uint8_t poison_attr = 0xFF;

// Builds the screen both kinds of host start from. It depends on nothing but the segment, so a
// plain run and a remote run begin with equal bytes and any later difference comes from the
// drawing.
page_bytes_t starting_screen(std::uint16_t segment) {
    page_bytes_t p{};
    for (int cell = 0; cell < SCRFX_PAGE_BYTES / 2; ++cell) {
        // Letters run from 'A' to 'Z' and shift with the segment number, so the character byte is
        // never poison_char.
        p[static_cast<std::size_t>(cell * 2)] = static_cast<std::uint8_t>('A' + (cell + segment) % 26);
        // Attributes stay within 0x10 to 0x6F, so none equals poison_attr: cell 30 gets 0x10 + 210
        // % 96, which is 0x22. The step of 7 gives neighbouring cells different attributes, so a
        // cell copied to or from the wrong place tends to show.
        p[static_cast<std::size_t>(cell * 2 + 1)] = static_cast<std::uint8_t>(0x10 + (cell * 7) % 0x60);
    }
    return p;
}

// Turns a byte offset in one page into "row,column". With 160-byte rows, 328 gives 328 / 160 = 2
// and 328 % 160 / 2 = 4, so "2,4"; the attribute byte at 329 names the same cell because the
// halving rounds down.
std::string cell_name(int offset) {
    return std::to_string(offset / SCRFX_ROW_BYTES) + "," + std::to_string(offset % SCRFX_ROW_BYTES / 2);
}

// One video segment as the host keeps it.
struct segment_state {
    std::uint16_t segment;
    // In the direct form the library draws straight into this array, and page and known keep the
    // values the constructor gave them.
    page_bytes_t screen;  // what the host shows
    page_bytes_t page;    // what the library draws on
    // On a remote host a byte that differs from page is a library write not yet told. will_read
    // and changed bring the two back into step for the bytes they copy, and checkpoint looks for
    // what is left.
    page_bytes_t known;   // what the host believes the page holds, from what it was told
};

// A screen in one of two forms. direct: the page is the screen and nothing is told, as in the
// emulated adapter. remote: the page starts as poison; will_read, if fetching, copies the screen
// into it, changed copies the parts it names out to the screen.
class recording_screen {
public:
    // fetches matters for a remote host alone. A remote host that does not fetch leaves will_read
    // null, so the poison stays in the page and a kept byte has to be left out of the parts the
    // library names.
    recording_screen(std::uint8_t mode, bool remote, bool fetches = true) : mode_(mode), remote_(remote) {
        for (auto& s : segs_) {
            s.screen = starting_screen(s.segment);
            if (remote) {
                for (std::size_t k = 0; k < s.page.size(); k += 2) s.page[k] = poison_char, s.page[k + 1] = poison_attr;
            } else {
                s.page = s.screen;
            }
            // Starting equal to the page, poison included, means a cell the library never touches
            // is not taken for an untold write.
            s.known = s.page;
        }
        // The table's functions get this pointer back as their first argument and turn it into the
        // object through self, so the object has to stay at one address while the library is bound
        // to it.
        ops_.ctx = this;
        ops_.video_mode = [](void* c) { return self(c).mode_; };
        // An unknown segment is noted as a fault and answered with null. Otherwise the library
        // gets the separate page on a remote host, or the screen itself on a direct one.
        ops_.segment_page = [](void* c, std::uint16_t segment) -> std::uint8_t* {
            recording_screen& r = self(c);
            segment_state* s = r.find(segment);
            if (!s) {
                r.faults_.push_back("page asked for segment " + std::to_string(segment));
                return nullptr;
            }
            return r.remote_ ? s->page.data() : s->screen.data();
        };
        if (remote && fetches)
            ops_.will_read = [](void* c, std::uint16_t segment, const scrfx_rect* r) {
                self(c).will_read(segment, *r);
            };
        // A direct host leaves changed null as well, since its writes land on the screen without
        // any copying.
        if (remote)
            ops_.changed = [](void* c, std::uint16_t segment, const scrfx_rect* r, unsigned parts) {
                self(c).changed(segment, *r, parts);
            };
        // The step count is ignored; a pause matters here as a moment when the screen must be
        // right. Pauses are numbered from 1, because the shot about to be taken is not yet in
        // shots_.
        ops_.paused = [](void* c, std::uint32_t) {
            self(c).checkpoint("pause " + std::to_string(self(c).shots_.size() + 1));
        };
        ops_.flags = SCRFX_SCREEN_ZERO_PAUSES;
    }
    // A copied object would hold a table whose ctx still points at the original, so its notices
    // would change the wrong screen.
    recording_screen(const recording_screen&) = delete;
    recording_screen& operator=(const recording_screen&) = delete;

    const scrfx_screen_ops* ops() const { return &ops_; }
    // Call this once the library function has come back. It checks writes made since the last
    // pause and adds the final shot, so a run with two pauses ends with three shots.
    void returned() { checkpoint("return"); }

    // Both segments' screens at each pause and at the return.
    const std::vector<std::string>& shots() const { return shots_; }
    const std::vector<std::string>& faults() const { return faults_; }
    // Counts will_read and changed calls together, malformed ones included, because checked adds
    // to the count before it tests the rectangle.
    unsigned notices() const { return notices_; }

private:
    static recording_screen& self(void* ctx) { return *static_cast<recording_screen*>(ctx); }

    // The pointer leads into the fixed array segs_, so it stays valid for the object's life. An
    // unknown segment gives null, which callers have to test.
    segment_state* find(std::uint16_t segment) {
        for (auto& s : segs_)
            if (s.segment == segment) return &s;
        return nullptr;
    }

    // The rectangle's cells, or null after noting why it is not a rectangle on a page.
    segment_state* checked(const char* what, std::uint16_t segment, const scrfx_rect& r) {
        ++notices_;
        segment_state* s = find(segment);
        // Rows and columns are inclusive at both ends, so equal edges make a valid single row or
        // column, while a bottom equal to SCRFX_PAGE_ROWS is already off the page. Refusing such a
        // rectangle here keeps the copying loops inside the arrays.
        if (!s || r.top > r.bottom || r.left > r.right || r.bottom >= SCRFX_PAGE_ROWS || r.right >= SCRFX_PAGE_COLS) {
            faults_.push_back(std::string(what) + " told segment " + std::to_string(segment) + " rows " +
                              std::to_string(r.top) + "-" + std::to_string(r.bottom) + " columns " +
                              std::to_string(r.left) + "-" + std::to_string(r.right));
            return nullptr;
        }
        return s;
    }

    // Hands each cell's character offset to the callback, row by row; the attribute is the byte
    // after it. The rectangle 5,10-9,30 gives 5 rows of 21 columns, 105 calls.
    template <class Each>
    static void for_cells(const scrfx_rect& r, Each each) {
        for (int row = r.top; row <= r.bottom; ++row)
            for (int col = r.left; col <= r.right; ++col)
                each(static_cast<std::size_t>(row * SCRFX_ROW_BYTES + col * 2));
    }

    void will_read(std::uint16_t segment, const scrfx_rect& r) {
        segment_state* s = checked("will_read", segment, r);
        if (!s) return;
        for_cells(r, [&](std::size_t k) {
            // The copy below would wipe out a write the library has not told, and checkpoint could
            // then no longer find it, so it has to be noted first.
            if (s->page[k] != s->known[k] || s->page[k + 1] != s->known[k + 1])
                faults_.push_back("cell " + cell_name(static_cast<int>(k)) + " written untold before a will_read");
            // Setting page and known together records the fetched byte as agreed, so fetching a
            // cell does not later look like a library write.
            s->page[k] = s->known[k] = s->screen[k];
            s->page[k + 1] = s->known[k + 1] = s->screen[k + 1];
        });
    }

    void changed(std::uint16_t segment, const scrfx_rect& r, unsigned parts) {
        segment_state* s = checked("changed", segment, r);
        if (!s) return;
        // Noted as a fault, but the copying goes on with whatever known bits are set; with parts 0
        // nothing is copied.
        if (parts == 0 || (parts & ~SCRFX_CELL_BOTH) != 0)
            faults_.push_back("changed told parts " + std::to_string(parts));
        for_cells(r, [&](std::size_t k) {
            // Each half is copied only if named. A character written but not named still differs
            // from known and is reported at the next checkpoint. A poisoned character that is
            // named reaches the screen, where it shows up as a difference between shots and not as
            // a fault.
            if (parts & SCRFX_CELL_CHAR) s->screen[k] = s->known[k] = s->page[k];
            if (parts & SCRFX_CELL_ATTR) s->screen[k + 1] = s->known[k + 1] = s->page[k + 1];
        });
    }

    // Runs at each pause and at the return. On a remote host it gathers the untold cells of a
    // segment into one fault, then takes the shot from the screens, so an untold write is missing
    // from the shot as well as named in the faults.
    void checkpoint(const std::string& at) {
        std::string shot;
        for (auto& s : segs_) {
            if (remote_) {
                std::string untold;
                for (std::size_t k = 0; k < s.page.size(); k += 2)
                    if (s.page[k] != s.known[k] || s.page[k + 1] != s.known[k + 1])
                        untold.append(" ").append(cell_name(static_cast<int>(k)));
                if (!untold.empty()) faults_.push_back("written but not told before " + at + ":" + untold);
                s.known = s.page;  // reported once
            }
            // The segments are joined in the order of segs_, colour first and then mono.
            // differing_cells relies on that order to name the segment.
            shot.append(s.screen.begin(), s.screen.end());
        }
        shots_.push_back(shot);
    }

    std::uint8_t mode_;
    bool remote_;
    // The segment numbers have to be in place before the constructor body runs, since it fills
    // each screen from its segment.
    std::array<segment_state, 2> segs_{{{SCRFX_COLOUR_SEGMENT, {}, {}, {}}, {SCRFX_MONO_SEGMENT, {}, {}, {}}}};
    scrfx_screen_ops ops_{};
    std::vector<std::string> shots_;
    std::vector<std::string> faults_;
    unsigned notices_ = 0;
};

// Holds copies of the results, because the recording_screen they come from ends with draw.
struct drawn {
    std::vector<std::string> shots, faults;
    unsigned notices;
};

// Makes one call on a fresh rig and a fresh screen, so no case sees what an earlier one drew.
// returned comes after the call and before the results are copied, so that the last shot and its
// faults are among them.
drawn draw(const char* fn, const std::vector<rt::value>& args, std::uint8_t mode, bool remote, bool fetches = true) {
    rig r;
    recording_screen screen(mode, remote, fetches);
    scrfx_bind(r.host.ops(), screen.ops());
    r.call(fn, args);
    screen.returned();
    return {screen.shots(), screen.faults(), screen.notices()};
}

// Where two shots of both segments differ, as "colour 3,4 mono 0,0" for a failure message.
std::string differing_cells(const std::string& a, const std::string& b) {
    // An empty result means the shots agree, which is what the tests compare against. Both shots
    // have the same length when they come from checkpoint; the loop stops at the shorter one in
    // any case.
    std::string out;
    for (std::size_t k = 0; k < a.size() && k < b.size(); k += 2)
        if (a[k] != b[k] || a[k + 1] != b[k + 1]) {
            // Keeps a failure over a large area readable by cutting the list once it has passed
            // 200 characters.
            if (out.size() > 200) return out + " ...";
            // Brings an offset in the second page back to the start of its own page. With
            // 4000-byte pages, k = 4328 becomes 328 and is named "mono 2,4".
            const int within = static_cast<int>(k % SCRFX_PAGE_BYTES);
            out += std::string(k < SCRFX_PAGE_BYTES ? " colour " : " mono ") + cell_name(within);
        }
    return out;
}

struct notice_case {
    const char* what;
    const char* fn;
    std::vector<rt::value> args;
};

// The length is given because the ninth byte is a NUL: built from the literal alone, the string
// would end after the eight frame characters and lose the fill byte.
std::string frame_without_fill() { return std::string("+-+|+-+|\0", 9); }

std::vector<notice_case> drawing_cases() {
    // Box arguments go top, left, bottom, right, both ends included. The saved strings for IMBOX
    // are sized to match, two bytes a cell: rows 3 to 6 and columns 10 to 20 make 4 * 11 * 2 = 88
    // bytes. The short string is there on purpose, to cover cells with no saved bytes.
    std::vector<notice_case> cases = {
        {"ATT, attribute only", "ATT", {num(2), num(3), num(5), num(20), num(0x1F)}},
        {"ATT with a fill", "ATT", {num(2), num(3), num(5), num(20), num(0x1F), str("#")}},
        {"ATT over the whole page", "ATT", {num(0), num(0), num(24), num(79), num(0x4E)}},
        {"ATT full-width rows", "ATT", {num(10), num(0), num(12), num(79), num(0x4E)}},
        {"ATT past the page's corner", "ATT", {num(20), num(70), num(40), num(200), num(0x2A)}},
        {"ATT from -1", "ATT", {num(-1), num(-1), num(3), num(3), num(0x2A)}},
        {"ATT reversed", "ATT", {num(5), num(5), num(2), num(9), num(0x2A)}},
        {"PRNT", "PRNT", {num(3), num(10), str("Hello"), num(0x1E)}},
        {"PRNT running on to the next row", "PRNT", {num(3), num(75), str("0123456789"), num(0x1E)}},
        {"PRNT off the page's end", "PRNT", {num(24), num(75), str("0123456789"), num(0x1E)}},
        {"PRNT with no attribute", "PRNT", {num(1), num(1), str("abc")}},
        {"PRNT of nothing", "PRNT", {num(1), num(1), str(""), num(7)}},
        {"BXX without a frame", "BXX", {num(5), num(10), num(9), num(30), num(0x1F)}},
        {"BXX one row", "BXX", {num(5), num(10), num(5), num(30), num(0x1F), num(3), num(8), str("123456789")}},
        {"BXX one column", "BXX", {num(5), num(10), num(9), num(10), num(0x1F), num(3), num(8), str("123456789")}},
        {"BXX two by two", "BXX", {num(5), num(10), num(6), num(11), num(0x1F), num(9), num(8), str("123456789")}},
        {"BXX on the whole page", "BXX", {num(0), num(0), num(24), num(79), num(0x1F), num(3), num(-1)}},
        {"BXX at the page's edge, shadow off it",
         "BXX",
         {num(20), num(70), num(24), num(79), num(0x1F), num(3), num(8)}},
        {"BXX reversed", "BXX", {num(9), num(30), num(5), num(10), num(0x1F), num(3), num(8)}},
        {"XBXX", "XBXX", {num(4), num(10), num(12), num(40), num(0x1F), num(3), num(8), str("123456789"), num(10)}},
        {"XBXX with fill byte 0: rings recolour only",
         "XBXX",
         {num(4), num(10), num(12), num(40), num(0x1F), num(9), num(8), str(frame_without_fill()), num(10)}},
        {"XBXX forced onto the page",
         "XBXX",
         {num(-1), num(-1), num(300), num(300), num(0x1F), num(1), num(8), nil(), num(0)}},
        {"XBXX one cell",
         "XBXX",
         {num(6), num(6), num(6), num(6), num(0x1F), num(7), num(8), str("123456789"), num(5)}},
        {"IMBOX", "IMBOX", {num(3), num(10), num(6), num(20), str(std::string(4 * 11 * 2, 'x')), num(1)}},
        {"IMBOX with a short saved string", "IMBOX", {num(3), num(10), num(6), num(20), str("ab"), num(1)}},
        {"IMBOX past the page's corner",
         "IMBOX",
         {num(22), num(75), num(30), num(90), str(std::string(9 * 16 * 2, 'y')), num(0)}},
        {"IMBOX tall and narrow",
         "IMBOX",
         {num(0), num(40), num(24), num(41), str(std::string(25 * 2 * 2, 'z')), num(0)}},
    };
    for (int position : {1, 3, 7, 9})
        cases.push_back({"BXX with a shadow",
                         "BXX",
                         {num(5), num(10), num(9), num(30), num(0x1F), num(position), num(8), str("123456789")}});
    // The box touches row 0 and column 0, so a shadow to its left has no column on the page to
    // fall in.
    for (int position : {1, 7})
        cases.push_back({"BXX at the top left, shadow off the page",
                         "BXX",
                         {num(0), num(0), num(3), num(5), num(0x1F), num(position), num(8)}});
    return cases;
}

TEST(ScreenNotices, HostThatCopiesOnlyWhatItIsToldSeesThePlainMemoryScreen) {
    for (const auto& c : drawing_cases()) {
        // 3 and 7 are the BIOS colour and monochrome text modes. Shots hold both segments, so
        // drawing in the wrong one also shows as a difference.
        for (std::uint8_t mode : {std::uint8_t{3}, std::uint8_t{7}})
            for (bool fetches : {true, false}) {
                SCOPED_TRACE(std::string(c.fn) + ", " + c.what + ", mode " + std::to_string(mode) +
                             (fetches ? ", fetching" : ", not fetching"));
                // The plain run is the reference: its page is the screen, so its shots hold
                // whatever the library wrote, told or not.
                const drawn plain = draw(c.fn, c.args, mode, false);
                const drawn told = draw(c.fn, c.args, mode, true, fetches);
                for (const auto& f : told.faults) ADD_FAILURE() << f;
                // Shots are compared by index, so runs with different numbers of pauses cannot be
                // paired up. The loop moves on to the next run instead of reading past the shorter
                // list.
                if (told.shots.size() != plain.shots.size()) {
                    ADD_FAILURE() << told.shots.size() << " checkpoints, a plain page has " << plain.shots.size();
                    continue;
                }
                // The last shot is the one taken at the return, and those before it belong to the
                // pauses, so index 0 of several shots is pause 1.
                for (std::size_t k = 0; k < plain.shots.size(); ++k)
                    EXPECT_EQ(differing_cells(told.shots[k], plain.shots[k]), "")
                        << (k + 1 == plain.shots.size() ? "at the return" : "at pause " + std::to_string(k + 1));
            }
    }
}

// The check itself: a write or a read-back the host is not told of shows.
TEST(ScreenNotices, TheRemoteHostSeesWhatItIsNotTold) {
    // With 160-byte rows this is 328, the character byte; cell + 1 is the attribute.
    constexpr std::size_t cell = 2 * SCRFX_ROW_BYTES + 2 * 4;  // row 2, column 4
    const scrfx_rect r{2, 4, 2, 4};
    {
        // A cell written behind the host's back is named at the next checkpoint.
        recording_screen screen(3, true);
        const scrfx_screen_ops* ops = screen.ops();
        std::uint8_t* page = ops->segment_page(ops->ctx, SCRFX_COLOUR_SEGMENT);
        page[cell] = 'x';
        page[cell + 1] = 0x1F;
        screen.returned();
        // Both bytes of the cell were written, yet one fault is expected, since checkpoint
        // compares by cell and gathers a segment's cells into one message. The size is asserted
        // because the next line reads the first entry.
        ASSERT_EQ(screen.faults().size(), 1u);
        EXPECT_EQ(screen.faults()[0], "written but not told before return: 2,4");
    }
    {
        // An attribute written without will_read first keeps a poisoned character.
        recording_screen screen(3, true);
        const scrfx_screen_ops* ops = screen.ops();
        ops->segment_page(ops->ctx, SCRFX_COLOUR_SEGMENT)[cell + 1] = 0x1F;
        ops->changed(ops->ctx, SCRFX_COLOUR_SEGMENT, &r, SCRFX_CELL_BOTH);
        screen.returned();
        // No fault is raised, as changed named both bytes and so brought known into step with
        // page. The mistake shows in the shot alone, which is why the main test compares shots as
        // well as faults.
        EXPECT_TRUE(screen.faults().empty());
        EXPECT_EQ(static_cast<std::uint8_t>(screen.shots()[0][cell]), poison_char);
    }
    {
        // With will_read first the character is the screen's.
        recording_screen screen(3, true);
        const scrfx_screen_ops* ops = screen.ops();
        // Has to come before the attribute is written: the fetch copies both bytes from the
        // screen, and done afterwards it would overwrite the new attribute and raise a fault.
        ops->will_read(ops->ctx, SCRFX_COLOUR_SEGMENT, &r);
        ops->segment_page(ops->ctx, SCRFX_COLOUR_SEGMENT)[cell + 1] = 0x1F;
        ops->changed(ops->ctx, SCRFX_COLOUR_SEGMENT, &r, SCRFX_CELL_BOTH);
        screen.returned();
        EXPECT_TRUE(screen.faults().empty());
        EXPECT_EQ(static_cast<std::uint8_t>(screen.shots()[0][cell]), starting_screen(SCRFX_COLOUR_SEGMENT)[cell]);
    }
    {
        // Or, fetching nothing, with only the attribute named.
        recording_screen screen(3, true, false);
        const scrfx_screen_ops* ops = screen.ops();
        ops->segment_page(ops->ctx, SCRFX_COLOUR_SEGMENT)[cell + 1] = 0x1F;
        // The page still holds the poisoned character, but leaving it unnamed keeps it off the
        // screen. known holds the same poison, so the checkpoint finds nothing untold.
        ops->changed(ops->ctx, SCRFX_COLOUR_SEGMENT, &r, SCRFX_CELL_ATTR);
        screen.returned();
        EXPECT_TRUE(screen.faults().empty());
        EXPECT_EQ(static_cast<std::uint8_t>(screen.shots()[0][cell]), starting_screen(SCRFX_COLOUR_SEGMENT)[cell]);
        EXPECT_EQ(static_cast<std::uint8_t>(screen.shots()[0][cell + 1]), 0x1F);
    }
}

// The rectangles a call tells changed of, as "top,left-bottom,right" in order, on a host told of
// writes that is not told of pauses of no steps.
std::string told_rectangles(const char* fn, const std::vector<rt::value>& args) {
    rig r;
    struct teller {
        scrfx_screen_ops ops;
        const scrfx_screen_ops* inner;
        std::string told;
    } t{*r.screen.ops(), r.screen.ops(), {}};
    // The copied table would otherwise hand the rig screen's ctx to the functions set below, which
    // expect a teller. Those that forward pass inner->ctx in its place.
    t.ops.ctx = &t;
    t.ops.video_mode = [](void* c) {
        auto* self = static_cast<teller*>(c);
        return self->inner->video_mode(self->inner->ctx);
    };
    t.ops.segment_page = [](void* c, std::uint16_t segment) {
        auto* self = static_cast<teller*>(c);
        return self->inner->segment_page(self->inner->ctx, segment);
    };
    t.ops.changed = [](void* c, std::uint16_t, const scrfx_rect* rc, unsigned) {
        std::string& told = static_cast<teller*>(c)->told;
        if (!told.empty()) told += ' ';
        told += std::to_string(rc->top) + "," + std::to_string(rc->left) + "-" + std::to_string(rc->bottom) + "," +
                std::to_string(rc->right);
    };
    // With no pause function and no flags, pauses of no steps do not split the drawing, so what is
    // written around them can be told as one run.
    t.ops.paused = nullptr;
    t.ops.flags = 0;
    scrfx_bind(r.host.ops(), &t.ops);
    r.call(fn, args);
    // Puts the rig's own screen back while t still exists; t is declared after r and so is
    // destroyed first.
    scrfx_bind(r.host.ops(), r.screen.ops());
    return t.told;
}

// What is written with no pause between is told as whole runs: a host marks a rectangle at
// once, where it would take the cells one call at a time.
TEST(ScreenNotices, RunsAreToldWhole) {
    // Two bytes for each of 25 * 80 cells. Cut to 3999 bytes it holds 1999 whole cells and half of
    // another, hence the expected last rectangle 24,0-24,78.
    const std::string saved(4000, 'x');
    // Expected runs follow from the lengths. 400 characters from 3,40 fill 40 cells of row 3, then
    // 320 for rows 4 to 7, then 40 of row 8 up to column 39. From row -1, the first 80 of 100 fall
    // before the page and 20 remain, giving 0,0-0,19.
    const struct {
        const char* what;
        const char* fn;
        std::vector<rt::value> args;
        const char* told;
    } cases[] = {
        {"PRNT of a row", "PRNT", {num(3), num(0), str(std::string(80, 'a')), num(7)}, "3,0-3,79"},
        {"PRNT onto the next row", "PRNT", {num(3), num(75), str(std::string(10, 'a')), num(7)}, "3,75-3,79 4,0-4,4"},
        {"PRNT over whole rows", "PRNT", {num(3), num(40), str(std::string(200, 'a')), num(7)}, "3,40-3,79 4,0-5,79"},
        {"PRNT from mid-row to mid-row",
         "PRNT",
         {num(3), num(40), str(std::string(400, 'a')), num(7)},
         "3,40-3,79 4,0-7,79 8,0-8,39"},
        {"PRNT past the page's end", "PRNT", {num(24), num(75), str(std::string(10, 'a')), num(7)}, "24,75-24,79"},
        {"PRNT wrapping round to the page's start",
         "PRNT",
         {num(-1), num(0), str(std::string(100, 'a')), num(7)},
         "0,0-0,19"},
        {"PRNT of nothing", "PRNT", {num(3), num(0), str(""), num(7)}, ""},
        {"ATT", "ATT", {num(2), num(3), num(5), num(20), num(0x1F)}, "2,3-5,20"},
        {"BXX with a shadow",
         "BXX",
         {num(5), num(10), num(9), num(30), num(0x1F), num(3), num(8)},
         "5,10-9,30 6,31-10,31 10,11-10,31"},
        {"BXX one column", "BXX", {num(5), num(10), num(9), num(10), num(0x1F)}, "5,10-9,10"},
        {"BXX past the page's corner",
         "BXX",
         {num(20), num(70), num(30), num(90), num(0x1F), num(3), num(8)},
         "20,70-24,79"},
        {"XBXX at delay 0: the box, then its frame's rows and sides",
         "XBXX",
         {num(4), num(10), num(12), num(40), num(0x1F), num(0), num(0), nil(), num(0)},
         "4,10-12,40 4,10-4,40 12,10-12,40 5,10-11,10 5,40-11,40"},
        {"XBXX one row",
         "XBXX",
         {num(4), num(10), num(4), num(40), num(0x1F), num(0), num(0), nil(), num(0)},
         "4,10-4,40 4,10-4,40 4,10-4,40"},
        {"IMBOX of the page at delay 0", "IMBOX", {num(0), num(0), num(24), num(79), str(saved), num(0)}, "0,0-24,79"},
        {"IMBOX narrower than the page",
         "IMBOX",
         {num(5), num(10), num(14), num(49), str(saved), num(0)},
         "5,10-14,49"},
        {"IMBOX with the string ending in a row",
         "IMBOX",
         {num(0), num(0), num(24), num(79), str(saved.substr(0, 3999)), num(0)},
         "0,0-23,79 24,0-24,78"},
        {"IMBOX at delay 1: cells before a pause, columns without one",
         "IMBOX",
         {num(5), num(5), num(6), num(9), str(saved), num(1)},
         "5,5-5,5 5,6-5,6 5,7-5,7 5,8-5,8 5,9-5,9 6,5-6,5 6,6-6,6 6,7-6,7 6,8-6,8 6,9-6,9 5,5-6,5 5,9-6,9"},
    };
    // Compares the whole string, so a change in the order of the rectangles fails just as a split
    // or merged run does.
    for (const auto& c : cases) EXPECT_EQ(told_rectangles(c.fn, c.args), c.told) << c.what;
}

TEST(ScreenNotices, DataFunctionsTellNothingAndWriteNothing) {
    const std::vector<notice_case> cases = {
        {"TAKEOUT", "TAKEOUT", {str("ab,cd,ef"), str(","), num(2)}},
        {"TAKEOUT past the last field", "TAKEOUT", {str("ab"), str(","), num(9)}},
        {"BIGELEM", "BIGELEM", {rt::value::arr(rt::array{str("abc"), num(1), str("de")})}},
        {"BIGELEM of no array", "BIGELEM", {num(3)}},
    };
    for (const auto& c : cases) {
        for (std::uint8_t mode : {std::uint8_t{3}, std::uint8_t{7}}) {
            // Uses a remote host that fetches, so a needless read-back counts as a notice just as
            // a write does, and a write without a notice turns up in faults.
            const drawn told = draw(c.fn, c.args, mode, true);
            EXPECT_EQ(told.notices, 0u) << c.what;
            EXPECT_TRUE(told.faults.empty()) << c.what;
            // One shot means the function never paused, since the return adds the only one. It is
            // asserted because the next line reads shots[0].
            ASSERT_EQ(told.shots.size(), 1u) << c.what;
            EXPECT_EQ(differing_cells(told.shots[0], draw(c.fn, c.args, mode, false).shots[0]), "") << c.what;
        }
    }
}

}  // namespace
}  // namespace scrfx::test
