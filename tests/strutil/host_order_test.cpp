// The order in which the data functions ask the host: a host that evaluates lazily or counts
// its operations sees exactly this.
#include <string>

#include <gtest/gtest.h>

#include "support/host_trace.hpp"

namespace scrfx::test {
namespace {

TEST(HostOrder, DataFunctionsAskTheHostInAFixedOrder) {
    const struct {
        const char* fn;
        std::vector<rt::value> args;
        const char* trace;
    } cases[] = {
        {"TAKEOUT", {str("ab,cd"), str(","), num(2)}, "int(3) str(2) str(1) len(1) ret_str"},
        {"TAKEOUT", {num(1), str(","), num(2)}, "int(3) str(2) str(1) len(1) ret_str"},
        // The count is asked again before every element; only character elements are measured.
        {"BIGELEM",
         {rt::value::arr({str("ab"), num(1), rt::value::arr({str("x")})})},
         "type(1) elem(1) elem(1,1) len(1,1) elem(1) elem(1,2) elem(1) elem(1,3) elem(1) ret_int"},
        {"BIGELEM", {by_ref(rt::value::arr({}))}, "type(1) elem(1) ret_int"},
        {"BIGELEM", {str("abc")}, "type(1) ret_int"},
    };
    for (const auto& c : cases) EXPECT_EQ(trace_call(c.fn, c.args), c.trace) << c.fn;
}

}  // namespace
}  // namespace scrfx::test
