// What the benchmarks of library calls stand on: an emulated adapter with the embedded host
// bound to it, calls by name as the script runtime makes them, plain baseline loops over the
// same page, and the checks that keep each comparison honest (same picture, no allocation).
#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "alloc_count.hpp"
#include "pc/adapter.hpp"
#include "runtime/host.hpp"
#include "runtime/value.hpp"
#include <scrfx/screen/screen.hpp>
#include "screen/internal/routines.hpp"

namespace scrfx::bench {

using args = std::vector<rt::value>;
using picture = std::array<std::uint8_t, 4000>;

inline rt::value num(double d) { return rt::value::num(d); }
inline rt::value str(std::string_view s) { return rt::value::str(s); }

// Nine distinct frame bytes (double corners, mixed edges, a shaded fill), so a picture check
// also catches a frame position drawn in the wrong role.
inline constexpr std::string_view test_frame = "\xC9\xCD\xBB\xBA\xBC\xC4\xC8\xB3\xB0";

struct stage {
    pc::adapter screen;
    rt::host host{screen};

    std::uint8_t* page() noexcept { return screen.page(colour_segment); }

    // As a script calls: the name is resolved once, when the script is read, and every call
    // goes through the symbol found (BM_call measures a lookup on every call).
    static const symbol& resolve(std::string_view name) { return *rt::host::find(name); }
    rt::value call(const symbol& fn, const args& a) { return host.call(fn, a); }
    rt::value call(std::string_view name, const args& a) { return host.call(resolve(name), a); }

    picture snapshot() const {
        picture out{};
        std::memcpy(out.data(), screen.active_page().data(), out.size());
        return out;
    }
};

// The baselines: the cells a call should leave, written by the plainest loops there are. They
// are compiled once for any rectangle, as the library's loops are, rather than inlined into a
// benchmark and specialised for its constant coordinates.
struct box {
    int top, left, bottom, right;
};

// Each cell read and written back whole with its attribute byte replaced: byte stores to every
// other byte cannot be combined, this loop the compiler makes wide.
[[gnu::noinline]] inline void plain_attr(std::uint8_t* page, box b, std::uint8_t attr) noexcept {
    const std::uint8_t keep_bytes[2] = {0xFF, 0x00}, attr_bytes[2] = {0x00, attr};
    std::uint16_t keep, with_attr;
    std::memcpy(&keep, keep_bytes, 2);
    std::memcpy(&with_attr, attr_bytes, 2);
    for (int r = b.top; r <= b.bottom; ++r) {
        std::uint8_t* const row = page + r * 160;
        for (int c = b.left; c <= b.right; ++c) {
            std::uint16_t v;
            std::memcpy(&v, row + c * 2, 2);
            v = static_cast<std::uint16_t>((v & keep) | with_attr);
            std::memcpy(row + c * 2, &v, 2);
        }
    }
}

// A cell as one 16-bit store: written as two byte stores, gcc 12 builds its vector through the
// stack and stalls on every store (a failed store-to-load forward), which is no baseline at all.
[[gnu::noinline]] inline void plain_both(std::uint8_t* page, box b, std::uint8_t ch, std::uint8_t attr) noexcept {
    const std::uint8_t bytes[2] = {ch, attr};
    std::uint16_t pair;
    std::memcpy(&pair, bytes, 2);
    for (int r = b.top; r <= b.bottom; ++r)
        for (int c = b.left; c <= b.right; ++c) std::memcpy(page + r * 160 + c * 2, &pair, 2);
}

[[gnu::noinline]] inline void plain_chars(std::uint8_t* page, box b, std::uint8_t ch) noexcept {
    for (int r = b.top; r <= b.bottom; ++r)
        for (int c = b.left; c <= b.right; ++c) page[r * 160 + c * 2] = ch;
}

// Cells in the layout of a saved screen: the rectangle's cells row by row, two bytes each.
[[gnu::noinline]] inline void plain_copy(std::uint8_t* page, box b, const char* saved) noexcept {
    for (int r = b.top; r <= b.bottom; ++r)
        for (int c = b.left; c <= b.right; ++c) {
            page[r * 160 + c * 2] = static_cast<std::uint8_t>(*saved++);
            page[r * 160 + c * 2 + 1] = static_cast<std::uint8_t>(*saved++);
        }
}

inline std::uint8_t frame_byte(std::size_t k) noexcept { return static_cast<std::uint8_t>(test_frame[k]); }

// Runs the call once and the baseline once, each on a blank page, and fails the benchmark when
// the pictures differ or a write strayed off the page: a baseline that draws something else
// measures nothing. Then counts the heap allocations of a batch of calls; any is a failure.
template <class Call, class Plain>
bool draws_like(benchmark::State& state, stage& s, Call&& call, Plain&& plain) {
    s.screen.clear();
    call();
    const picture got = s.snapshot();
    s.screen.clear();
    plain(s.page());
    const picture want = s.snapshot();
    if (!s.screen.guards_intact()) {
        state.SkipWithError("the call wrote outside the page");
        return false;
    }
    if (got != want) {
        std::size_t k = 0;
        while (got[k] == want[k]) ++k;
        const std::string msg = "the call does not draw what its baseline draws: first difference at row " +
                                std::to_string(k / 160) + ", column " + std::to_string(k % 160 / 2);
        state.SkipWithError(msg.c_str());
        return false;
    }
    constexpr int calls = 64;
    const std::uint64_t before = allocations();
    for (int k = 0; k < calls; ++k) call();
    const std::uint64_t n = allocations() - before;
    state.counters["allocs"] = static_cast<double>(n) / calls;
    if (n != 0) {
        state.SkipWithError("the call allocated on the heap");
        return false;
    }
    return true;
}

// The shortest of a few runs, in nanoseconds: robust against a stray interrupt.
template <class F>
double shortest_ns(F&& f, int runs = 7) {
    double best = 1e300;
    for (int k = 0; k < runs; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
        if (ns < best) best = ns;
    }
    return best;
}

// Seconds per unit of work done in each iteration, shown as time per step or per cell.
inline benchmark::Counter per_unit(double units_per_iteration) {
    return benchmark::Counter(units_per_iteration,
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace scrfx::bench
