// The script runner: parsing a long script, and running a call statement against the same call
// made through the host directly.
#include <string>

#include "script/script.hpp"
#include "stage.hpp"

namespace scrfx::bench {
namespace {

constexpr int script_lines = 100000;

// 100 000 lines of PRNT and ATT calls with literal arguments, about 3 MB: the shape of a
// generated report script.
const std::string& long_script() {
    static const std::string s = [] {
        std::string t;
        for (int k = 0; k < script_lines; ++k) {
            if (k % 2 == 0)
                t += "PRNT(" + std::to_string(k % 25) + ", " + std::to_string(k % 40) + ", \"Item " +
                     std::to_string(k) + " in stock\", 31)\n";
            else
                t += "ATT(" + std::to_string(k % 25) + ", " + std::to_string(k % 80) + ", " +
                     std::to_string(k % 25 + 2) + ", " + std::to_string(k % 80 + 10) + ", 78)\n";
        }
        return t;
    }();
    return s;
}

void BM_parse_100k(benchmark::State& state) {
    const std::string& src = long_script();
    const std::uint64_t before = allocations();
    {
        const script::parse_result r = script::parse(src, "long.prg");
        if (!r.ok()) {
            state.SkipWithError("the long script does not parse");
            return;
        }
    }
    state.counters["allocs_per_line"] = static_cast<double>(allocations() - before) / script_lines;
    state.counters["bytes"] = static_cast<double>(src.size());
    for (auto _ : state) benchmark::DoNotOptimize(script::parse(src, "long.prg"));
    state.counters["ns_per_line"] = per_unit(script_lines);
}

// The reference for the parse: one pass over the same bytes, finding every line.
void BM_parse_100k_baseline(benchmark::State& state) {
    const std::string& src = long_script();
    for (auto _ : state) {
        std::size_t lines = 0;
        for (const char* p = src.data();
             (p = static_cast<const char*>(std::memchr(p, '\n', src.data() + src.size() - p))); ++p)
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
}

constexpr int run_statements = 1000;

// A call statement as the runner executes it: its literal arguments made into values, the call
// made through the host, the result dropped. Per statement, against the host's direct call.
void BM_script_call(benchmark::State& state) {
    std::string src;
    for (int k = 0; k < run_statements; ++k) src += "PRNT(12, 0, \"Item in stock\", 31)\n";
    const script::parse_result r = script::parse(src, "calls.prg");
    if (!r.ok()) {
        state.SkipWithError("the script does not parse");
        return;
    }
    const auto staged = std::make_unique<stage>();
    stage& s = *staged;
    const script::output_sink out = [](std::string_view) {};
    script::run(r.prog, s.host, out);  // the argument stack grows once
    const std::uint64_t before = allocations();
    script::run(r.prog, s.host, out);
    // A run itself allocates the room for its calls' arguments, once.
    state.counters["allocs_per_call"] = static_cast<double>(allocations() - before) / run_statements;
    for (auto _ : state) benchmark::DoNotOptimize(script::run(r.prog, s.host, out));
    state.counters["ns_per_call"] = per_unit(run_statements);
}

void BM_script_call_baseline(benchmark::State& state) {
    const auto staged = std::make_unique<stage>();
    stage& s = *staged;
    const args a{num(12), num(0), str("Item in stock"), num(31)};
    const symbol& prnt = *rt::host::find("PRNT");
    for (auto _ : state)
        for (int k = 0; k < run_statements; ++k) benchmark::DoNotOptimize(s.host.call(prnt, a));
    state.counters["ns_per_call"] = per_unit(run_statements);
}

BENCHMARK(BM_parse_100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_parse_100k_baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_script_call)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_script_call_baseline)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace scrfx::bench
