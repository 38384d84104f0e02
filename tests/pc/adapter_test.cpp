#include <gtest/gtest.h>

#include <cstdint>

#include "pc/adapter.hpp"

namespace scrfx::test {
namespace {

TEST(Adapter, PagesAreSeparateAndGuarded) {
    pc::adapter a;
    const scrfx_screen_ops* ops = a.ops();
    std::uint8_t* colour = ops->segment_page(ops->ctx, SCRFX_COLOUR_SEGMENT);
    std::uint8_t* mono = ops->segment_page(ops->ctx, SCRFX_MONO_SEGMENT);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(mono, nullptr);
    colour[0] = 'A';
    colour[SCRFX_PAGE_BYTES - 1] = 0x1F;
    EXPECT_EQ(mono[0], 0x20);
    EXPECT_EQ(mono[SCRFX_PAGE_BYTES - 1], 0x07);
    EXPECT_TRUE(a.guards_intact());
    colour[SCRFX_PAGE_BYTES] = 0;  // one past the page lands in the guard
    EXPECT_FALSE(a.guards_intact());
    // Memory is the screen: nothing to be told about reads and writes, every pause wanted.
    EXPECT_EQ(ops->will_read, nullptr);
    EXPECT_EQ(ops->changed, nullptr);
    EXPECT_EQ(ops->flags & SCRFX_SCREEN_ZERO_PAUSES, SCRFX_SCREEN_ZERO_PAUSES);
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
