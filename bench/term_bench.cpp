// The live view's frame writer: bytes and time per frame for a first frame, one ring of an
// exploding box and one changed cell, each against a naive full repaint of the same page (every
// cell positioned by its row, every cell with its whole SGR).
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "term/colour.hpp"
#include "term/glyph.hpp"
#include "term/writer.hpp"

namespace scrfx::bench {
namespace {

using page = std::array<std::uint8_t, 4000>;

void put(page& p, int row, int col, std::uint8_t ch, std::uint8_t attr) {
    p[static_cast<std::size_t>(row * 160 + col * 2)] = ch;
    p[static_cast<std::size_t>(row * 160 + col * 2 + 1)] = attr;
}

// A period application screen: shaded blue backdrop, a title bar, a framed window with a
// shadow and a line of text in it.
page backdrop() {
    page p{};
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) put(p, r, c, 0xB0, 0x17);
    const std::string_view title = " Stock  Orders  Sales  Clients  Reports ";
    for (int c = 0; c < 80; ++c)
        put(p, 0, c,
            c < static_cast<int>(title.size()) ? static_cast<std::uint8_t>(title[static_cast<std::size_t>(c)]) : ' ',
            0x70);
    for (int r = 5; r <= 18; ++r)
        for (int c = 15; c <= 64; ++c) {
            std::uint8_t ch = ' ';
            if (r == 5 || r == 18) ch = 0xCD;
            if (c == 15 || c == 64) ch = 0xBA;
            if (r == 5 && c == 15) ch = 0xC9;
            if (r == 5 && c == 64) ch = 0xBB;
            if (r == 18 && c == 15) ch = 0xC8;
            if (r == 18 && c == 64) ch = 0xBC;
            put(p, r, c, ch, 0x1F);
        }
    for (int r = 6; r <= 19; ++r) p[static_cast<std::size_t>(r * 160 + 65 * 2 + 1)] = 0x08;
    for (int c = 16; c <= 65; ++c) p[static_cast<std::size_t>(19 * 160 + c * 2 + 1)] = 0x08;
    const std::string_view text = "Item 4711: on hand 12, on order 30";
    for (std::size_t k = 0; k < text.size(); ++k)
        put(p, 8, 18 + static_cast<int>(k), static_cast<std::uint8_t>(text[k]), 0x1E);
    return p;
}

// One ring of an exploding dialog: the outline of rows 9-14, columns 30-49 painted over.
page with_ring(page p) {
    for (int c = 30; c <= 49; ++c) {
        put(p, 9, c, ' ', 0x4F);
        put(p, 14, c, ' ', 0x4F);
    }
    for (int r = 10; r <= 13; ++r) {
        put(p, r, 30, ' ', 0x4F);
        put(p, r, 49, ' ', 0x4F);
    }
    return p;
}

page with_cell(page p) {
    put(p, 12, 40, '*', 0x4E);
    return p;
}

constexpr int ring_cells = 2 * 20 + 2 * 4;

void append_number(std::string& out, int n) {
    char digits[12];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, r.ptr);
}

// The naive repaint: what a renderer without damage tracking sends for every frame.
void naive_repaint(std::string& out, const page& p) {
    out.clear();
    for (int r = 0; r < 25; ++r) {
        out += "\x1b[";
        append_number(out, r + 1);
        out += ";1H";
        for (int c = 0; c < 80; ++c) {
            const std::uint8_t ch = p[static_cast<std::size_t>(r * 160 + c * 2)];
            const term::style s =
                term::style_for(p[static_cast<std::size_t>(r * 160 + c * 2 + 1)], term::bit7::bright_background);
            out += "\x1b[0;";
            append_number(out, term::sgr_fg(s.fg));
            out += ';';
            append_number(out, term::sgr_bg(s.bg));
            if (s.blink) out += ";5";
            out += 'm';
            out += term::glyph_utf8(ch);
        }
    }
}

