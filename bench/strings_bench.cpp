// TAKEOUT and BIGELEM called by name, against plain scans over the same bytes and values; both
// must allocate nothing of their own.
#include <algorithm>
#include <cstring>

#include "stage.hpp"

namespace scrfx::bench {
namespace {

// Leaves the host's copy of a string result out of the count: the host must copy the result
// into a script value, the library must not allocate at all.
const scrfx_host_ops* g_inner_host = nullptr;

void return_str_uncounted(void* ctx, const char* s, std::size_t len) {
    uncounted u;
    g_inner_host->return_str(ctx, s, len);
}

class library_allocations {
public:
    explicit library_allocations(stage& s) : stage_(s) {
        g_inner_host = s.host.ops();
        ops_ = *g_inner_host;
        ops_.return_str = &return_str_uncounted;
        scrfx_bind(&ops_, s.screen.ops());
    }
    ~library_allocations() { scrfx_bind(stage_.host.ops(), stage_.screen.ops()); }
    library_allocations(const library_allocations&) = delete;
    library_allocations& operator=(const library_allocations&) = delete;

private:
    stage& stage_;
    scrfx_host_ops ops_{};
};

// Allocations per call: the library's own (must be none), and all of them including the host's
// copy of the result, which is what a script pays.
template <class Call>
bool allocates_nothing(benchmark::State& state, stage& s, Call&& call) {
    constexpr int calls = 64;
    const std::uint64_t start = allocations();
    {
        library_allocations only(s);
        for (int k = 0; k < calls; ++k) call();
    }
    const std::uint64_t own = allocations() - start;
    for (int k = 0; k < calls; ++k) call();
    const std::uint64_t all = allocations() - start - own;
    state.counters["allocs"] = static_cast<double>(own) / calls;
    state.counters["allocs_with_result"] = static_cast<double>(all) / calls;
    if (own != 0) {
        state.SkipWithError("the call allocated on the heap");
        return false;
    }
    return true;
}

// TAKEOUT --------------------------------------------------------------------------------------

// 64 fields of 63 bytes: 4095 bytes, field 50 starting 3136 bytes in.
const std::string& text_4k() {
    static const std::string s = [] {
        std::string t;
        for (int f = 1; f <= 64; ++f) {
            if (f > 1) t += ',';
            std::string field = "field " + std::to_string(f) + " ";
            while (field.size() < 63) field += static_cast<char>('a' + field.size() % 26);
            t += field;
        }
        return t;
    }();
    return s;
}

// The same place found with memchr: past 49 delimiters, then to the next one.
std::string_view field_50(std::string_view text) noexcept {
    const char* p = text.data();
    const char* end = p + text.size();
    for (int k = 0; k < 49; ++k) {
        const void* d = std::memchr(p, ',', static_cast<std::size_t>(end - p));
        if (!d) return {};
        p = static_cast<const char*>(d) + 1;
    }
    const void* d = std::memchr(p, ',', static_cast<std::size_t>(end - p));
    const char* e = d ? static_cast<const char*>(d) : end;
    return {p, static_cast<std::size_t>(e - p)};
}

void BM_takeout(benchmark::State& state) {
    const auto staged = std::make_unique<stage>();
    stage& s = *staged;
    const args a{str(text_4k()), str(","), num(50)};
    const symbol& fn = stage::resolve("TAKEOUT");
    auto call = [&] { return s.call(fn, a); };
    const rt::value first = call();
    const rt::string_value* got = first.as_string();
    if (!got || got->view() != field_50(text_4k())) {
        state.SkipWithError("TAKEOUT does not return field 50");
        return;
    }
    if (!allocates_nothing(state, s, call)) return;
    for (auto _ : state) benchmark::DoNotOptimize(call());
}

void BM_takeout_baseline(benchmark::State& state) {
    std::string_view text = text_4k();
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(field_50(text));
    }
}

// BIGELEM --------------------------------------------------------------------------------------

// 10 000 elements: strings of 0 to 60 bytes, every tenth a number.
const rt::value& elements() {
    static const rt::value v = [] {
        rt::array a;
        a.reserve(10'000);
        for (int k = 0; k < 10'000; ++k) {
            if (k % 10 == 9) a.push_back(num(k));
            else a.push_back(str(std::string(static_cast<std::size_t>(k * 37 % 61), 'x')));
        }
        return rt::value::arr(std::move(a));
    }();
    return v;
}

std::size_t longest(const rt::array& a) noexcept {
    std::size_t best = 0;
    for (const rt::value& v : a)
        if (const rt::string_value* s = v.as_string()) best = std::max(best, s->size());
    return best;
}

void BM_bigelem(benchmark::State& state) {
    const auto staged = std::make_unique<stage>();
    stage& s = *staged;
    const args a{elements()};
    const symbol& fn = stage::resolve("BIGELEM");
    auto call = [&] { return s.call(fn, a); };
    const rt::value first = call();
    const double want = static_cast<double>(longest(**elements().as_array()));
    if (!first.as_number() || *first.as_number() != want) {
        state.SkipWithError("BIGELEM does not return the longest length");
        return;
    }
    if (!allocates_nothing(state, s, call)) return;
    for (auto _ : state) benchmark::DoNotOptimize(call());
    state.counters["ns_per_element"] = per_unit(10'000);
}

void BM_bigelem_baseline(benchmark::State& state) {
    const rt::array& a = **elements().as_array();
    for (auto _ : state) {
        benchmark::DoNotOptimize(&a);
        benchmark::DoNotOptimize(longest(a));
    }
    state.counters["ns_per_element"] = per_unit(10'000);
}

BENCHMARK(BM_takeout);
BENCHMARK(BM_takeout_baseline);
BENCHMARK(BM_bigelem);
BENCHMARK(BM_bigelem_baseline);

}  // namespace
}  // namespace scrfx::bench
