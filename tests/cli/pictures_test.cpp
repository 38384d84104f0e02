/*
 * Checks the pictures the command-line program makes, by running its command functions in-process
 * and reading back what they wrote. A fixture gives a test its own temporary directory. A script
 * goes through `run`, or a recording made with `frames_path` goes through `render`, and the PNG
 * and GIF that come out are decoded and compared with each other. The recording's step counts
 * serve as the independent clock against which GIF delays are measured. Other tests cover
 * failures, which must give the right status and message, and the agreement of the documents and
 * the demo GIF with the code.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <scrfx/scrfx.h>

#include "commands.hpp"
#include "pc/frames.hpp"
#include "picture/gif.hpp"
#include "picture/decode.hpp"

namespace scrfx::cli {
namespace {

namespace fs = std::filesystem;

// What a command returned together with what it wrote to standard error, so that a failed status
// can be reported with its message.
struct outcome {
    int status;
    std::string err;
};

// Runs script text as `scrfx run` does, without the live view and without printing the page.
outcome run(std::string_view source, options o) {
    // The options came by value, so these settings do not reach the caller's copy, whose paths the
    // tests go on using.
    o.command = "run";
    o.live = options::live_choice::off;
    o.quiet = true;
    ::testing::internal::CaptureStderr();
    // The command must finish before the captured text is fetched, since fetching it also ends the
    // capture.
    const int status = run_script(o, source, "test.prg");
    return {status, ::testing::internal::GetCapturedStderr()};
}

class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        // Per process: other builds' tests may run at the same time.
        dir_ = fs::path(::testing::TempDir()) /
               ("scrfx_pictures_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        // A directory left by an earlier process with the same id would add to what files()
        // counts.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    // Counts direct entries only, inputs and recordings included, so expected totals must allow
    // for the files a test makes itself.
    std::size_t files() const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++n;
        return n;
    }
    // Runs after a failed ASSERT too, so a test may return early without cleaning up.
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// Paced time of a --frames recording: the step counts of its pauses times the step length.
std::uint64_t paced_ns(const std::vector<std::uint8_t>& frames, std::uint64_t step_ns) {
    std::uint64_t steps = 0;
    // A record is a 32-bit little-endian step count followed by one page, and the loop hops from
    // count to count. The top byte is widened before its shift because shifting a large one by 24
    // would not fit an int. For example, bytes 1, 0, 0, 0 are one step, or 250,000 ns at a step
    // length of 250,000. Empty input gives 0.
    for (std::size_t at = 0; at + 4 <= frames.size(); at += 4 + SCRFX_PAGE_BYTES)
        steps += frames[at] | frames[at + 1] << 8 | frames[at + 2] << 16 | std::uint64_t{frames[at + 3]} << 24;
    return steps * step_ns;
}

// Two XBXX calls with a PRNT between them. The tests rely on this script pausing at least five
// times and for more than 100 ms in all, so a shorter animation here would break their
// preconditions.
constexpr const char* animated =
    "ATT(0, 0, 24, 79, 0x17, \"░\")\n"
    "XBXX(5, 10, 15, 60, 0x1F, 3, 0x08, \"\", 1000)\n"
    "PRNT(10, 20, \"done\", 0x4E)\n"
    "XBXX(2, 2, 6, 30, 0x2F, 0, 0, \"\", 600)\n";

TEST_F(Pictures, TheGifRunsAtTheLiveViewsPaceAndEndsOnThePng) {
    options o;
    o.png_path = path("final.png");
    o.gif_path = path("run.gif");
    o.frames_path = path("run.frames");
    const outcome r = run(animated, o);
    ASSERT_EQ(r.status, exit_ok) << r.err;
    const auto png = test::decode_png(test::read_bytes(o.png_path));
    ASSERT_EQ(png.width, 720u);
    const auto gif = test::decode_gif(test::read_bytes(o.gif_path));
    ASSERT_TRUE(gif.ok);
    // The step length has to match the one the run used, here the default because the test sets
    // none. Below, hundredths times 10 and nanoseconds divided by 1e6 are both milliseconds, so
    // the tolerance of 10 is one GIF delay unit.
    const std::uint64_t paced = paced_ns(test::read_bytes(o.frames_path), 250'000);
    ASSERT_GT(paced, 100'000'000u) << "the fixture should animate for a while";
    // Every delay but the hold's adds up to the paced time, and the hold is the default 2 s.
    EXPECT_NEAR(gif.total_delay_cs() * 10.0, static_cast<double>(paced) / 1e6 + 2000, 10);
    // 200 hundredths are the 2 s hold. The bound is not an equality because the last frame may
    // carry some animation time as well.
    EXPECT_GE(gif.frames.back().delay_cs, 200);
    // About one frame per 16 ms of animation, and never one shorter than two hundredths.
    EXPECT_GT(gif.frames.size(), paced / 40'000'000);
    // For one second of pauses the two bounds ask for more than 25 frames and at most 62 + 8 = 70.
    // The extra 8 leaves room for frames that do not come from the even pace.
    EXPECT_LE(gif.frames.size(), paced / 16'000'000 + 8);
    for (const auto& f : gif.frames) EXPECT_GE(f.delay_cs, 2);
    EXPECT_EQ(gif.frames.back().screen, png);
    EXPECT_EQ(files(), 3u) << "no temporary file is left";
}

TEST_F(Pictures, StepLengthAndHoldTimeTheGif) {
    options o;
    o.gif_path = path("slow.gif");
    o.frames_path = path("slow.frames");
    // Recorded step counts carry no time of their own, so the same 1,000,000 ns must be given to
    // paced_ns below. The half second of hold is the 500 ms added there.
    o.step_ns = 1'000'000;
    o.hold_seconds = 0.5;
    ASSERT_EQ(run(animated, o).status, exit_ok);
    const auto gif = test::decode_gif(test::read_bytes(o.gif_path));
    const std::uint64_t paced = paced_ns(test::read_bytes(o.frames_path), 1'000'000);
    EXPECT_NEAR(gif.total_delay_cs() * 10.0, static_cast<double>(paced) / 1e6 + 500, 10);
}

TEST_F(Pictures, TheLongestHoldIsHeldWhole) {
    // A day is 8 640 000 hundredths, many times what one frame's delay can say.
    options o;
    // A GIF frame stores its delay in 16 bits, at most 65,535 hundredths, so a day needs at least
    // 132 frames. The hold must therefore be spread over repeated frames.
    o.gif_path = path("day.gif");
    o.frames_path = path("day.frames");
    o.hold_seconds = 86400;
    const outcome r = run(animated, o);
    ASSERT_EQ(r.status, exit_ok) << r.err;
    const auto gif = test::decode_gif(test::read_bytes(o.gif_path));
    ASSERT_TRUE(gif.ok);
    const std::uint64_t paced = paced_ns(test::read_bytes(o.frames_path), 250'000);
    // Here the unit is hundredths: nanoseconds divided by 1e7, plus the day's 8,640,000, with one
    // hundredth of tolerance.
    EXPECT_NEAR(static_cast<double>(gif.total_delay_cs()), static_cast<double>(paced) / 1e7 + 8'640'000, 1);
    // With the hold spread over many frames, the last two both belong to it and must show the same
    // screen.
    EXPECT_EQ(gif.frames.back().screen, gif.frames[gif.frames.size() - 2].screen) << "the hold changes nothing";
}

TEST_F(Pictures, AScriptWithoutAnimationIsOneFrame) {
    options o;
    o.gif_path = path("still.gif");
    o.png_path = path("still.png");
    ASSERT_EQ(run("ATT(0, 0, 24, 79, 0x1F, \"x\")\nPRNT(3, 3, \"hello\", 0x4E)\n", o).status, exit_ok);
    const auto gif = test::decode_gif(test::read_bytes(o.gif_path));
    ASSERT_EQ(gif.frames.size(), 1u);
    // With no pauses to add, the only delay is the default hold of 2 s.
    EXPECT_EQ(gif.frames[0].delay_cs, 200);
    EXPECT_EQ(gif.frames[0].screen, test::decode_png(test::read_bytes(o.png_path)));
}

TEST_F(Pictures, ModeSevenIsMonochrome) {
    options o;
    o.png_path = path("mono.png");
    o.mode = 7;
    ASSERT_EQ(
        run("ATT(0, 0, 24, 79, 0x1F, \"M\")\nPRNT(1, 0, \"reverse\", 0x70)\nPRNT(2, 0, \"gone\", 0x00)\n", o).status,
        exit_ok);
    const auto png = test::decode_png(test::read_bytes(o.png_path));
    // 720 pixels are 80 columns of 9, and a text row is 16 pixels high. Pixel (26, 17) checked
    // below is thus the ninth pixel column of column 2 in row 1, the gap beside the letter, where
    // the background shows.
    ASSERT_EQ(png.width, 720u);
    for (std::uint32_t px : png.px) ASSERT_TRUE(px == 0x000000 || px == 0x00AA00 || px == 0x55FF55) << std::hex << px;
    // Row 1 is reverse: its background is the phosphor; row 2 shows nothing at all.
    EXPECT_EQ(png.at(2 * 9 + 8, 16 + 1), 0x00AA00u);
    for (unsigned y = 32; y < 48; ++y)
        for (unsigned x = 0; x < 4 * 9; ++x) ASSERT_EQ(png.at(x, y), 0u);
}

TEST_F(Pictures, ErrorsLeaveNoPicture) {
    // Each case breaks one thing: a font that does not exist, a readable file that is no font, an
    // output directory that does not exist, or a GIF path ending in a slash, which cannot be
    // opened as a file. In the last case the PNG path is good, so the test also shows that a
    // failing GIF leaves no PNG behind.
    struct {
        const char* name;
        const char* script;
        std::string png;
        std::string gif;
        std::string font;
        const char* err;
    } const cases[] = {
        {"font missing", "PRNT(0, 0, \"x\", 7)\n", path("a.png"), path("a.gif"), path("nosuch.psf"),
         "nosuch.psf: No such file or directory (the VGA font /usr/share/consolefonts/default8x16.psf.gz comes with "
         "Debian's console-data package)\n"},
        {"not a font", "PRNT(0, 0, \"x\", 7)\n", path("a.png"), path("a.gif"), "/proc/self/cmdline",
         ": not a PSF1 or PSF2 console font"},
        {"unwritable", "PRNT(0, 0, \"x\", 7)\n", "/nonexistent/dir/a.png", "/nonexistent/dir/a.gif", "",
         "scrfx: cannot write PNG to /nonexistent/dir/a.png: No such file or directory\n"},  // before the run
        {"unwritable gif", "PRNT(0, 0, \"x\", 7)\n", path("a.png"), path("a.gif/"), "", "cannot write GIF to "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty directory ties the count of 0 below to this case alone.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        options o;
        o.png_path = c.png;
        o.gif_path = c.gif;
        o.font_path = c.font;
        const outcome r = run(c.script, o);
        EXPECT_EQ(r.status, exit_failure);
        // Searched for as a substring, because some cases give only the part of the message that
        // does not depend on the temporary path.
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(files(), 0u);
    }
}

// Counterpart of run() for the render command: the recording's path is passed as the operand, and
// the output paths come from the options.
outcome render(const std::string& frames, options o) {
    o.command = "render";
    o.operands = {frames};
    ::testing::internal::CaptureStderr();
    const int status = render_command(o);
    return {status, ::testing::internal::GetCapturedStderr()};
}

// The animated script recorded with --frames into run.frames: its bytes and its pauses.
struct recording {
    std::string path;
    std::vector<std::uint8_t> frames;
    std::size_t count = 0;
};
// Does not assert by itself. If the run fails, count stays 0 and the bytes stay empty, so callers
// must check count before they use the result.
recording record_animated(const std::string& path) {
    options rec;
    rec.frames_path = path;
    recording out{path, {}, 0};
    if (run(animated, rec).status != exit_ok) return out;
    out.frames = test::read_bytes(path);
    // A record is 4 + 4000 = 4004 bytes, so the division gives the number of recorded pauses.
    out.count = out.frames.size() / (4 + SCRFX_PAGE_BYTES);
    return out;
}

TEST_F(Pictures, RenderDrawsARecordingAsGifAndPictures) {
    const recording rec = record_animated(path("run.frames"));
    const auto& frames = rec.frames;
    const std::size_t count = rec.count;
    ASSERT_GE(count, 5u) << "the animated script did not record";

    options o;
    o.gif_path = path("render.gif");
    o.png_path = path("page.png");
    // The recording was made at the default step length, but it holds step counts and not times,
    // so rendering can pace it anew. The expected total below uses this same value.
    o.step_ns = 500'000;
    const outcome r = render(rec.path, o);
    ASSERT_EQ(r.status, exit_ok) << r.err;
    const auto gif = test::decode_gif(test::read_bytes(o.gif_path));
    ASSERT_TRUE(gif.ok);
    EXPECT_NEAR(gif.total_delay_cs() * 10.0, static_cast<double>(paced_ns(frames, 500'000)) / 1e6 + 2000, 10);
    // One picture per recorded pause, numbered; the GIF ends on the last of them.
    EXPECT_EQ(files(), 2 + count);
    // Picture numbers start at 1 and are padded to four digits, so the number of the last one
    // equals count: with 7 pauses it is page-0007.png.
    char last[32];
    std::snprintf(last, sizeof last, "page-%04zu.png", count);
    EXPECT_EQ(gif.frames.back().screen, test::decode_png(test::read_bytes(path(last))));
    EXPECT_EQ(test::decode_png(test::read_bytes(path("page-0001.png"))).width, 720u);
}

// A last pause too soon after the one before for a frame of its own still ends the GIF.
TEST_F(Pictures, RenderEndsTheGifOnTheLastPageHoweverSoonItCame) {
    const std::string rec = path("two.frames");
    {
        std::vector<std::uint8_t> bytes;
        // Builds two records by hand, a page full of 'A' and a page full of 'B', each cell a
        // character byte and then attribute 0x07. The pages differ everywhere, so a GIF that ended
        // on the first one could not pass.
        for (const std::uint8_t ch : {'A', 'B'}) {
            bytes.insert(bytes.end(), {1, 0, 0, 0});  // one step: a quarter of a millisecond apart
            for (int k = 0; k < SCRFX_PAGE_BYTES; k += 2) bytes.insert(bytes.end(), {ch, 0x07});
        }
        std::FILE* f = std::fopen(rec.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        // Closing flushes the bytes to disk, which has to happen before render reads the file.
        std::fclose(f);
    }
    options o;
    o.gif_path = path("two.gif");
    o.png_path = path("two.png");
    const outcome r = render(rec, o);
    ASSERT_EQ(r.status, exit_ok) << r.err;
    const auto gif = test::decode_gif(test::read_bytes(o.gif_path));
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.frames.back().screen, test::decode_png(test::read_bytes(path("two-0002.png"))));
}

// --frame: the pictures of some pauses only, numbered as in the whole recording; a GIF of them
// timed by their own steps.
TEST_F(Pictures, RenderTakesOnePauseOrARange) {
    const recording rec = record_animated(path("run.frames"));
    const std::size_t count = rec.count;
    ASSERT_GE(count, 5u) << "the animated script did not record";
    // The whole recording is drawn first, as the reference for the partial renders that follow.
    options all;
    all.png_path = path("all.png");
    ASSERT_EQ(render(rec.path, all).status, exit_ok);
    options o;
    o.png_path = path("some.png");
    o.gif_path = path("some.gif");
    // The range counts from 1 and includes both ends, so 2 to 4 gives three pictures.
    o.frame_range = std::pair<std::uint64_t, std::uint64_t>(2, 4);
    ASSERT_EQ(render(rec.path, o).status, exit_ok);
    // The recording, the count reference pictures, the three chosen ones and their GIF.
    EXPECT_EQ(files(), 1 + count + 3 + 1);
    for (const char* n : {"0002", "0003", "0004"})
        EXPECT_EQ(test::read_bytes(path((std::string("some-") + n + ".png").c_str())),
                  test::read_bytes(path((std::string("all-") + n + ".png").c_str())))
            << n;
    const auto gif = test::decode_gif(test::read_bytes(o.gif_path));
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.frames.back().screen, test::decode_png(test::read_bytes(path("some-0004.png"))));
    // A range past the end stops at the last pause.
    options tail;
    tail.png_path = path("tail.png");
    // Begins at the last pause and ends far beyond it, so exactly one picture is expected, not an
    // error.
    tail.frame_range = std::pair<std::uint64_t, std::uint64_t>(count, count + 100);
    ASSERT_EQ(render(rec.path, tail).status, exit_ok);
    char last[32];
    std::snprintf(last, sizeof last, "tail-%04zu.png", count);
    // Skipping the four letters of "tail" leaves the number and extension, so tail-0007.png is
    // compared with all-0007.png.
    EXPECT_EQ(test::read_bytes(path(last)), test::read_bytes(path((std::string("all") + (last + 4)).c_str())));
    EXPECT_EQ(files(), 1 + count + 3 + 1 + 1);
}

TEST_F(Pictures, RenderRefusesWhatIsNotARecording) {
    const std::string odd = path("odd.frames");
    std::FILE* f = std::fopen(odd.c_str(), "wb");
    // These are 15 bytes, the number the expected message quotes.
    std::fputs("not a recording", f);
    std::fclose(f);
    const std::string empty = path("empty.frames");
    std::fclose(std::fopen(empty.c_str(), "wb"));
    options o;
    o.gif_path = path("out.gif");
    struct {
        std::string frames;
        int status;
        std::string err;
    } const cases[] = {
        {odd, exit_failure,
         "scrfx: cannot read frames from " + odd +
             ": its 15 bytes are not a whole number of "
             "4004-byte frames (a 32-bit step count and a page each): frame 1 has only 15 of its bytes; is it a "
             "--frames file?\n"},
        {empty, exit_failure,
         "scrfx: " + empty +
             " holds no frames: the script it recorded never paused, so there "
             "is nothing to draw\n"},
        {path("nosuch"), exit_failure,
         "scrfx: cannot read frames from " + path("nosuch") + ": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const outcome r = render(c.frames, o);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
    }
    // With no output path set there is nothing to make, which is a usage error and not a failure,
    // even though the operand is a bad recording too.
    options nothing;
    EXPECT_EQ(render(odd, nothing).status, exit_usage);
    // The two files are the odd and the empty input written above.
    EXPECT_EQ(files(), 2u) << "no picture was made";
}

// The limits the documents state are the ones the code keeps.
TEST(PictureLimits, TheDocumentsStateTheLimitsOfTheCode) {
    // Shifting by 20 turns bytes into MiB, and the division by 100 below turns hundredths into
    // seconds. The strings are built from the constants, so changing a limit makes this test fail
    // until both documents say the same.
    const std::string mib = std::to_string(picture::gif_recording::max_bytes >> 20) + " MiB";
    const std::string blink = std::to_string(picture::gif_recording::max_blink_cs / 100) + " s";
    const std::string records = std::to_string(pc::max_frame_records);
    // The documents may set off the last three digits with a space: 12345 would also be accepted
    // as 12 345. This needs a limit of at least three digits.
    const std::string spaced = records.substr(0, records.size() - 3) + " " + records.substr(records.size() - 3);
    for (const char* doc : {"/docs/pictures.md", "/cli/scrfx.1"}) {
        SCOPED_TRACE(doc);
        std::ifstream in(std::string(SCRFX_SOURCE_DIR) + doc);
        std::stringstream text;
        // A document that cannot be opened yields empty text, so the searches below fail and do
        // not pass unnoticed.
        text << in.rdbuf();
        const std::string t = text.str();
        EXPECT_NE(t.find(mib), std::string::npos) << mib;
        EXPECT_NE(t.find(blink), std::string::npos) << blink;
        EXPECT_TRUE(t.find(records) != std::string::npos || t.find(spaced) != std::string::npos) << records;
    }
}

TEST_F(Pictures, ARuntimeErrorKeepsTheScreenAsItStoodThen) {
    options o;
    o.png_path = path("error.png");
    o.gif_path = path("error.gif");
    // The third line fails because ten saved cells, columns 0 to 9, are restored into nine. Unlike
    // the errors in ErrorsLeaveNoPicture, this one comes after drawing has begun, so both pictures
    // are still expected.
    const outcome r =
        run("ATT(0, 0, 24, 79, 0x1F, \"x\")\ns := SAVESCREEN(0, 0, 0, 9)\nRESTSCREEN(0, 0, 0, 8, s)\n", o);
    EXPECT_EQ(r.status, exit_failure);
    EXPECT_NE(r.err.find("test.prg:3:"), std::string::npos) << r.err;
    const auto png = test::decode_png(test::read_bytes(o.png_path));
    ASSERT_EQ(png.width, 720u);
    EXPECT_EQ(png.at(1, 1), 0x0000AAu) << "the blue of the screen the script drew before it failed";
    EXPECT_EQ(test::decode_gif(test::read_bytes(o.gif_path)).frames.back().screen, png);
}

TEST_F(Pictures, TheDemoGifInTheDocsIsWhatTheDemoRecords) {
    options o;
    o.command = "demo";
    // demo_command is called directly, not through run(), so the live view and the printed page
    // must be turned off here.
    o.live = options::live_choice::off;
    o.quiet = true;
    o.gif_path = path("demo.gif");
    ASSERT_EQ(demo_command(o), exit_ok);
    const auto made = test::read_bytes(o.gif_path);
    // Keeps the GIF in the docs to at most 1 MiB.
    EXPECT_LE(made.size(), 1u << 20);
    // The comparison is byte for byte, so a change in the demo's drawing, timing or GIF encoding
    // fails here until the file in docs is remade.
    EXPECT_TRUE(made == test::read_bytes(std::string(SCRFX_SOURCE_DIR) + "/docs/demo.gif"))
        << "docs/demo.gif is out of date: remake it with 'scrfx demo --no-live --gif docs/demo.gif'";
}

}  // namespace
}  // namespace scrfx::cli
