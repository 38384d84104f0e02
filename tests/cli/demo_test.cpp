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

}  // namespace
}  // namespace scrfx::cli
