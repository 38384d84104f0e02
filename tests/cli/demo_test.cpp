#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "demo.hpp"

namespace scrfx::cli {
namespace {

TEST(Demo, BuiltInScriptIsTheExampleFile) {
    std::ifstream in(std::string(SCRFX_SOURCE_DIR) + "/" + std::string(demo_file_name), std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << demo_file_name;
    std::stringstream file;
    file << in.rdbuf();
    EXPECT_EQ(demo_script(), file.str());
    EXPECT_EQ(demo_script().data()[demo_script().size()], '\0');
}

// Long calls are broken with a ';' at the end of the line, so the example reads in an editor.
TEST(Demo, LinesAreAtMostOneHundredColumns) {
    std::istringstream in{std::string(demo_script())};
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::size_t columns = 0;
        for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        EXPECT_LE(columns, 100u) << demo_file_name << ":" << number;
    }
}

}  // namespace
}  // namespace scrfx::cli
