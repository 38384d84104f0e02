// Each of the binding's functions called from Harbour against the nearest built-in of Harbour's
// own runtime, in one Harbour process on the same GT: the same image every time, and two images
// in turn (so every call changes every cell it draws). Both sides are called the same way, as
// a Harbour function with Harbour values, so the ratio is what a program pays for the binding.
// Heap allocations are counted per call (malloc is wrapped at link time); the binding makes
// none of its own. The pacing benchmarks time paced animations against a plain sleep of the
// time their counting steps stand for.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <string>

#include "hbapi.h"
#include "hbapiitm.h"
#include "hbstack.h"
#include "hbvm.h"

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_realloc(void* p, std::size_t size);
void* __real_calloc(std::size_t n, std::size_t size);

static std::uint64_t g_allocations = 0;
void* __wrap_malloc(std::size_t size) {
    ++g_allocations;
    return __real_malloc(size);
}
void* __wrap_realloc(void* p, std::size_t size) {
    ++g_allocations;
    return __real_realloc(p, size);
}
void* __wrap_calloc(std::size_t n, std::size_t size) {
    ++g_allocations;
    return __real_calloc(n, size);
}
}

namespace {

// A Harbour value held for the run.
struct value {
    PHB_ITEM item;
    value(int n) : item(hb_itemPutNI(nullptr, n)) {}
    value(const std::string& s) : item(hb_itemPutCL(nullptr, s.data(), s.size())) {}
    value(std::nullptr_t) : item(hb_itemNew(nullptr)) {}
    static value logical(bool b) {
        value v(nullptr);
        hb_itemPutL(v.item, b ? HB_TRUE : HB_FALSE);
        return v;
    }
};

// Calls the Harbour function name with args; the result is left in the return item.
class function {
public:
    // Only functions some module of the program names (bench.prg's REQUEST) are found.
    explicit function(const char* name) : sym_(hb_dynsymFindName(name)) {
        if (!sym_) {
            std::fprintf(stderr, "harbour_bench: no function %s in the program\n", name);
            std::abort();
        }
    }
    void operator()(std::initializer_list<const value*> args) const {
        hb_vmPushDynSym(sym_);
        hb_vmPushNil();
        for (const value* a : args) hb_vmPush(a->item);
        hb_vmProc(static_cast<HB_USHORT>(args.size()));
    }

private:
    PHB_DYNS sym_;
};

// The functions called, looked up once the VM runs.
struct functions {
    function att{"ATT"}, prnt{"PRNT"}, bxx{"BXX"}, xbxx{"XBXX"}, imbox{"IMBOX"}, takeout{"TAKEOUT"};
    function dispoutat{"DISPOUTAT"}, hb_dispoutat{"HB_DISPOUTAT"}, clrarea{"HB_CLRAREA"}, dispbox{"DISPBOX"};
    function shadow{"HB_SHADOW"}, restscreen{"RESTSCREEN"}, savescreen{"SAVESCREEN"}, tokenget{"HB_TOKENGET"};
    function stepns{"SCRFX_STEPNS"}, frames{"SCRFX_FRAMES"};
    function empty_prg{"SCRFX_BENCH_PRG"}, empty_c{"SCRFX_BENCH_C"}, four_c{"SCRFX_BENCH_C4"};
};

const functions& hb() {
    static const functions f;
    return f;
}

std::string screen() {
    static const value t(0), l(0), b(24), r(79);
    hb().savescreen({&t, &l, &b, &r});
    PHB_ITEM ret = hb_stackReturnItem();
    return std::string(hb_itemGetCPtr(ret), hb_itemGetCLen(ret));
}

void blank() {
    static const value t(0), l(0), b(24), r(79), a(0x07), sp(" ");
    hb().att({&t, &l, &b, &r, &a, &sp});
}

std::int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Runs a pair of calls, one per image; alternating takes them in turn. Before timing, the
// binding's and the built-in's pictures are compared where they should agree.
template <class Call>
void run(benchmark::State& state, Call call) {
    const bool alternating = state.range(0) != 0;
    call(0);
    if (alternating) call(1);
    const std::uint64_t before = g_allocations;
    std::uint64_t k = 0;
    for (auto _ : state) call(alternating ? (k++ & 1) : 0);
    state.counters["allocs_per_call"] =
        static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations());
}

