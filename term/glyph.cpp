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

// The ASCII character that stands for each byte: + - | and = for the lines and corners, # : %
// for the blocks and shades, a letter without its accent, and the like.
// clang-format off
// The fifth row escapes a question mark so that its three characters before "<" are no trigraph.
constexpr char k_ascii[] =
    " oo****.ooo**dd*><|!PS-|^v><L-^v"
    " !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmnopqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    "aiounNao?--?\?!<>:%#|++++++|+++++"
    "++++-++++++++=+++++++++++++#####"
    "aBGpSsmtFTOd8fen=+><()/~o..Vn2# ";
static_assert(sizeof k_ascii == 257);

// The VT100 line-drawing letter for a byte. The alternate set has single lines only: a double
// or mixed line takes the single line of the same shape, which still joins up as a box.
struct acs_letter {
    std::uint8_t byte;
    char letter;
};
constexpr acs_letter k_acs[] = {
    {0xB3, 'x'}, {0xBA, 'x'}, {0xC4, 'q'}, {0xCD, 'q'},
    {0xDA, 'l'}, {0xC9, 'l'}, {0xD5, 'l'}, {0xD6, 'l'},
    {0xBF, 'k'}, {0xBB, 'k'}, {0xB8, 'k'}, {0xB7, 'k'},
    {0xC0, 'm'}, {0xC8, 'm'}, {0xD4, 'm'}, {0xD3, 'm'},
    {0xD9, 'j'}, {0xBC, 'j'}, {0xBE, 'j'}, {0xBD, 'j'},
    {0xC3, 't'}, {0xCC, 't'}, {0xC6, 't'}, {0xC7, 't'},
    {0xB4, 'u'}, {0xB9, 'u'}, {0xB5, 'u'}, {0xB6, 'u'},
    {0xC2, 'w'}, {0xCB, 'w'}, {0xD1, 'w'}, {0xD2, 'w'},
    {0xC1, 'v'}, {0xCA, 'v'}, {0xCF, 'v'}, {0xD0, 'v'},
    {0xC5, 'n'}, {0xCE, 'n'}, {0xD8, 'n'}, {0xD7, 'n'},
    {0xB0, 'a'}, {0xB1, 'a'}, {0xB2, 'a'}, {0xDB, '0'},
    {0x04, '`'}, {0xF8, 'f'}, {0xF1, 'g'}, {0xF3, 'y'}, {0xF2, 'z'}, {0xE3, '{'}, {0x9C, '}'},
    {0xF9, '~'}, {0xFA, '~'}, {0x1A, '+'}, {0x1B, ','}, {0x18, '-'}, {0x19, '.'},
};
// clang-format on

}  // namespace

std::string_view glyph_utf8(std::uint8_t b) noexcept {
    const utf8_table& t = table();
    return {t.bytes[b].data(), t.size[b]};
}

glyph_set glyph_set::without_utf8(std::string_view acsc, std::string_view smacs, std::string_view rmacs) {
    glyph_set g;
    g.utf8_ = false;
    for (unsigned b = 0; b < 256; ++b) g.chars_[b] = k_ascii[b];
    if (smacs.empty() || rmacs.empty()) return g;
    g.enter_ = smacs;
    g.exit_ = rmacs;
    for (const acs_letter& a : k_acs) {
        for (std::size_t k = 0; k + 1 < acsc.size(); k += 2) {
            // A control or non-ASCII character there would be no single printable byte.
            const auto shown = static_cast<unsigned char>(acsc[k + 1]);
            if (acsc[k] != a.letter || shown < 0x20 || shown >= 0x7F) continue;
            g.chars_[a.byte] = static_cast<char>(shown);
            g.alternate_[a.byte] = true;
            break;
        }
    }
    return g;
}

}  // namespace scrfx::term
