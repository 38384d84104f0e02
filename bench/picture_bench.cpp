// Pictures: the demo's final page drawn to pixels against a plain per-pixel loop over a glyph
// table, its PNG encoding against zlib compressing the same pixels, and `scrfx demo --gif` end
// to end against the same demo run without a recording.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>
#include <zlib.h>

#include <scrfx/scrfx.h>

#include "commands.hpp"
#include "picture/font.hpp"
#include "picture/png.hpp"
#include "picture/raster.hpp"

namespace scrfx::bench {
namespace {

using page = std::array<std::uint8_t, SCRFX_PAGE_BYTES>;

std::string scratch(const char* name) {
    return (std::filesystem::temp_directory_path() / ("scrfx_bench_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

cli::options demo_options() {
    cli::options o;
    o.command = "demo";
    o.live = cli::options::live_choice::off;
    o.quiet = true;
    return o;
}

// The demo's final screen, as --dump leaves it: a full application screen of box drawing,
// shades and text in many attributes.
const page& demo_page() {
    static const page p = [] {
        page out{};
        cli::options o = demo_options();
        o.dump_path = scratch("demo.dump");
        if (cli::demo_command(o) == cli::exit_ok) {
            std::ifstream in(o.dump_path, std::ios::binary);
            in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
        }
        std::filesystem::remove(o.dump_path);
        return out;
    }();
    return p;
}

const picture::font* vga_font() {
    static const auto loaded = picture::load_font(picture::default_font_path);
    return std::get_if<picture::font>(&loaded);
}

// The plainest drawing of the same pixels: cell by cell and row by row, each of the nine pixels
// picks the cell's foreground or background nibble by its glyph bit, the ninth by the
// line-drawing rule.
void plain_render(const page& p, const picture::font& f, picture::image& out) {
    const unsigned h = f.height();
    out.width = SCRFX_PAGE_COLS * picture::cell_width;
    out.height = SCRFX_PAGE_ROWS * h;
    out.pixels.resize(std::size_t{out.width} * out.height);
    for (unsigned row = 0; row < SCRFX_PAGE_ROWS; ++row)
        for (unsigned col = 0; col < SCRFX_PAGE_COLS; ++col) {
            const std::uint8_t ch = p[row * SCRFX_ROW_BYTES + col * 2];
            const std::uint8_t attr = p[row * SCRFX_ROW_BYTES + col * 2 + 1];
            const auto fg = static_cast<std::uint8_t>(attr & 0x0Fu), bg = static_cast<std::uint8_t>(attr >> 4);
            const bool ninth = ch >= 0xC0 && ch <= 0xDF;
            for (unsigned y = 0; y < h; ++y) {
                const std::uint8_t bits = f.glyph(ch)[y];
                std::uint8_t* px =
                    out.pixels.data() + (std::size_t{row} * h + y) * out.width + col * picture::cell_width;
                for (unsigned x = 0; x < 8; ++x) px[x] = bits & (0x80u >> x) ? fg : bg;
                px[8] = ninth && (bits & 1u) ? fg : bg;
            }
        }
}

bool have_font(benchmark::State& state) {
    if (vga_font()) return true;
    state.SkipWithError("the VGA font is missing: scripts/install-deps installs console-data");
    return false;
}

void BM_page_to_pixels(benchmark::State& state) {
    if (!have_font(state)) return;
    picture::image img, plain;
    picture::render_page(demo_page(), *vga_font(), {}, img);
    plain_render(demo_page(), *vga_font(), plain);
    if (img != plain) {
        state.SkipWithError("the page drawn differs from the plain loop's");
        return;
    }
    for (auto _ : state) {
        picture::render_page(demo_page(), *vga_font(), {}, img);
        benchmark::DoNotOptimize(img.pixels.data());
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = static_cast<double>(img.pixels.size());
}
BENCHMARK(BM_page_to_pixels);

void BM_page_to_pixels_baseline(benchmark::State& state) {
    if (!have_font(state)) return;
    picture::image img;
    for (auto _ : state) {
        plain_render(demo_page(), *vga_font(), img);
        benchmark::DoNotOptimize(img.pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_page_to_pixels_baseline);

void BM_png_encode(benchmark::State& state) {
    if (!have_font(state)) return;
    picture::image img;
    picture::render_page(demo_page(), *vga_font(), {}, img);
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        if (picture::encode_png(img, bytes)) {
            state.SkipWithError("libpng refused the picture");
            return;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_png_encode);

// The floor of any PNG writer: deflate of the same pixels at zlib's default level.
void BM_png_encode_baseline(benchmark::State& state) {
    if (!have_font(state)) return;
    picture::image img;
    picture::render_page(demo_page(), *vga_font(), {}, img);
    std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(img.pixels.size())));
    uLongf size = 0;
    for (auto _ : state) {
        size = static_cast<uLongf>(out.size());
        compress2(out.data(), &size, img.pixels.data(), static_cast<uLong>(img.pixels.size()), Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_png_encode_baseline);

// The whole command: parse and run the demo, record every frame, encode and write the GIF.
void BM_demo_gif(benchmark::State& state) {
    if (!have_font(state)) return;
    cli::options o = demo_options();
    o.gif_path = scratch("demo.gif");
    for (auto _ : state)
        if (cli::demo_command(o) != cli::exit_ok) {
            state.SkipWithError("scrfx demo --gif failed");
            return;
        }
    std::error_code ec;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(o.gif_path, ec));
    std::filesystem::remove(o.gif_path, ec);
}
BENCHMARK(BM_demo_gif)->Unit(benchmark::kMillisecond);

void BM_demo_gif_baseline(benchmark::State& state) {
    const cli::options o = demo_options();
    for (auto _ : state)
        if (cli::demo_command(o) != cli::exit_ok) {
            state.SkipWithError("scrfx demo failed");
            return;
        }
}
BENCHMARK(BM_demo_gif_baseline)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace scrfx::bench
