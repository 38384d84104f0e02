#include "term/glyph.hpp"

#include <array>
#include <string>

#include "pc/cp437.hpp"

namespace scrfx::term {

namespace {

// UTF-8 encodings of the code page table, made once so the writer copies bytes instead of
// encoding 2000 code points per frame.
struct utf8_table {
    std::array<std::array<char, 4>, 256> bytes{};
    std::array<std::uint8_t, 256> size{};

    utf8_table() {
        for (unsigned b = 0; b < 256; ++b) {
            std::string s;
            pc::append_utf8(s, pc::cp437_glyph(static_cast<std::uint8_t>(b)));
            for (std::size_t k = 0; k < s.size(); ++k) bytes[b][k] = s[k];
            size[b] = static_cast<std::uint8_t>(s.size());
        }
    }
};

const utf8_table& table() {
    static const utf8_table t;
    return t;
}

}  // namespace

std::string_view glyph_utf8(std::uint8_t b) noexcept {
    const utf8_table& t = table();
    return {t.bytes[b].data(), t.size[b]};
}

}  // namespace scrfx::term
