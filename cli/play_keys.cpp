/*
 * Turns a run of terminal bytes into play keys, in the order they came. At an escape byte the
 * table of known sequences is tried first, then a general skip over unknown ones; other bytes
 * stand for themselves. Nothing is kept between calls.
 */
#include "play_keys.hpp"

#include <array>
#include <utility>

namespace scrfx::cli {

std::vector<play_key> parse_play_keys(std::string_view bytes) {
    // clang-format off
    static constexpr std::array<std::pair<std::string_view, play_key>, 16> sequences{{
        {"\x1b[C", play_key::next},  {"\x1bOC", play_key::next},
        {"\x1b[D", play_key::previous}, {"\x1bOD", play_key::previous},
        {"\x1b[H", play_key::first}, {"\x1bOH", play_key::first}, {"\x1b[1~", play_key::first}, {"\x1b[7~", play_key::first},
        {"\x1b[F", play_key::last},  {"\x1bOF", play_key::last},  {"\x1b[4~", play_key::last},  {"\x1b[8~", play_key::last},
        {"\x1b[A", play_key::other}, {"\x1b[B", play_key::other}, {"\x1bOA", play_key::other}, {"\x1bOB", play_key::other},
    }};
    // clang-format on
    std::vector<play_key> out;
    for (std::size_t k = 0; k < bytes.size();) {
        const char c = bytes[k];
        if (c == '\x1b') {
            std::size_t len = 1;
            play_key key = play_key::other;
            // substr stops at the end of the bytes, so a sequence cut short compares unequal and
            // nothing is read past them.
            for (const auto& [seq, what] : sequences)
                if (bytes.substr(k, seq.size()) == seq) {
                    len = seq.size();
                    key = what;
                    break;
                }
            // Table entries have at least three bytes, so 1 still means no match. A lone escape
            // stays at 1, and the byte after it is read as its own key.
            if (len == 1) {
                // Some other sequence: skipped up to its final byte.
                std::size_t e = k + 1;
                if (e < bytes.size() && (bytes[e] == '[' || bytes[e] == 'O')) {
                    ++e;
                    while (e < bytes.size() && !(bytes[e] >= 0x40 && bytes[e] <= 0x7E)) ++e;
                    // For ESC [1;5C, e stops at the C, 5 past k, so all 6 bytes give one other
                    // key. Without a final byte the rest is consumed.
                    len = e < bytes.size() ? e - k + 1 : bytes.size() - k;
                }
            }
            out.push_back(key);
            k += len;
            continue;
        }
        switch (c) {
        case ' ': out.push_back(play_key::pause); break;
        case '+':
        case '=': out.push_back(play_key::faster); break;
        case '-':
        case '_': out.push_back(play_key::slower); break;
        case 'q':
        case 'Q': out.push_back(play_key::quit); break;
        default: out.push_back(play_key::other); break;
        }
        ++k;
    }
    return out;
}

}  // namespace scrfx::cli
