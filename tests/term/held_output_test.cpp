#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "term/held_output.hpp"

namespace scrfx::term {
namespace {

std::string read_all(std::FILE* f) {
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
    } const cases[] = {{"nothing", 0, 0}, {"a few short lines", 3, 5}, {"far more than fits", 2000, 100}, {"one huge line", 1, 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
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
        EXPECT_TRUE(held.write_to(out));
        EXPECT_EQ(read_all(out), want);
        std::fclose(out);
        // Written once: what was held is gone.
        std::FILE* again = std::tmpfile();
        EXPECT_TRUE(held.write_to(again));
        EXPECT_EQ(read_all(again), "");
        std::fclose(again);
    }
}

}  // namespace
}  // namespace scrfx::term