bool same_picture(benchmark::State& state, void (*binding)(), void (*builtin)()) {
    blank();
    binding();
    const std::string a = screen();
    blank();
    builtin();
    const std::string b = screen();
    if (a != b) state.SkipWithError("the binding and the built-in draw different pictures");
    return a == b;
}

const std::string& text(int image) {
    static const std::string t[2] = {std::string(80, 'A'), std::string(40, 'x') + std::string(40, 'y')};
    return t[image];
}

// PRNT of 80 characters ---------------------------------------------------------------------

void prnt_80(int image) {
    static const value row(5), col(0), a0(0x1F), a1(0x4E), t0(text(0)), t1(text(1));
    hb().prnt({&row, &col, image ? &t1 : &t0, image ? &a1 : &a0});
}
void dispoutat_80(int image) {
    static const value row(5), col(0), c0("W+/B"), c1("GR+/R"), t0(text(0)), t1(text(1));
    hb().dispoutat({&row, &col, image ? &t1 : &t0, image ? &c1 : &c0});
}
void hb_dispoutat_80(int image) {
    static const value row(5), col(0), a0(0x1F), a1(0x4E), t0(text(0)), t1(text(1));
    hb().hb_dispoutat({&row, &col, image ? &t1 : &t0, image ? &a1 : &a0});
}

void BM_hb_prnt_80(benchmark::State& state) {
    if (same_picture(
            state, [] { prnt_80(0); }, [] { dispoutat_80(0); }))
        run(state, prnt_80);
}
void BM_hb_prnt_80_baseline(benchmark::State& state) { run(state, dispoutat_80); }
// The same against hb_DispOutAt, which takes the attribute as a number as PRNT does.
void BM_hb_prnt_80_numeric(benchmark::State& state) { run(state, prnt_80); }
void BM_hb_prnt_80_numeric_baseline(benchmark::State& state) { run(state, hb_dispoutat_80); }

// ATT attribute only over the page --------------------------------------------------------

void att_page(int image) {
    static const value t(0), l(0), b(24), r(79), a0(0x1F), a1(0x4E);
    hb().att({&t, &l, &b, &r, image ? &a1 : &a0});
}
void clrarea_page(int image) {
    static const value t(0), l(0), b(24), r(79), a0(0x1F), a1(0x4E);
    hb().clrarea({&t, &l, &b, &r, image ? &a1 : &a0});
}
void BM_hb_att_page(benchmark::State& state) {
    if (same_picture(
            state, [] { att_page(0); }, [] { clrarea_page(0); }))
        run(state, att_page);
}
void BM_hb_att_page_baseline(benchmark::State& state) { run(state, clrarea_page); }

// ATT fill over the page ------------------------------------------------------------------

void att_fill_page(int image) {
    static const value t(0), l(0), b(24), r(79), a0(0x1F), a1(0x4E), f0("x"), f1("y");
    hb().att({&t, &l, &b, &r, image ? &a1 : &a0, image ? &f1 : &f0});
}
void dispbox_fill_page(int image) {
    static const value t(0), l(0), b(24), r(79), a0(0x1F), a1(0x4E), f0(std::string(9, 'x')), f1(std::string(9, 'y'));
    hb().dispbox({&t, &l, &b, &r, image ? &f1 : &f0, image ? &a1 : &a0});
}
void BM_hb_att_fill_page(benchmark::State& state) {
    if (same_picture(
            state, [] { att_fill_page(0); }, [] { dispbox_fill_page(0); }))
        run(state, att_fill_page);
}
void BM_hb_att_fill_page_baseline(benchmark::State& state) { run(state, dispbox_fill_page); }

// BXX of the page with a shadow -------------------------------------------------------------
// The box leaves a row and a column for the shadow. The two shadows differ in width (BXX's is
// one column, hb_Shadow's two), so the pictures are not compared.

