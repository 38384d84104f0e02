// A host that keeps its own cells: the library draws on a page of junk bytes, and the host copies
// to its screen only the bytes that changed names. Its screen must then equal the plain adapter's
// page at every pause and when the call returns: a byte written but not told would keep the old
// screen, a byte told but not written would bring junk along.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "host/binding.hpp"
#include "support/cell_sets.hpp"
#include "support/page_text.hpp"

namespace scrfx::test {
namespace {

using page_bytes = std::array<std::uint8_t, SCRFX_PAGE_BYTES>;

// Taken by value, so a stored page stays as it was while the library goes on drawing on the live
// one.
page_bytes copy_of(page_view p) {
    page_bytes s{};
    std::copy(p.begin(), p.end(), s.begin());
    return s;
}

// The pages at each pause of a call on the plain adapter, then the final page.
class pause_pages : public pc::observer {
public:
    void on_pause(const pc::adapter& a, std::uint32_t) override { pages.push_back(copy_of(a.active_page())); }
    std::vector<page_bytes> pages;
};

// Gives the expected pages: one for each pause told to the observer, then the page as it stands
// after the call. The result therefore holds at least one page, which the test relies on when it
// takes back().
std::vector<page_bytes> plain_run(const char* fn, const std::vector<rt::value>& args) {
    rig r;
    scribble(r.screen);
    pause_pages seen;
    // The observer must be in place before the call, as it is the only source of the pause pages.
    // It is a local of this function, so it is taken off again before it goes out of scope.
    r.screen.add_observer(&seen);
    r.call(fn, args);
    r.screen.remove_observer(&seen);
    seen.pages.push_back(r.snapshot());
    return seen.pages;
}

// Keeps two pages: junk_, which the library gets as its memory, and screen_, which stands for what
// the host shows. will_read copies from screen_ to junk_, changed copies the told bytes back, and
// each pause stores screen_, so the test never looks at junk_ itself.
class own_cells {
public:
    // fetches: will_read fills the page from the screen; zero_pauses: pauses of no steps are told.
    own_cells(bool fetches, bool zero_pauses) {
        // The screen starts as a copy of a scribbled page, as the plain run does, so cells that no
        // notice covers can be compared too.
        scribble(rig_.screen);
        screen_ = copy_of(rig_.page());
        junk_.fill(junk_byte);
        ops_ = *rig_.screen.ops();
        ops_.ctx = this;
        // Whatever segment is asked for, the library gets the same junk page; a notice that names
        // a wrong segment is caught by check.
        ops_.segment_page = [](void* c, std::uint16_t) { return of(c).junk_.data(); };
        // A fetched byte equals the screen's, so telling it without writing it would go unnoticed.
        // Without will_read the same mistake copies junk to the screen and shows.
        ops_.will_read = fetches ? &will_read : nullptr;
        ops_.changed = &changed;
        ops_.paused = [](void* c, std::uint32_t) { of(c).pages_.push_back(of(c).screen_); };
        ops_.flags = zero_pauses ? SCRFX_SCREEN_ZERO_PAUSES : 0u;
        host_ = detail::bound_host();
        // The library is handed the address of a member whose ctx points at this object, which is
        // why the class can be neither copied nor assigned.
        scrfx_bind(host_, &ops_);
    }
    // Binds the adapter's own operations again while ops_ and rig_ still exist, since members are
    // destroyed only after this body.
    ~own_cells() { scrfx_bind(host_, rig_.screen.ops()); }
    own_cells(const own_cells&) = delete;
    own_cells& operator=(const own_cells&) = delete;

    // pages_ is not emptied between calls, so an object serves for one call; the test makes a new
    // one each time.
    std::vector<page_bytes> run(const char* fn, const std::vector<rt::value>& args) {
        rig_.call(fn, args);
        pages_.push_back(screen_);
        return pages_;
    }
    const std::string& problems() const { return problems_; }

private:
    static constexpr std::uint8_t junk_byte = 0x99;  // drawn by no case below
    static own_cells& of(void* c) { return *static_cast<own_cells*>(c); }

