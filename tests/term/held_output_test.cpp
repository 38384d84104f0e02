/*
 * Checks that lines added to a held_output come out of write_to complete and in order while its
 * memory stays bounded, and what is reported when the holding or the writing fails. The first two
 * tests build the expected text alongside the lines they add and compare it with what was written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

#include "term/held_output.hpp"

namespace scrfx::term {
namespace {

std::string read_all(std::FILE* f) {
    // The stream was just written to; C requires repositioning before it may be read.
    std::rewind(f);
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    return out;
}

TEST(HeldOutput, KeepsEveryLineInOrderWithinItsMemory) {
    struct {
        const char* name;
        int lines;
        std::size_t line_size;
    } const cases[] = {
        {"nothing", 0, 0}, {"a few short lines", 3, 5}, {"far more than fits", 2000, 100}, {"one huge line", 1, 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case is a single line larger than this whole limit.
        held_output held(1024);
        std::string want;
        for (int k = 0; k < c.lines; ++k) {
            const std::string line = std::to_string(k) + std::string(c.line_size, 'x');
            held.add(line);
            want += line + '\n';
            // A script printing without end must not take the memory with it.
            EXPECT_LE(held.in_memory(), 1024u);
        }
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(held.write_to(out), std::nullopt);
        EXPECT_EQ(read_all(out), want);
        std::fclose(out);
        // Written once: what was held is gone.
        std::FILE* again = std::tmpfile();
        EXPECT_EQ(held.write_to(again), std::nullopt);
        EXPECT_EQ(read_all(again), "");
        std::fclose(again);
    }
}

// A temporary file that fills up (a full /tmp; here a file size limit): what it kept comes out as
// whole lines, and the message says how much is missing and why, not that the terminal failed.
TEST(HeldOutput, AFullTemporaryFileLosesWholeLinesAndSaysWhy) {
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    rlimit small = was;
    // Only the soft limit drops, so it can be raised again without privileges. The lines come to
    // about 200 KB, well past these 64 KB.
    small.rlim_cur = 64 * 1024;
    // Going over the limit raises SIGXFSZ, which by default ends the process; ignored, the write
    // fails with EFBIG, the "File too large" expected below.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    held_output held(1024);
    std::string want;
    for (int k = 0; k < 2000; ++k) {
        const std::string line = std::to_string(k) + std::string(97, 'x');
        held.add(line);
        want += line + '\n';
    }
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, old_handler);

    char* bytes = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&bytes, &size);
    ASSERT_NE(out, nullptr);
    const std::optional<std::string> problem = held.write_to(out);
    // Closing brings bytes and size up to date; the buffer is then ours to free.
    std::fclose(out);
    const std::string got(bytes, size);
    std::free(bytes);

    // More than the memory limit came back, so some of it had been in the file, and what is lost
    // is lost from the end.
    ASSERT_GT(got.size(), 1024u);
    ASSERT_LT(got.size(), want.size());
    EXPECT_EQ(want.substr(0, got.size()), got);
    EXPECT_EQ(got.back(), '\n') << "the last line kept is whole";
    // Each kept line ends in one newline, so 600 of them would mean 1400 lost.
    const std::size_t kept = static_cast<std::size_t>(std::count(got.begin(), got.end(), '\n'));
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(*problem, std::to_string(2000 - kept) +
                            " of the 2000 lines the script printed were lost: the temporary file that held them "
                            "while the live view was up took no more (File too large)");
}

TEST(HeldOutput, AnUnwritableOutputSaysSo) {
    held_output held;
    held.add("a line");
    // This device opens normally but fails writes with ENOSPC; the error has to surface before
    // write_to returns, not at fclose.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(held.write_to(full), "cannot write the script's output: No space left on device");
    std::fclose(full);
}

}  // namespace
}  // namespace scrfx::term