void bxx_page_shadow(int image) {
    static const value t(0), l(0), b(23), r(78), a0(0x1F), a1(0x4E), pos(3), sh(0x08), f0("+-+|+-+| "), f1("#=#H#=#H.");
    hb().bxx({&t, &l, &b, &r, image ? &a1 : &a0, &pos, &sh, image ? &f1 : &f0});
}
void dispbox_shadow_page(int image) {
    static const value t(0), l(0), b(23), r(78), a0(0x1F), a1(0x4E), sh(0x08), f0("+-+|+-+| "), f1("#=#H#=#H.");
    hb().dispbox({&t, &l, &b, &r, image ? &f1 : &f0, image ? &a1 : &a0});
    hb().shadow({&t, &l, &b, &r, &sh});
}
void BM_hb_bxx_page_shadow(benchmark::State& state) { run(state, bxx_page_shadow); }
void BM_hb_bxx_page_shadow_baseline(benchmark::State& state) { run(state, dispbox_shadow_page); }

// IMBOX of the page at delay 0 --------------------------------------------------------------

const value& saved(int image) {
    static const value s0 = [] {
        blank();
        static const value t(0), l(0), b(24), r(79), a(0x1E), f("a");
        hb().att({&t, &l, &b, &r, &a, &f});
        return value(screen());
    }();
    static const value s1 = [] {
        static const value t(0), l(0), b(24), r(79), a(0x71), f("b");
        hb().att({&t, &l, &b, &r, &a, &f});
        return value(screen());
    }();
    return image ? s1 : s0;
}
void imbox_page(int image) {
    static const value t(0), l(0), b(24), r(79), delay(0);
    hb().imbox({&t, &l, &b, &r, &saved(image), &delay});
}
void restscreen_page(int image) {
    static const value t(0), l(0), b(24), r(79);
    hb().restscreen({&t, &l, &b, &r, &saved(image)});
}
void BM_hb_imbox_page(benchmark::State& state) {
    saved(0);
    saved(1);
    if (same_picture(
            state, [] { imbox_page(1); }, [] { restscreen_page(1); }))
        run(state, imbox_page);
}
void BM_hb_imbox_page_baseline(benchmark::State& state) {
    saved(0);
    saved(1);
    run(state, restscreen_page);
}

// TAKEOUT -----------------------------------------------------------------------------------

void takeout(int image) {
    static const value r0("10341;Harper;47.40"), r1("10342;Lindqvist;212.85"), d(";"), f2(2), f3(3);
    hb().takeout({image ? &r1 : &r0, &d, image ? &f3 : &f2});
}
void tokenget(int image) {
    static const value r0("10341;Harper;47.40"), r1("10342;Lindqvist;212.85"), d(";"), f2(2), f3(3);
    hb().tokenget({image ? &r1 : &r0, image ? &f3 : &f2, &d});
}
void BM_hb_takeout(benchmark::State& state) {
    takeout(1);
    const std::string a(hb_itemGetCPtr(hb_stackReturnItem()), hb_itemGetCLen(hb_stackReturnItem()));
    tokenget(1);
    const std::string b(hb_itemGetCPtr(hb_stackReturnItem()), hb_itemGetCLen(hb_stackReturnItem()));
    if (a != b) return state.SkipWithError("TAKEOUT and hb_tokenGet give different fields");
    run(state, takeout);
}
void BM_hb_takeout_baseline(benchmark::State& state) { run(state, tokenget); }

// Harbour's own call costs, for scale: what any function called from Harbour pays --------------

void BM_hb_call_prg(benchmark::State& state) {
    for (auto _ : state) hb().empty_prg({});
}
void BM_hb_call_c(benchmark::State& state) {
    for (auto _ : state) hb().empty_c({});
}
void BM_hb_call_c4(benchmark::State& state) {
    static const value a(5), b(0), c(24), d(0x1F);
    for (auto _ : state) hb().four_c({&a, &b, &c, &d});
}

// Pacing: an animation of N steps at S ns against a plain sleep of N x S ----------------------