    // Both ends of a rectangle are inclusive, so a right edge equal to the number of columns is
    // already outside. A problem is only noted here; the test reports it with the name of the
    // case.
    void check(std::uint16_t segment, const scrfx_rect* r) {
        if (segment != SCRFX_COLOUR_SEGMENT || r->top > r->bottom || r->bottom >= SCRFX_PAGE_ROWS ||
            r->left > r->right || r->right >= SCRFX_PAGE_COLS)
            problems_ += "bad rectangle ";
    }

    static void will_read(void* c, std::uint16_t segment, const scrfx_rect* r) {
        own_cells& self = of(c);
        self.check(segment, r);
        for (int row = r->top; row <= r->bottom; ++row)
            for (int col = r->left; col <= r->right; ++col)
                for (int b = 0; b < 2; ++b) {
                    // With rows of 160 bytes, the attribute (b = 1) of cell (1, 45) is at 160 + 90
                    // + 1 = 251.
                    const std::size_t at = static_cast<std::size_t>(row * SCRFX_ROW_BYTES + col * 2 + b);
                    self.junk_[at] = self.screen_[at];
                }
    }

    static void changed(void* c, std::uint16_t segment, const scrfx_rect* r, unsigned parts) {
        own_cells& self = of(c);
        self.check(segment, r);
        // A notice must name at least one of the two bytes of a cell and no other bit.
        if (parts == 0 || (parts & ~SCRFX_CELL_BOTH) != 0) self.problems_ += "bad parts ";
        for (int row = r->top; row <= r->bottom; ++row)
            for (int col = r->left; col <= r->right; ++col) {
                const std::size_t at = static_cast<std::size_t>(row * SCRFX_ROW_BYTES + col * 2);
                // The two bytes are copied independently: after an attribute-only ATT the
                // character byte in junk_ may still be junk, and must not reach the screen.
                if (parts & SCRFX_CELL_CHAR) self.screen_[at] = self.junk_[at];
                if (parts & SCRFX_CELL_ATTR) self.screen_[at + 1] = self.junk_[at + 1];
            }
    }

