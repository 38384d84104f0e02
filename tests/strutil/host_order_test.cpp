// The order in which the data functions ask the host, traced by a shim between the library and
// the embedded host: a host that evaluates lazily or counts its operations sees exactly this.
#include <string>

#include <gtest/gtest.h>

#include "host/binding.hpp"
#include "support/page_text.hpp"

namespace scrfx::test {
namespace {

struct tracer {
    const scrfx_host_ops* inner;
    std::string log;

    static tracer& of(void* ctx) { return *static_cast<tracer*>(ctx); }
    void note(const std::string& s) { log += log.empty() ? s : " " + s; }
    static std::string args(int n, int i) { return "(" + std::to_string(n) + (i ? "," + std::to_string(i) : "") + ")"; }

    scrfx_host_ops ops() {
        scrfx_host_ops o{};
        o.ctx = this;
        o.param_count = [](void* c) {
            tracer& t = of(c);
            t.note("count");
            return t.inner->param_count(t.inner->ctx);
        };
        o.param_type = [](void* c, int n) {
            tracer& t = of(c);
            t.note("type" + args(n, 0));
            return t.inner->param_type(t.inner->ctx, n);
        };
        o.array_elem_type = [](void* c, int n, int i) {
            tracer& t = of(c);
            t.note("elem" + args(n, i));
            return t.inner->array_elem_type(t.inner->ctx, n, i);
        };
        o.param_str = [](void* c, int n, int i) {
            tracer& t = of(c);
            t.note("str" + args(n, i));
            return t.inner->param_str(t.inner->ctx, n, i);
        };
        o.param_strlen = [](void* c, int n, int i) {
            tracer& t = of(c);
            t.note("len" + args(n, i));
            return t.inner->param_strlen(t.inner->ctx, n, i);
        };
        o.param_int = [](void* c, int n, int i) {
            tracer& t = of(c);
            t.note("int" + args(n, i));
            return t.inner->param_int(t.inner->ctx, n, i);
        };
        o.return_str = [](void* c, const char* s, std::size_t len) {
            tracer& t = of(c);
            t.note("ret_str");
            t.inner->return_str(t.inner->ctx, s, len);
        };
        o.return_int = [](void* c, std::int64_t v) {
            tracer& t = of(c);
            t.note("ret_int");
            t.inner->return_int(t.inner->ctx, v);
        };
        return o;
    }
};

TEST(HostOrder, DataFunctionsAskTheHostInAFixedOrder) {
    const struct {
        const char* fn;
        std::vector<rt::value> args;
        const char* trace;
    } cases[] = {
        {"TAKEOUT", {str("ab,cd"), str(","), num(2)}, "int(3) str(2) str(1) len(1) ret_str"},
        {"TAKEOUT", {num(1), str(","), num(2)}, "int(3) str(2) str(1) len(1) ret_str"},
        // The count is asked again before every element; only character elements are measured.
        {"BIGELEM", {rt::value::arr({str("ab"), num(1), rt::value::arr({str("x")})})},
         "type(1) elem(1) elem(1,1) len(1,1) elem(1) elem(1,2) elem(1) elem(1,3) elem(1) ret_int"},
        {"BIGELEM", {by_ref(rt::value::arr({}))}, "type(1) elem(1) ret_int"},
        {"BIGELEM", {str("abc")}, "type(1) ret_int"},
    };
    for (const auto& c : cases) {
        rig r;
        tracer t{detail::bound_host(), {}};
        const scrfx_host_ops traced = t.ops();
        scrfx_bind(&traced, detail::bound_screen());
        r.call(c.fn, c.args);
        scrfx_bind(t.inner, r.screen.ops());
        EXPECT_EQ(t.log, c.trace) << c.fn;
    }
}

}  // namespace
}  // namespace scrfx::test