// The counting steps of a call, from the pauses it records, unpaced.
std::uint64_t steps_of(void (*call)()) {
    static const value off(0), yes(value::logical(true)), no(value::logical(false));
    hb().stepns({&off});
    hb().frames({&yes});
    call();
    hb().frames({&no});
    PHB_ITEM ret = hb_stackReturnItem();
    const auto* p = reinterpret_cast<const unsigned char*>(hb_itemGetCPtr(ret));
    std::uint64_t steps = 0;
    for (HB_SIZE k = 0; k + 4 <= hb_itemGetCLen(ret); k += 4 + 4000)
        steps += p[k] | (p[k + 1] << 8) | (p[k + 2] << 16) | (static_cast<std::uint64_t>(p[k + 3]) << 24);
    return steps;
}

void xbxx_paced() {
    static const value t(0), l(0), b(24), r(79), a(0x1F), pos(3), sh(7), frame(nullptr), delay(155);
    hb().xbxx({&t, &l, &b, &r, &a, &pos, &sh, &frame, &delay});
}
void imbox_paced() {
    static const value t(0), l(0), b(24), r(79), delay(1);
    hb().imbox({&t, &l, &b, &r, &saved(0), &delay});
}

constexpr int step_ns = 250000;

void paced(benchmark::State& state, void (*call)(), bool sleep_only, int ns) {
    const std::uint64_t steps = steps_of(call);
    const std::int64_t want = static_cast<std::int64_t>(steps) * ns;
    const value s(ns);
    hb().stepns({&s});
    for (auto _ : state) {
        if (sleep_only) {
            const std::int64_t end = now_ns() + want;
            timespec ts{static_cast<time_t>(end / 1000000000), static_cast<long>(end % 1000000000)};
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
            }
        } else {
            call();
        }
    }
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["step_ns"] = ns;
}

void BM_hb_pacing_xbxx(benchmark::State& state) { paced(state, xbxx_paced, false, step_ns); }
void BM_hb_pacing_xbxx_baseline(benchmark::State& state) { paced(state, xbxx_paced, true, step_ns); }
void BM_hb_pacing_imbox(benchmark::State& state) { paced(state, imbox_paced, false, 50000); }
void BM_hb_pacing_imbox_baseline(benchmark::State& state) { paced(state, imbox_paced, true, 50000); }

}  // namespace

#define SCRFX_PAIR(name)                                     \
    BENCHMARK(name)->ArgName("alternating")->Arg(0)->Arg(1); \
    BENCHMARK(name##_baseline)->ArgName("alternating")->Arg(0)->Arg(1)
SCRFX_PAIR(BM_hb_prnt_80);
SCRFX_PAIR(BM_hb_prnt_80_numeric);
SCRFX_PAIR(BM_hb_att_page);
SCRFX_PAIR(BM_hb_att_fill_page);
SCRFX_PAIR(BM_hb_bxx_page_shadow);
SCRFX_PAIR(BM_hb_imbox_page);
SCRFX_PAIR(BM_hb_takeout);
BENCHMARK(BM_hb_call_prg);
BENCHMARK(BM_hb_call_c);
BENCHMARK(BM_hb_call_c4);
BENCHMARK(BM_hb_pacing_xbxx)->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hb_pacing_xbxx_baseline)->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hb_pacing_imbox)->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hb_pacing_imbox_baseline)->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The C functions of the call cost rows: one that does nothing, one that reads four numbers, as
// a drawing call reads its coordinates, and returns one.
HB_FUNC(SCRFX_BENCH_C) {}
HB_FUNC(SCRFX_BENCH_C4) { hb_retni(hb_parni(1) + hb_parni(2) + hb_parni(3) + hb_parni(4)); }

// SCRFX_BENCH() -> exit status: Google Benchmark over the program's own arguments.
HB_FUNC(SCRFX_BENCH) {
    int argc = hb_cmdargARGC();
    char** argv = hb_cmdargARGV();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        hb_retni(1);
        return;
    }
    benchmark::AddCustomContext("harbour_gt", "GTNUL");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    hb_retni(0);
}
