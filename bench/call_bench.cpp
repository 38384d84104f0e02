// What a call by name costs by itself: a function that reads its one parameter and sets its
// result at once, called through the symbol table and the embedded host, against the same work
// done by a direct C++ call. BM_call looks the name up on every call; BM_call_resolved calls
// through the symbol found once, as a script does once its names are bound.
#include <array>

#include <scrfx/host/extend.hpp>
#include "stage.hpp"

namespace scrfx::bench {
namespace {

void QUICK() noexcept { host_return_int(host_param_int(1)); }

constexpr std::array<symbol, 1> quick_table{{{"QUICK", &QUICK}}};

// Reads nothing and only sets its result: what is left of a call is the host's bracket around
// it and the one result operation.
void SETONLY() noexcept { host_return_int(0); }
constexpr std::array<symbol, 1> setonly_table{{{"SETONLY", &SETONLY}}};

[[gnu::noinline]] double quick_direct(const rt::value& v) noexcept {
    const double* d = v.as_number();
    return d ? static_cast<double>(rt::to_int16(*d)) : 0.0;
}

void BM_call(benchmark::State& state) {
    const auto staged = std::make_unique<stage>();
    stage& s = *staged;
    const args a{num(42)};
    const rt::value first = s.host.call(*find_symbol(quick_table, "QUICK"), a);
    if (!first.as_number() || *first.as_number() != 42.0) {
        state.SkipWithError("the call did not come back with its parameter");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(s.host.call(*find_symbol(quick_table, "QUICK"), a));
}

void BM_call_baseline(benchmark::State& state) {
    const rt::value v = num(42);
    for (auto _ : state) benchmark::DoNotOptimize(quick_direct(v));
}

void BM_call_resolved(benchmark::State& state) {
    const auto staged = std::make_unique<stage>();
    stage& s = *staged;
    const args a{num(42)};
    const symbol& fn = *find_symbol(quick_table, "QUICK");
    for (auto _ : state) benchmark::DoNotOptimize(s.host.call(fn, a));
}

BENCHMARK(BM_call);
BENCHMARK(BM_call_baseline);
BENCHMARK(BM_call_resolved);
void BM_call_resolved_baseline(benchmark::State& state) { BM_call_baseline(state); }
BENCHMARK(BM_call_resolved_baseline);

// The floor of a call through the host, against the same direct read.
void BM_call_bracket(benchmark::State& state) {
    const auto staged = std::make_unique<stage>();
    stage& s = *staged;
    const symbol& fn = *find_symbol(setonly_table, "SETONLY");
    for (auto _ : state) benchmark::DoNotOptimize(s.host.call(fn, {}));
}
BENCHMARK(BM_call_bracket);
void BM_call_bracket_baseline(benchmark::State& state) { BM_call_baseline(state); }
BENCHMARK(BM_call_bracket_baseline);

}  // namespace
}  // namespace scrfx::bench
