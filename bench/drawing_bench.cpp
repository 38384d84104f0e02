// The five drawing functions called by name through the embedded host, each against a plain
// loop that writes the same cells into the same page.
#include "stage.hpp"

namespace scrfx::bench {
namespace {

constexpr std::uint8_t attr = 0x1F;
constexpr std::uint8_t shadow_attr = 0x08;

// A measured call: checked against its baseline once, then timed.
template <class Plain>
void measure_call(benchmark::State& state, std::string_view name, const args& a, Plain&& plain) {
    const auto staged = std::make_unique<stage>();
    stage& s = *staged;
    const symbol& fn = stage::resolve(name);
    auto call = [&] { return s.call(fn, a); };
    if (!draws_like(state, s, call, plain)) return;
    for (auto _ : state) benchmark::DoNotOptimize(call());
}

template <class Plain>
void measure_plain(benchmark::State& state, Plain&& plain) {
    const auto staged = std::make_unique<stage>();
    stage& s = *staged;
    std::uint8_t* page = s.page();
    for (auto _ : state) {
        benchmark::DoNotOptimize(page);
        plain(page);
        benchmark::ClobberMemory();
    }
}

// ATT ------------------------------------------------------------------------------------------

void att_page(std::uint8_t* p) { plain_attr(p, {0, 0, 24, 79}, attr); }
void att_10x40(std::uint8_t* p) { plain_attr(p, {5, 10, 14, 49}, attr); }

void BM_att_page(benchmark::State& state) {
    measure_call(state, "ATT", {num(0), num(0), num(24), num(79), num(attr)}, att_page);
}
void BM_att_page_baseline(benchmark::State& state) { measure_plain(state, att_page); }

void BM_att_10x40(benchmark::State& state) {
    measure_call(state, "ATT", {num(5), num(10), num(14), num(49), num(attr)}, att_10x40);
}
void BM_att_10x40_baseline(benchmark::State& state) { measure_plain(state, att_10x40); }

// With a fill character: both bytes of every cell.
void att_fill_page(std::uint8_t* p) { plain_both(p, {0, 0, 24, 79}, 0xB1, attr); }

void BM_att_fill_page(benchmark::State& state) {
    measure_call(state, "ATT", {num(0), num(0), num(24), num(79), num(attr), str("\xB1")}, att_fill_page);
}
void BM_att_fill_page_baseline(benchmark::State& state) { measure_plain(state, att_fill_page); }

// PRNT -----------------------------------------------------------------------------------------

const std::string& line80() {
    static const std::string s = [] {
        std::string t;
        for (int k = 0; k < 80; ++k) t += static_cast<char>('A' + k % 26);
        return t;
    }();
    return s;
}

// A string written from (12, 0): the same cells as a one-row saved screen of text and colour.
[[gnu::noinline]] void plain_text(std::uint8_t* p, int offset, const char* text, std::size_t len, std::uint8_t a) {
    for (std::size_t k = 0; k < len; ++k) {
        p[offset + 2 * k] = static_cast<std::uint8_t>(text[k]);
        p[offset + 2 * k + 1] = a;
    }
}

void prnt_80(std::uint8_t* p) { plain_text(p, 12 * 160, line80().data(), line80().size(), attr); }

void BM_prnt_80(benchmark::State& state) {
    measure_call(state, "PRNT", {num(12), num(0), str(line80()), num(attr)}, prnt_80);
}
void BM_prnt_80_baseline(benchmark::State& state) { measure_plain(state, prnt_80); }

// The fixed part of a PRNT: every operation it makes (mode, page, result and its five parameter
// reads) and no cell written, against the same 80-cell loop.
void BM_prnt_empty(benchmark::State& state) {
    measure_call(state, "PRNT", {num(12), num(0), str(""), num(attr)}, [](std::uint8_t*) {});
}
void BM_prnt_empty_baseline(benchmark::State& state) { measure_plain(state, prnt_80); }

// BXX ------------------------------------------------------------------------------------------

// Both horizontal edges in F[5] and both vertical edges in F[3], the inside in F[8].
void plain_bxx(std::uint8_t* p, box b) {
    const auto f = frame_byte;
    plain_both(p, {b.top, b.left, b.top, b.left}, f(0), attr);
    plain_both(p, {b.top, b.left + 1, b.top, b.right - 1}, f(5), attr);
    plain_both(p, {b.top, b.right, b.top, b.right}, f(2), attr);
    plain_both(p, {b.top + 1, b.left, b.bottom - 1, b.left}, f(3), attr);
    plain_both(p, {b.top + 1, b.left + 1, b.bottom - 1, b.right - 1}, f(8), attr);
    plain_both(p, {b.top + 1, b.right, b.bottom - 1, b.right}, f(3), attr);
    plain_both(p, {b.bottom, b.left, b.bottom, b.left}, f(6), attr);
    plain_both(p, {b.bottom, b.left + 1, b.bottom, b.right - 1}, f(5), attr);
    plain_both(p, {b.bottom, b.right, b.bottom, b.right}, f(4), attr);
}

// A 24x79 window whose lower-right shadow reaches the last row and column: the whole page.
void bxx_page_shadow(std::uint8_t* p) {
    plain_bxx(p, {0, 0, 23, 78});
    plain_attr(p, {1, 79, 24, 79}, shadow_attr);
    plain_attr(p, {24, 1, 24, 79}, shadow_attr);
}
void bxx_10x40(std::uint8_t* p) { plain_bxx(p, {5, 10, 14, 49}); }

void BM_bxx_page_shadow(benchmark::State& state) {
    measure_call(state, "BXX", {num(0), num(0), num(23), num(78), num(attr), num(3), num(shadow_attr), str(test_frame)},
                 bxx_page_shadow);
}
void BM_bxx_page_shadow_baseline(benchmark::State& state) { measure_plain(state, bxx_page_shadow); }

void BM_bxx_10x40(benchmark::State& state) {
    measure_call(state, "BXX", {num(5), num(10), num(14), num(49), num(attr), num(0), num(0), str(test_frame)},
                 bxx_10x40);
}
void BM_bxx_10x40_baseline(benchmark::State& state) { measure_plain(state, bxx_10x40); }

// XBXX -----------------------------------------------------------------------------------------

// The finished exploding box: every cell in the fill character, then each frame position in its
// own role (top edge F[1], left edge F[7]).
void xbxx_page(std::uint8_t* p) {
    const auto f = frame_byte;
    plain_both(p, {0, 0, 24, 79}, f(8), attr);
    plain_chars(p, {0, 1, 0, 78}, f(1));
    plain_chars(p, {24, 1, 24, 78}, f(5));
    plain_chars(p, {1, 0, 23, 0}, f(7));
    plain_chars(p, {1, 79, 23, 79}, f(3));
    plain_chars(p, {0, 0, 0, 0}, f(0));
    plain_chars(p, {0, 79, 0, 79}, f(2));
    plain_chars(p, {24, 0, 24, 0}, f(6));
    plain_chars(p, {24, 79, 24, 79}, f(4));
}

const args& xbxx_page_args() {
    static const args a{num(0), num(0), num(24), num(79), num(attr), num(0), num(0), str(test_frame), num(0)};
    return a;
}

void BM_xbxx_page(benchmark::State& state) { measure_call(state, "XBXX", xbxx_page_args(), xbxx_page); }
void BM_xbxx_page_baseline(benchmark::State& state) { measure_plain(state, xbxx_page); }

// IMBOX ----------------------------------------------------------------------------------------

const std::string& saved_page() {
    static const std::string s = [] {
        std::string t(4000, '\0');
        for (std::size_t k = 0; k < t.size(); k += 2) {
            t[k] = static_cast<char>(0x20 + k / 2 % 95);
            t[k + 1] = static_cast<char>(k / 160 % 7 + 1);
        }
        return t;
    }();
    return s;
}

void imbox_page(std::uint8_t* p) { plain_copy(p, {0, 0, 24, 79}, saved_page().data()); }

void BM_imbox_page(benchmark::State& state) {
    measure_call(state, "IMBOX", {num(0), num(0), num(24), num(79), str(saved_page()), num(0)}, imbox_page);
}
void BM_imbox_page_baseline(benchmark::State& state) { measure_plain(state, imbox_page); }

// Narrower than the page: the saved rows lie apart on it, a copy each.
void imbox_10x40(std::uint8_t* p) { plain_copy(p, {5, 10, 14, 49}, saved_page().data()); }

void BM_imbox_10x40(benchmark::State& state) {
    measure_call(state, "IMBOX", {num(5), num(10), num(14), num(49), str(saved_page()), num(0)}, imbox_10x40);
}
void BM_imbox_10x40_baseline(benchmark::State& state) { measure_plain(state, imbox_10x40); }

// Worst coordinates ----------------------------------------------------------------------------
// Coordinates near 65535 (a negative script value) must cost what the page costs, never more:
// each case is checked to leave the same picture as the well-formed call it stands for, and
// timed against that call. The attribute is not the blank page's 07h, so the check sees it.

constexpr std::uint8_t worst_attr = 0x4E;

void BM_att_worst(benchmark::State& state, double top, double left, double bottom, double right, bool on_page) {
    // on_page false: everything lies below the last row, so nothing is drawn and nothing may be
    // looped over.
    measure_call(state, "ATT", {num(top), num(left), num(bottom), num(right), num(worst_attr)},
                 [on_page](std::uint8_t* p) {
                     if (on_page) plain_attr(p, {0, 0, 24, 79}, worst_attr);
                 });
}
void BM_att_worst_baseline(benchmark::State& state) {
    const auto staged = std::make_unique<stage>();
    stage& s = *staged;
    const args a{num(0), num(0), num(24), num(79), num(worst_attr)};
    const symbol& fn = stage::resolve("ATT");
    for (auto _ : state) benchmark::DoNotOptimize(s.call(fn, a));
}

void BM_xbxx_worst(benchmark::State& state) {
    // Every coordinate -1: forced onto the page as the full-page box.
    measure_call(state, "XBXX",
                 {num(-1), num(-1), num(-1), num(-1), num(attr), num(0), num(0), str(test_frame), num(0)}, xbxx_page);
}
void BM_xbxx_worst_baseline(benchmark::State& state) {
    const auto staged = std::make_unique<stage>();
    stage& s = *staged;
    const symbol& fn = stage::resolve("XBXX");
    const args& a = xbxx_page_args();
    for (auto _ : state) benchmark::DoNotOptimize(s.call(fn, a));
}

void BM_prnt_worst(benchmark::State& state, double row, double col) {
    // Offsets past the page are skipped cell by cell, so this draws at most a cell or two.
    const auto staged = std::make_unique<stage>();
    stage& s = *staged;
    const args a{num(row), num(col), str(line80()), num(attr)};
    s.call("PRNT", a);
    if (!s.screen.guards_intact()) {
        state.SkipWithError("PRNT wrote outside the page");
        return;
    }
    const symbol& fn = stage::resolve("PRNT");
    for (auto _ : state) benchmark::DoNotOptimize(s.call(fn, a));
}
void BM_prnt_worst_baseline(benchmark::State& state) {
    const auto staged = std::make_unique<stage>();
    stage& s = *staged;
    const args a{num(12), num(0), str(line80()), num(attr)};
    const symbol& fn = stage::resolve("PRNT");
    for (auto _ : state) benchmark::DoNotOptimize(s.call(fn, a));
}

// Reference rows: the plainest copy and fill of a whole page, to scale the other figures by.
void BM_memcpy_4000(benchmark::State& state) {
    const auto staged = std::make_unique<stage>();
    std::uint8_t* page = staged->page();
    const std::string& from = saved_page();
    for (auto _ : state) {
        benchmark::DoNotOptimize(page);
        std::memcpy(page, from.data(), 4000);
        benchmark::ClobberMemory();
    }
}
void BM_memset_4000(benchmark::State& state) {
    const auto staged = std::make_unique<stage>();
    std::uint8_t* page = staged->page();
    for (auto _ : state) {
        benchmark::DoNotOptimize(page);
        std::memset(page, 0x1F, 4000);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_memcpy_4000);
BENCHMARK(BM_memset_4000);
BENCHMARK(BM_att_page);
BENCHMARK(BM_att_page_baseline);
BENCHMARK(BM_att_10x40);
BENCHMARK(BM_att_10x40_baseline);
BENCHMARK(BM_att_fill_page);
BENCHMARK(BM_att_fill_page_baseline);
BENCHMARK(BM_prnt_80);
BENCHMARK(BM_prnt_80_baseline);
BENCHMARK(BM_prnt_empty);
BENCHMARK(BM_prnt_empty_baseline);
BENCHMARK(BM_bxx_page_shadow);
BENCHMARK(BM_bxx_page_shadow_baseline);
BENCHMARK(BM_bxx_10x40);
BENCHMARK(BM_bxx_10x40_baseline);
BENCHMARK(BM_xbxx_page);
BENCHMARK(BM_xbxx_page_baseline);
BENCHMARK(BM_imbox_page);
BENCHMARK(BM_imbox_page_baseline);
BENCHMARK(BM_imbox_10x40);
BENCHMARK(BM_imbox_10x40_baseline);

BENCHMARK_CAPTURE(BM_att_worst, bottom_right_neg1, 0, 0, -1, -1, true);
BENCHMARK_CAPTURE(BM_att_worst, bottom_right_32767, 0, 0, 32767, 32767, true);
BENCHMARK_CAPTURE(BM_att_worst, right_neg1, 0, 0, 24, -1, true);
BENCHMARK_CAPTURE(BM_att_worst, all_neg1, -1, -1, -1, -1, false);
BENCHMARK(BM_att_worst_baseline);
BENCHMARK(BM_xbxx_worst);
BENCHMARK(BM_xbxx_worst_baseline);
BENCHMARK_CAPTURE(BM_prnt_worst, last_cell, 24, 79);
BENCHMARK_CAPTURE(BM_prnt_worst, neg1_neg1, -1, -1);
BENCHMARK(BM_prnt_worst_baseline);

}  // namespace
}  // namespace scrfx::bench