    rig rig_;
    const scrfx_host_ops* host_;
    scrfx_screen_ops ops_{};
    page_bytes junk_{}, screen_{};
    std::vector<page_bytes> pages_;
    std::string problems_;
};

TEST(OwnCells, TheBytesToldAreExactlyTheBytesWritten) {
    const std::string frame = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA ";
    // Eight characters, so there is no ninth for the fill: XBXX changes only the attributes inside
    // the box, and a notice that also named the characters there would be wrong.
    const std::string no_fill = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";
    std::string saved;
    // 2000 cells of character and attribute make a full page of 4000 bytes, enough for the largest
    // IMBOX case.
    for (int k = 0; k < 2000; ++k) saved += std::string{static_cast<char>('A' + k % 26), '\x1E'};
    // The IMBOX string cut to 1001 bytes covers six whole rows (960 bytes) and 20 cells (40
    // bytes), then ends on a character without its attribute.
    const struct {
        const char* what;
        const char* fn;
        std::vector<rt::value> args;
    } cases[] = {
        {"ATT attribute only", "ATT", {num(2), num(3), num(9), num(70), num(0x4E)}},
        {"ATT whole page", "ATT", {num(0), num(0), num(24), num(79), num(0x17)}},
        {"ATT fill", "ATT", {num(2), num(3), num(9), num(70), num(0x4E), str("\xB1")}},
        {"ATT off the page", "ATT", {num(20), num(70), num(400), num(900), num(0x4E)}},
        {"PRNT running on to the next row", "PRNT", {num(3), num(75), str("wrapping text"), num(0x1F)}},
        {"PRNT off the page", "PRNT", {num(24), num(75), str("cut at the page's end"), num(0x1F)}},
        {"BXX, shadow 3", "BXX", {num(4), num(10), num(12), num(40), num(0x1F), num(3), num(8), str(frame)}},
        {"BXX, shadow 7 at the corner", "BXX", {num(0), num(0), num(24), num(79), num(0x1F), num(7), num(-1)}},
        {"BXX, shadow 1", "BXX", {num(5), num(5), num(7), num(60), num(0x2A), num(1), num(8), str(frame)}},
        {"BXX, shadow 9", "BXX", {num(5), num(5), num(7), num(60), num(0x2A), num(9), num(8), str(frame)}},
        {"BXX 3x3", "BXX", {num(5), num(5), num(7), num(7), num(0x2A), num(0), num(8), str(frame)}},
        {"BXX 2x2", "BXX", {num(5), num(5), num(6), num(6), num(0x2A), num(3), num(8), str(frame)}},
        {"BXX one row", "BXX", {num(5), num(5), num(5), num(60), num(0x2A), num(3), num(8), str(frame)}},
        {"BXX one column", "BXX", {num(5), num(5), num(20), num(5), num(0x2A), num(3), num(8), str(frame)}},
        {"BXX past the bottom right",
         "BXX",
         {num(20), num(70), num(40), num(200), num(0x2A), num(3), num(8), str(frame)}},
        {"BXX to -1", "BXX", {num(3), num(4), num(-1), num(-1), num(0x2A), num(1), num(8), str(frame)}},
        {"XBXX with delay",
         "XBXX",
         {num(5), num(10), num(15), num(50), num(0x1F), num(3), num(8), str(frame), num(20)}},
        {"XBXX without a fill",
         "XBXX",
         {num(5), num(10), num(12), num(30), num(0x3F), num(9), num(-1), str(no_fill), num(0)}},
        {"XBXX off the page",
         "XBXX",
         {num(-1), num(-1), num(900), num(900), num(0x3F), num(0), num(-1), nil(), num(5)}},
        {"IMBOX part", "IMBOX", {num(6), num(20), num(10), num(40), str(saved), num(2)}},
        {"IMBOX whole page", "IMBOX", {num(0), num(0), num(24), num(79), str(saved), num(0)}},
        {"IMBOX whole rows, the string cut short",
         "IMBOX",
         {num(2), num(0), num(20), num(79), str(saved.substr(0, 1001)), num(0)}},
        {"IMBOX delay 1: columns without pauses", "IMBOX", {num(6), num(20), num(10), num(40), str(saved), num(1)}},
    };
    for (bool fetches : {true, false}) {
        for (const auto& c : cases) {
            const std::vector<page_bytes> want = plain_run(c.fn, c.args);
            for (bool zero_pauses : {true, false}) {
                own_cells host(fetches, zero_pauses);
                const std::vector<page_bytes> got = host.run(c.fn, c.args);
                const std::string what = std::string(c.what) + (fetches ? ", fetching" : ", not fetching") +
                                         (zero_pauses ? "" : ", pauses of no steps untold");
                EXPECT_EQ(host.problems(), "") << what;
                // Untold pauses of no steps let an animation at delay 0 draw at once: then only
                // the end is the same.
                if (!zero_pauses) {
                    EXPECT_EQ(changed_cells(want.back(), got.back()), "") << what;
                    continue;
                }
                // The loop below indexes want by got's size, so a difference must end the test
                // here. It also shows a pause that was lost or told twice.
                ASSERT_EQ(got.size(), want.size()) << what;
                // The last page is the one after the call; those before it are the pauses in
                // order.
                for (std::size_t k = 0; k < got.size(); ++k)
                    EXPECT_EQ(changed_cells(want[k], got[k]), "") << what << ", page " << k << " of " << got.size();
            }
        }
    }
}

}  // namespace
}  // namespace scrfx::test
