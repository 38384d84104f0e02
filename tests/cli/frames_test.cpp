// The --frames record's one writer and one reader: what the recorder writes the reader gives
// back unchanged, and the recorder stops at the most records the reader takes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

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

    // A walk over a span, one stopped by its callback, and one over every record.
    std::vector<std::uint64_t> seen;
    std::vector<std::uint32_t> seen_steps;
    const auto walk = [&](std::uint64_t n, const pc::frame_record& record) {
        seen.push_back(n);
        seen_steps.push_back(pc::frame_steps(record));
        return n != 2;
    };
    EXPECT_FALSE(f.for_each(1, 3, walk));
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(seen_steps, (std::vector<std::uint32_t>{1, 0x12345678}));
    seen.clear();
    EXPECT_FALSE(f.for_each(0, 4, walk));
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{0, 1, 2})) << "the callback stops it";
    seen.clear();
    EXPECT_FALSE(f.for_each([&](std::uint64_t n, const pc::frame_record&) { return seen.push_back(n), true; }));
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{0, 1, 2, 3}));
    EXPECT_TRUE(f.for_each(5, 6, walk)) << "past the end";

    // Grown since it was checked: a span still reads, a walk to the end refuses it.
    {
        std::FILE* out = std::fopen(path.c_str(), "ab");
        ASSERT_TRUE(out);
        std::fputc(0, out);
        std::fclose(out);
    }
    EXPECT_FALSE(f.for_each(0, f.count(), [](std::uint64_t, const pc::frame_record&) { return true; }));
    const auto grown = f.for_each([](std::uint64_t, const pc::frame_record&) { return true; });
    ASSERT_TRUE(grown);
    EXPECT_NE(grown->find("it changed while read"), std::string::npos) << *grown;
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
