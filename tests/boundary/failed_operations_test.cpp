// Nothing a host operation or a pause observer throws may unwind the library's frames. This
// binary replaces the global allocation functions so a test can make allocations fail while an
// operation runs, and shows the failure reported once the library function has returned.
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/binding.hpp"
#include "script/script_rig.hpp"
#include "support/page_text.hpp"
#include "term/live_view.hpp"
#include "term/writer.hpp"

namespace {

bool g_fail = false;

}  // namespace

void* operator new(std::size_t size) {
    if (!g_fail)
        if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace scrfx::test {
namespace {

// Every allocation fails while one lives.
struct out_of_memory {
    out_of_memory() { g_fail = true; }
    ~out_of_memory() { g_fail = false; }
    out_of_memory(const out_of_memory&) = delete;
    out_of_memory& operator=(const out_of_memory&) = delete;
};

// The rig's host behind a table whose result operation notes that the host's returned: an
// exception out of it would pass through the library's frames unseen.
struct watched_results {
    explicit watched_results(rig& r) : inner(detail::bound_host()), screen(detail::bound_screen()) {
        ops = *inner;
        g_inner = inner;
        ops.return_str = [](void* ctx, const char* s, std::size_t len) {
            g_inner->return_str(ctx, s, len);
            ++g_returned;
        };
        scrfx_bind(&ops, screen);
        (void)r;
    }
    ~watched_results() { scrfx_bind(inner, screen); }
    watched_results(const watched_results&) = delete;
    watched_results& operator=(const watched_results&) = delete;

    static inline const scrfx_host_ops* g_inner = nullptr;
    static inline int g_returned = 0;
    const scrfx_host_ops* inner;
    const scrfx_screen_ops* screen;
    scrfx_host_ops ops{};
};

TEST(FailedOperations, AResultThatCannotBeCopiedIsThrownAfterTheCallReturns) {
    rig r;
    watched_results watch(r);
    const std::vector<rt::value> args{str("alpha,beta,gamma"), str(","), num(2)};
    const symbol* takeout = rt::host::find("TAKEOUT");
    ASSERT_NE(takeout, nullptr);
    bool thrown = false;
    {
        out_of_memory oom;
        try {
            r.host.call(*takeout, args);
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(watched_results::g_returned, 1);
    // The failure was the call's alone: the next one stores its result.
    const rt::value again = r.host.call(*takeout, args);
    ASSERT_NE(again.as_string(), nullptr);
    EXPECT_EQ(again.as_string()->view(), "beta");
}

// The terminal writer as the live view drives it, its frames built while memory runs out.
class starved_view final : public pc::observer {
public:
    void on_pause(const pc::adapter& a, std::uint32_t steps) override {
        out_of_memory oom;
        view_.on_pause(a, steps);
    }
    void on_call_end(const pc::adapter& a) override { view_.on_call_end(a); }
    bool wants_zero_pauses() const noexcept override { return true; }

private:
    struct memory_sink final : term::sink {
        void write(std::string_view bytes) override { bytes_.append(bytes); }
        std::string bytes_;
    } out_;
    term::frame_writer writer_;
    term::live_view view_{writer_, out_};
};

TEST(FailedOperations, AFrameThatCannotBeBuiltEndsTheRunWithItsMessage) {
    script_rig r;
    r.screen.set_step_ns(1);
    starved_view view;
    r.screen.add_observer(&view);
    // The exploding box pauses after every ring: the first pause fails, the rest of the call
    // neither shows nor waits, and the statement after it never runs.
    const char* box = "XBXX(2, 2, 20, 70, 31, 1, 0, '', 5)\n";
    const script_outcome o = r.run(std::string(box) + "? 'after'\n");
    r.screen.remove_observer(&view);
    EXPECT_EQ(o.error, "1:1: out of memory");
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(r.screen.pause_events(), 1u);
    EXPECT_EQ(r.screen.pacing_sleeps(), 0u);
    // The library was not unwound: it drew the whole box, as it does unwatched.
    script_rig plain;
    ASSERT_EQ(plain.run(box).error, "");
    EXPECT_EQ(text_of(r.page(), {0, 0, 24, 79}), text_of(plain.page(), {0, 0, 24, 79}));
    EXPECT_EQ(attrs_of(r.page(), {0, 0, 24, 79}), attrs_of(plain.page(), {0, 0, 24, 79}));
    // The adapter kept nothing of it: the next run draws and prints.
    EXPECT_EQ(r.run("? 'again'\n").out, "again\n");
}

}  // namespace
}  // namespace scrfx::test