// The bytes an ideal damage writer sends: for each run of changed cells in a row one cursor
// move, an SGR only where the style differs from the last one sent, and the glyphs. A first
// frame (no previous page) changes every cell.
std::uint64_t ideal_bytes(const page* before, const page& p) {
    std::uint64_t bytes = 0;
    bool have_style = false;
    term::style last{};
    std::string sgr;
    for (int r = 0; r < 25; ++r) {
        bool in_run = false;
        for (int c = 0; c < 80; ++c) {
            const auto at = static_cast<std::size_t>(r * 160 + c * 2);
            const bool changed = !before || (*before)[at] != p[at] || (*before)[at + 1] != p[at + 1];
            if (!changed) {
                in_run = false;
                continue;
            }
            if (!in_run) bytes += 4 + std::to_string(r + 1).size() + std::to_string(c + 1).size();  // ESC [ r ; c H
            in_run = true;
            const term::style s = term::style_for(p[at + 1], term::bit7::bright_background);
            if (!have_style || s.fg != last.fg || s.bg != last.bg || s.blink != last.blink) {
                sgr = "\x1b[0;" + std::to_string(term::sgr_fg(s.fg)) + ";" + std::to_string(term::sgr_bg(s.bg)) +
                      (s.blink ? ";5" : "") + "m";
                bytes += sgr.size();
                last = s;
                have_style = true;
            }
            bytes += term::glyph_utf8(p[at]).size();
        }
    }
    return bytes;
}

class counting_sink final : public term::sink {
public:
    void write(std::string_view bytes) override {
        benchmark::DoNotOptimize(bytes.data());
        bytes_ += bytes.size();
        ++writes_;
    }
    std::uint64_t bytes() const noexcept { return bytes_; }
    std::uint64_t writes() const noexcept { return writes_; }

private:
    std::uint64_t bytes_ = 0;
    std::uint64_t writes_ = 0;
};

void report_bytes(benchmark::State& state, const counting_sink& out) {
    const auto frames = static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(out.bytes()) / frames;
    state.counters["writes"] = static_cast<double>(out.writes()) / frames;
}

void first_frame(benchmark::State& state, term::terminal_caps caps) {
    const page a = backdrop();
    term::frame_writer w(term::colour_options{}, caps);
    counting_sink out;
    for (auto _ : state) {
        w.invalidate();
        w.present(a, out);
    }
    report_bytes(state, out);
    state.counters["ideal_bytes"] = static_cast<double>(ideal_bytes(nullptr, a));
}

void BM_writer_first_frame(benchmark::State& state) { first_frame(state, {}); }
// To a terminal whose terminfo entry has rep and bce: runs of a glyph repeated, the clear in the
// colour of most blanks.
void BM_writer_first_frame_rep(benchmark::State& state) { first_frame(state, {true, true}); }

// Alternates between two pages, so every frame carries exactly the change between them.
void writer_change(benchmark::State& state, const page& changed, int cells) {
    const page a = backdrop();
    term::frame_writer w;
    counting_sink primer;
    w.present(a, primer);
    counting_sink out;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        w.present(flip ? changed : a, out);
    }
    report_bytes(state, out);
    state.counters["cells"] = cells;
    state.counters["ideal_bytes"] = static_cast<double>(ideal_bytes(&a, changed));
}

void BM_writer_ring(benchmark::State& state) { writer_change(state, with_ring(backdrop()), ring_cells); }
void BM_writer_cell(benchmark::State& state) { writer_change(state, with_cell(backdrop()), 1); }

void naive(benchmark::State& state, const page& p) {
    std::string out;
    out.reserve(64 * 1024);
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        naive_repaint(out, p);
        benchmark::DoNotOptimize(out.data());
        bytes += out.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

void BM_writer_first_frame_baseline(benchmark::State& state) { naive(state, backdrop()); }
void BM_writer_first_frame_rep_baseline(benchmark::State& state) { naive(state, backdrop()); }
void BM_writer_ring_baseline(benchmark::State& state) { naive(state, with_ring(backdrop())); }
void BM_writer_cell_baseline(benchmark::State& state) { naive(state, with_cell(backdrop())); }

BENCHMARK(BM_writer_first_frame);
BENCHMARK(BM_writer_first_frame_baseline);
BENCHMARK(BM_writer_first_frame_rep);
BENCHMARK(BM_writer_first_frame_rep_baseline);
BENCHMARK(BM_writer_ring);
BENCHMARK(BM_writer_ring_baseline);
BENCHMARK(BM_writer_cell);
BENCHMARK(BM_writer_cell_baseline);

}  // namespace
}  // namespace scrfx::bench
