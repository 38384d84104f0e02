#include <gtest/gtest.h>

#include <cstdint>

#include "pc/adapter.hpp"

namespace scrfx::test {
namespace {

TEST(Adapter, CellOperationsChangeOneOrBothBytesOnThePageOnly) {
    const struct {
        const char* what;
        std::uint16_t segment, offset;
        unsigned parts;
        std::uint16_t read_back;  // character low, attribute high, as the PC's word
    } cases[] = {
        {"both bytes", 0xB800, 0, SCRFX_CELL_BOTH, 0x1F41},
        {"character only", 0xB800, 162, SCRFX_CELL_CHAR, 0x0741},
        {"attribute only", 0xB800, 3998, SCRFX_CELL_ATTR, 0x1F20},
        {"monochrome page", 0xB000, 3998, SCRFX_CELL_BOTH, 0x1F41},
        {"neither byte", 0xB800, 10, 0, 0x0720},
        {"last byte of the page", 0xB800, 3999, SCRFX_CELL_BOTH, 0},
        {"past the page", 0xB800, 4000, SCRFX_CELL_BOTH, 0},
        {"wrapped offset", 0xB800, 0xFFFE, SCRFX_CELL_BOTH, 0},
        {"no such segment", 0xA000, 0, SCRFX_CELL_BOTH, 0},
    };
    for (const auto& c : cases) {
        pc::adapter a;
        const scrfx_screen_ops* ops = a.ops();
        ops->write_cell(ops->ctx, c.segment, c.offset, c.parts, 'A', 0x1F);
        EXPECT_EQ(ops->read_cell(ops->ctx, c.segment, c.offset), c.read_back) << c.what;
        EXPECT_TRUE(a.guards_intact()) << c.what;
        // Nothing but the addressed cell changed, on either page.
        int changed = 0;
        for (std::uint16_t segment : {std::uint16_t{0xB800}, std::uint16_t{0xB000}})
            for (std::uint16_t off = 0; off < 4000; off += 2)
                if (ops->read_cell(ops->ctx, segment, off) != 0x0720) ++changed;
        EXPECT_EQ(changed, c.read_back != 0 && c.read_back != 0x0720 ? 1 : 0) << c.what;
    }
}

TEST(Adapter, ModeQueriesAreCountedAndPickThePage) {
    pc::adapter a;
    const scrfx_screen_ops* ops = a.ops();
    EXPECT_EQ(ops->video_mode(ops->ctx), 3);
    a.set_mode(0x107);  // the BIOS reports a byte
    EXPECT_EQ(ops->video_mode(ops->ctx), 7);
    EXPECT_EQ(a.active_segment(), 0xB000);
    a.set_mode(0x87);
    EXPECT_EQ(a.active_segment(), 0xB800);
    EXPECT_EQ(a.mode_queries(), 2u);
    EXPECT_EQ(ops->segment_page(ops->ctx, 0xB000), a.page(0xB000));
    EXPECT_EQ(ops->segment_page(ops->ctx, 0xB100), nullptr);
}

}  // namespace
}  // namespace scrfx::test
