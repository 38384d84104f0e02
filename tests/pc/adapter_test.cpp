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
    // Memory is the screen: nothing to be told about reads and writes.
    EXPECT_EQ(ops->will_read, nullptr);
    EXPECT_EQ(ops->changed, nullptr);
}

// Pauses of no steps are asked for while an observer wants them or a harness keeps them.
TEST(Adapter, ZeroStepPausesAreWantedOnlyWhileSomeoneWantsThem) {
    struct watcher : pc::observer {
        bool wants;
        explicit watcher(bool w) : wants(w) {}
        void on_pause(const pc::adapter&, std::uint32_t) override {}
        bool wants_zero_pauses() const noexcept override { return wants; }
    } recorder{true}, viewer{false};
    pc::adapter a;
    const auto told = [&] { return (a.ops()->flags & SCRFX_SCREEN_ZERO_PAUSES) != 0; };
    EXPECT_FALSE(told()) << "nobody watches";
    a.add_observer(&viewer);
    EXPECT_FALSE(told()) << "a viewer that skips them";
    a.add_observer(&recorder);
    EXPECT_TRUE(told()) << "a recorder";
    a.remove_observer(&recorder);
    EXPECT_FALSE(told()) << "the recorder gone";
    a.keep_zero_pauses(true);
    EXPECT_TRUE(told()) << "kept";
    a.remove_observer(&viewer);
    EXPECT_TRUE(told()) << "kept with no observer";
    a.keep_zero_pauses(false);
    EXPECT_FALSE(told());
    EXPECT_EQ(a.zero_pauses_told(), told());
}

// An observer added twice is still one observer: it sees each pause once, and one removal ends it.
TEST(Adapter, AnObserverAddedTwiceSeesEachPauseOnce) {
    struct counter : pc::observer {
        int pauses = 0;
        void on_pause(const pc::adapter&, std::uint32_t) override { ++pauses; }
    } seen;
    pc::adapter a;
    a.add_observer(&seen);
    a.add_observer(&seen);
    a.ops()->paused(a.ops()->ctx, 3);
    EXPECT_EQ(seen.pauses, 1);
    a.remove_observer(&seen);
    a.ops()->paused(a.ops()->ctx, 3);
    EXPECT_EQ(seen.pauses, 1);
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
