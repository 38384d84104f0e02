// fuzz_font: any bytes as a console font file, gzipped or not. What must hold: the parser either
// refuses with a one-line reason or gives a font of 1 to 32 rows whose 256 glyphs can all be read
// (AddressSanitizer sees any read past them), and parsing the same bytes twice agrees.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <variant>

#include "picture/font.hpp"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_font: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using scrfx::picture::font;
    const std::span<const std::uint8_t> bytes(data, size);
    auto parsed = font::parse(bytes);
    if (auto* err = std::get_if<std::string>(&parsed)) {
        if (err->empty() || err->find('\n') != std::string::npos) fail("a refusal is not one line");
        if (!std::holds_alternative<std::string>(font::parse(bytes))) fail("a second parse took the font");
        return 0;
    }
    const font& f = std::get<font>(parsed);
    if (f.height() == 0 || f.height() > font::max_height) fail("a font of no rows or too many");
    unsigned sum = 0;
    for (unsigned b = 0; b < 256; ++b) {
        const auto g = f.glyph(static_cast<std::uint8_t>(b));
        if (g.size() != f.height()) fail("a glyph of the wrong height");
        for (std::uint8_t row : g) sum += row;
    }
    auto again = font::parse(bytes);
    if (!std::holds_alternative<font>(again)) fail("a second parse refused the font");
    for (unsigned b = 0; b < 256; ++b) {
        const auto g1 = f.glyph(static_cast<std::uint8_t>(b));
        const auto g2 = std::get<font>(again).glyph(static_cast<std::uint8_t>(b));
        for (std::size_t k = 0; k < g1.size(); ++k)
            if (g1[k] != g2[k]) fail("two parses disagree");
    }
    [[maybe_unused]] static volatile unsigned sink;
    sink = sum;  // keeps the reads
    return 0;
}
