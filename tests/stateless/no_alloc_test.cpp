// The library allocates nothing: every buffer is a fixed local. This binary replaces the global
// allocation functions to count what is allocated while a library function runs, with the
// host's one allocating operation (the copy of a string result) kept out of the count.
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/binding.hpp"
#include "support/page_text.hpp"

namespace {

bool g_counting = false;
std::size_t g_allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// GCC 12 inlines these where it saw the built-in operator new allocate and takes free for a
// mismatch; the operator new above is this file's own, from malloc.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace scrfx::test {
namespace {

// The rig's host with its string result stored in place instead of copied into a new value.
struct quiet_results {
    explicit quiet_results(rig& r) : inner(detail::bound_host()) {
        ops = *inner;
        ops.return_str = [](void*, const char*, std::size_t len) { g_result_len = len; };
        scrfx_bind(&ops, r.screen.ops());
    }
    ~quiet_results() { scrfx_bind(inner, rig_screen); }
    quiet_results(const quiet_results&) = delete;
    quiet_results& operator=(const quiet_results&) = delete;

    static inline std::size_t g_result_len = 0;
    const scrfx_host_ops* inner;
    const scrfx_screen_ops* rig_screen = detail::bound_screen();
    scrfx_host_ops ops{};
};

TEST(NoAllocation, NoLibraryFunctionAllocates) {
    constexpr std::size_t no_result = ~std::size_t{0};
    const std::string frame = "123456789", saved(2 * 25 * 80, 'x'), text = "ab,cd," + std::string(5000, 'f');
    const struct {
        const char* fn;
        std::vector<rt::value> args;
    } cases[] = {
        {"ATT", {num(0), num(0), num(-1), num(-1), num(0x1F), str("#")}},
        {"PRNT", {num(3), num(75), str(std::string(70000, 'p')), num(0x1E)}},
        {"BXX", {num(2), num(3), num(20), num(70), num(0x1F), num(3), num(-1), str(frame)}},
        {"XBXX", {num(2), num(3), num(20), num(70), num(0x1F), num(9), num(-1), str(frame), num(7)}},
        {"XBXX", {num(-1), num(-1), num(-1), num(-1), num(0x1F), num(1), num(-1), str("AB"), num(1)}},
        {"IMBOX", {num(0), num(0), num(24), num(79), str(saved), num(3)}},
        {"IMBOX", {num(0), num(0), num(-2), num(-2), str("ab"), num(1)}},
        {"TAKEOUT", {str(text), str(","), num(3)}},
        {"TAKEOUT", {str(text), str(","), num(0)}},
        {"BIGELEM", {rt::value::arr({str("ab"), num(1), rt::value::arr({str("abcdef")}), str("abc")})}},
    };
    for (const auto& c : cases) {
        rig r;
        const symbol* fn = rt::host::find(c.fn);
        ASSERT_NE(fn, nullptr) << c.fn;
        quiet_results quiet(r);
        quiet_results::g_result_len = no_result;
        g_allocations = 0;
        g_counting = true;
        const rt::value result = r.host.call(*fn, c.args);
        g_counting = false;
        EXPECT_EQ(g_allocations, 0u) << c.fn;
        EXPECT_TRUE(result.as_number() || quiet_results::g_result_len != no_result) << c.fn << " set no result";
    }
}

}  // namespace
}  // namespace scrfx::test
