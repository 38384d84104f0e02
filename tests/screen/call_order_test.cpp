// The order in which the drawing functions ask the BIOS and the host: the mode first, which
// also sets the result, then the parameters in each function's fixed order, then a pause event
// per pause. The mode is asked once per call: the rectangle fills of the box functions use the
// page found then.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/host_trace.hpp"

namespace scrfx::test {
namespace {

TEST(CallOrder, DrawingFunctionsAskTheModeFirstThenTheirParametersInOrder) {
    const struct {
        const char* what;
        const char* fn;
        std::vector<rt::value> args;
        std::string trace;
        // clang-format off
    } cases[] = {
        {"ATT, attribute only", "ATT", {num(1), num(2), num(3), num(4), num(0x1F)},
         "mode ret_int int(1) int(2) int(3) int(4) int(5) count"},
        {"ATT with a fill string", "ATT", {num(1), num(2), num(3), num(4), num(0x1F), str("X")},
         "mode ret_int int(1) int(2) int(3) int(4) int(5) count str(6)"},
        {"ATT with seven parameters", "ATT", {num(1), num(2), num(3), num(4), num(0x1F), str("X"), num(0)},
         "mode ret_int int(1) int(2) int(3) int(4) int(5) count"},
        {"PRNT", "PRNT", {num(0), num(0), str("Hi"), num(7)}, "mode ret_int str(3) int(1) int(2) int(4) len(3)"},
        {"BXX with a shadow", "BXX", {num(5), num(10), num(8), num(14), num(0x1F), num(3), num(-1), str("123456789")},
         "mode ret_int int(1) int(2) int(3) int(4) int(5) int(6) int(7) str(8) len(8)"},
        {"BXX reversed", "BXX", {num(8), num(10), num(5), num(14), num(0x1F), num(3), num(-1)},
         "mode ret_int int(1) int(2) int(3) int(4) int(5) int(6) int(7) str(8) len(8)"},
        // 3x3: no stretch, one ring, its pause of ceil(10 / 5) steps, the outline, the shadow.
        {"XBXX", "XBXX", {num(5), num(10), num(7), num(12), num(0x1F), num(3), num(-1), nil(), num(10)},
         "mode ret_int int(1) int(2) int(3) int(4) int(5) int(6) int(7) str(8) int(9) len(8) pause(2)"},
        {"IMBOX", "IMBOX", {num(2), num(10), num(2), num(11), str("a\x1E" "b\x1E"), num(3)},
         "mode ret_int int(1) int(2) int(3) int(4) str(5) int(6) len(5) pause(3) pause(3)"},
        {"IMBOX with no rows", "IMBOX", {num(2), num(10), num(1), num(11), str("a\x1E" "b\x1E"), num(3)},
         "mode ret_int int(1) int(2) int(3) int(4) str(5) int(6) len(5)"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(trace_call(c.fn, c.args), c.trace) << c.what;
}

}  // namespace
}  // namespace scrfx::test
