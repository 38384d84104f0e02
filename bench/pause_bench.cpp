// The animations' pauses: counted steps that must really be performed, timed per step against
// a plain counting loop, and checked to grow with the count (a loop the optimizer removed would
// not). Then pacing: with a step duration set, a call's wall time must track steps x duration.
#include <thread>

#include "stage.hpp"

namespace scrfx::bench {
namespace {

constexpr std::uint8_t attr = 0x1F;

// Fails the benchmark unless the longer count takes clearly longer: the expected ratio is
// long_steps / short_steps, and half of it is accepted so a noisy machine does not fail it.
bool grows_with_count(benchmark::State& state, double short_ns, double long_ns, double short_steps, double long_steps) {
    const double ratio = long_ns / short_ns;
    state.counters["growth"] = ratio;
    if (!(ratio >= 0.5 * long_steps / short_steps)) {
        const std::string msg = "the pause does not grow with its count (x" + std::to_string(ratio) + " for x" +
                                std::to_string(long_steps / short_steps) + " steps): the loop was optimised away";
        state.SkipWithError(msg.c_str());
        return false;
    }
    return true;
}

std::uint32_t steps_for_delay(int delay) { return static_cast<std::uint32_t>((delay + 4) / 5); }

// One XBXX pause: a 3x3 box has exactly one ring, so one pause of ceil(delay / 5) steps.
args xbxx_one_pause(int delay) {
    return {num(10), num(10), num(12), num(12), num(attr), num(0), num(0), str(test_frame), num(delay)};
}

void BM_xbxx_pause(benchmark::State& state) {
    const auto staged = std::make_unique<stage>();
    stage& s = *staged;
    const args long_pause = xbxx_one_pause(32767);
    const args short_pause = xbxx_one_pause(8192);
    s.screen.reset_counters();
    s.call("XBXX", long_pause);
    if (s.screen.pause_events() != 1 || s.screen.pause_steps() != steps_for_delay(32767)) {
        const std::string msg = "XBXX on a 3x3 box reported " + std::to_string(s.screen.pause_events()) +
                                " pauses of " + std::to_string(s.screen.pause_steps()) + " steps in all, not 1 of " +
                                std::to_string(steps_for_delay(32767));
        state.SkipWithError(msg.c_str());
        return;
    }
    const double short_ns = shortest_ns([&] { s.call("XBXX", short_pause); });
    const double long_ns = shortest_ns([&] { s.call("XBXX", long_pause); });
    if (!grows_with_count(state, short_ns, long_ns, steps_for_delay(8192), steps_for_delay(32767))) return;
    const symbol& fn = stage::resolve("XBXX");
    for (auto _ : state) benchmark::DoNotOptimize(s.call(fn, long_pause));
    state.counters["ns_per_step"] = per_unit(steps_for_delay(32767));
}

// The pause's counting as a plain loop: a 16-bit counter in steps of 5, compared as a real
// number with the delay, kept from being folded away.
void count_to(double delay) noexcept {
    std::uint16_t counter = 0;
    while (static_cast<double>(counter) < delay) {
        counter = static_cast<std::uint16_t>(counter + 5);
        benchmark::DoNotOptimize(counter);
    }
}

void BM_xbxx_pause_baseline(benchmark::State& state) {
    double delay = 32767;
    for (auto _ : state) {
        benchmark::DoNotOptimize(delay);
        count_to(delay);
    }
    state.counters["ns_per_step"] = per_unit(steps_for_delay(32767));
}

void BM_delay_loop(benchmark::State& state) {
    const auto staged = std::make_unique<stage>();
    stage& s = *staged;
    s.screen.reset_counters();
    delay_loop(32767);
    if (s.screen.pause_events() != 1 || s.screen.pause_steps() != 32767) {
        const std::string msg = "delay_loop(32767) reported " + std::to_string(s.screen.pause_events()) +
                                " pauses of " + std::to_string(s.screen.pause_steps()) +
                                " steps in all, not 1 of 32767";
        state.SkipWithError(msg.c_str());
        return;
    }
    const double short_ns = shortest_ns([] { delay_loop(8192); });
    const double long_ns = shortest_ns([] { delay_loop(32767); });
    if (!grows_with_count(state, short_ns, long_ns, 8192, 32767)) return;
    for (auto _ : state) delay_loop(32767);
    state.counters["ns_per_step"] = per_unit(32767);
}

void BM_delay_loop_baseline(benchmark::State& state) {
    int count = 32767;
    for (auto _ : state) {
        benchmark::DoNotOptimize(count);
        for (int k = 1; k <= count; ++k) benchmark::DoNotOptimize(k);
    }
    state.counters["ns_per_step"] = per_unit(32767);
}

// Pacing ---------------------------------------------------------------------------------------
// step_ns N makes every counting step last at least N ns, accumulated over the call: IMBOX makes
// 600 short pauses, XBXX 13 longer ones; either way the call should take steps x N and no more.

// IMBOX 10x40 with delay 10: 400 cells x 10 steps + 2 x 10 x 5 column cells x 5 steps.
constexpr std::uint64_t imbox_steps = 4500;
// XBXX over the page with delay 500: 13 pauses of 100 steps.
constexpr std::uint64_t xbxx_steps = 1300;

const args& imbox_paced_args() {
    static const args a{num(5), num(10), num(14), num(49), str(std::string(800, '\x17')), num(10)};
    return a;
}

const args& xbxx_paced_args() {
    static const args a{num(0), num(0), num(24), num(79), num(attr), num(0), num(0), str(test_frame), num(500)};
    return a;
}

void measure_paced(benchmark::State& state, std::string_view name, const args& a, std::uint64_t steps) {
    const auto staged = std::make_unique<stage>();
    stage& s = *staged;
    const auto step_ns = static_cast<std::uint64_t>(state.range(0));
    s.screen.set_step_ns(step_ns);
    s.screen.reset_counters();
    s.call(name, a);
    if (s.screen.pause_steps() != steps) {
        const std::string msg = std::string(name) + " made " + std::to_string(s.screen.pause_steps()) +
                                " counting steps, not " + std::to_string(steps);
        state.SkipWithError(msg.c_str());
        return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const symbol& fn = stage::resolve(name);
    for (auto _ : state) benchmark::DoNotOptimize(s.call(fn, a));
    const double wall = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    state.counters["over_target"] =
        wall / (static_cast<double>(state.iterations()) * static_cast<double>(steps * step_ns));
}

void sleep_paced(benchmark::State& state, std::uint64_t steps) {
    const auto target = std::chrono::nanoseconds(steps * static_cast<std::uint64_t>(state.range(0)));
    for (auto _ : state) std::this_thread::sleep_for(target);
}

void BM_pacing_imbox(benchmark::State& state) { measure_paced(state, "IMBOX", imbox_paced_args(), imbox_steps); }
void BM_pacing_imbox_baseline(benchmark::State& state) { sleep_paced(state, imbox_steps); }
void BM_pacing_xbxx(benchmark::State& state) { measure_paced(state, "XBXX", xbxx_paced_args(), xbxx_steps); }
void BM_pacing_xbxx_baseline(benchmark::State& state) { sleep_paced(state, xbxx_steps); }

BENCHMARK(BM_xbxx_pause)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_xbxx_pause_baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_delay_loop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_delay_loop_baseline)->Unit(benchmark::kMicrosecond);

// 25 us a step: 4500 steps make the 112 ms of an animation people watch.
BENCHMARK(BM_pacing_imbox)->Arg(1000)->Arg(10000)->Arg(25000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pacing_imbox_baseline)->Arg(1000)->Arg(10000)->Arg(25000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pacing_xbxx)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pacing_xbxx_baseline)->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace scrfx::bench
