// The --frames record's one writer and one reader: what the recorder writes the reader gives
// back unchanged, and the recorder stops at the most records the reader takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <variant>

#include "frames_file.hpp"
#include "frames_recorder.hpp"
#include "pc/adapter.hpp"

namespace scrfx::cli {
namespace {

TEST(Frames, TheReaderGivesBackWhatTheRecorderWrote) {
    const std::string path = ::testing::TempDir() + "scrfx_frames_" + std::to_string(::getpid());
    pc::adapter screen;
    frames_recorder rec(path);
    ASSERT_FALSE(rec.start(screen));
    const std::uint32_t steps[] = {0, 1, 0x12345678, 0xFFFFFFFF};
    for (std::uint32_t s : steps) {
        screen.page(0xB800)[2 * (s & 0x7FF)] = static_cast<std::uint8_t>(s >> 24 | 1);
        rec.on_pause(screen, s);
    }
    ASSERT_FALSE(rec.finish(screen, term::run_end::completed));

    auto opened = frames_file::open(path);
    ASSERT_TRUE(std::holds_alternative<frames_file>(opened)) << std::get<std::string>(opened);
    frames_file& f = std::get<frames_file>(opened);
    EXPECT_EQ(f.count(), std::size(steps));
    pc::frame_record r{};
    pc::adapter replay;
    for (std::uint32_t s : steps) {
        SCOPED_TRACE(s);
        ASSERT_TRUE(f.next(r));
        EXPECT_EQ(pc::frame_steps(r), s);
        replay.page(0xB800)[2 * (s & 0x7FF)] = static_cast<std::uint8_t>(s >> 24 | 1);
        const auto page = pc::frame_page(r);
        const auto want = replay.active_page();
        EXPECT_TRUE(std::equal(page.begin(), page.end(), want.begin()));
    }
    EXPECT_FALSE(f.next(r));
    EXPECT_FALSE(f.error());
    // Again from a record of its own, as a second pass or a single frame reads it.
    ASSERT_FALSE(f.seek(3));
    ASSERT_TRUE(f.next(r));
    EXPECT_EQ(pc::frame_steps(r), 0xFFFFFFFFu);
    EXPECT_TRUE(f.seek(5)) << "past the end";
    std::filesystem::remove(path);
}

TEST(Frames, ARunThatPausesPastTheLimitKeepsTheFirstAndFails) {
    pc::adapter screen;
    frames_recorder rec("/dev/null");
    ASSERT_FALSE(rec.start(screen));
    for (std::uint64_t k = 0; k <= pc::max_frame_records; ++k) rec.on_pause(screen, 1);
    EXPECT_EQ(rec.frames(), pc::max_frame_records);
    const auto err = rec.finish(screen, term::run_end::completed);
    ASSERT_TRUE(err);
    EXPECT_EQ(*err,
              "cannot write frames to /dev/null: the run paused more than 65536 times, the most a "
              "recording holds; the first 65536 are kept");
}

}  // namespace
}  // namespace scrfx::cli
