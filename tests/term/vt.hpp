// A small terminal for tests: applies the writer's escape sequences (CUP, CHA, SGR with 16,
// 256 or 24-bit colours and the monochrome attributes, ED 2, REP, DECAWM, the VT100 line-drawing
// set, titles skipped) and UTF-8 glyphs to an 80x25
// grid, so a test can check what a terminal would show after frames. ED 2 clears in the current
// colours, as terminals with back colour erase do.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scrfx::test {

struct vt {
    struct cell {
        std::string glyph = " ";
        int fg = 39, bg = 49;  // 38 and 48: the 24-bit colour in fg_rgb, bg_rgb; 385, 485: 256-colour index
        bool blink = false;
        bool bold = false, underline = false, reverse = false, hidden = false;
        int fg_rgb = -1, bg_rgb = -1;
        friend bool operator==(const cell&, const cell&) = default;
    };
    int rows, cols;
    std::vector<cell> grid;
    int row = 0, col = 0;
    cell pen;
    bool autowrap = true;       // DECAWM: off, a glyph past the right edge lands on the last column
    std::string unknown;        // escape sequences this terminal does not know
    std::string last;           // the last glyph written, which REP repeats; none after a sequence
    bool line_drawing = false;  // ESC ( 0 in force
    bool non_ascii = false;     // a byte of 0x80 or above came, outside any sequence

    // The glyph a VT100 shows for a byte in its line-drawing set.
    static std::string line_glyph(char c) {
        static const struct {
            char letter;
            const char* glyph;
        } set[] = {{'j', "┘"}, {'k', "┐"}, {'l', "┌"}, {'m', "└"}, {'n', "┼"}, {'q', "─"}, {'t', "├"},
                   {'u', "┤"}, {'v', "┴"}, {'w', "┬"}, {'x', "│"}, {'a', "▒"}, {'0', "█"}, {'`', "◆"},
                   {'f', "°"}, {'g', "±"}, {'y', "≤"}, {'z', "≥"}, {'{', "π"}, {'}', "£"}, {'~', "·"}};
        for (const auto& g : set)
            if (g.letter == c) return g.glyph;
        return std::string(1, c);
    }

    explicit vt(int r = 25, int c = 80) : rows(r), cols(c), grid(static_cast<std::size_t>(r * c)) {}

    cell& at(int r, int c) { return grid[static_cast<std::size_t>(r * cols + c)]; }

    void feed(std::string_view s) {
        std::size_t k = 0;
        while (k < s.size()) {
            const auto b = static_cast<unsigned char>(s[k]);
            if (b == 0x1b && k + 1 < s.size() && s[k + 1] == ']') {
                // OSC (a title): up to BEL or ST, shown nowhere.
                std::size_t e = k + 2;
                while (e < s.size() && s[e] != '\a' && !(s[e] == 0x1b && e + 1 < s.size() && s[e + 1] == '\\')) ++e;
                k = e < s.size() && s[e] == '\a' ? e + 1 : e + 2;
                continue;
            }
            if (b == 0x1b && k + 2 < s.size() && s[k + 1] == '(') {
                // G0 designation: 0 the VT100 line-drawing set, B ASCII.
                line_drawing = s[k + 2] == '0';
                k += 3;
                continue;
            }
            if (b == 0x1b && k + 1 < s.size() && s[k + 1] == '[') {
                std::size_t e = k + 2;
                while (e < s.size() && !(s[e] >= 0x40 && s[e] <= 0x7e)) ++e;
                csi(s.substr(k + 2, e - k - 2), e < s.size() ? s[e] : '\0');
                k = e + 1;
                continue;
            }
            std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            if (b >= 0x80) non_ascii = true;
            if (line_drawing && n == 1) put(line_glyph(s[k]));
            else put(s.substr(k, n));
            k += n;
        }
    }

    void put(std::string_view glyph) {
        if (col >= cols) {
            if (autowrap) {
                col = 0;
                ++row;
            } else {
                col = cols - 1;
            }
        }
        if (row < rows && col < cols) {
            cell& c = at(row, col);
            c = pen;
            c.glyph = std::string(glyph);
        }
        ++col;
        last = std::string(glyph);
    }

    void csi(std::string_view params, char final) {
        std::vector<int> p;
        int v = -1;
        bool priv = !params.empty() && params[0] == '?';
        for (char ch : params.substr(priv ? 1 : 0)) {
            if (ch == ';') {
                p.push_back(v < 0 ? 0 : v);
                v = -1;
            } else {
                v = (v < 0 ? 0 : v * 10) + (ch - '0');
            }
        }
        p.push_back(v < 0 ? 0 : v);
        if (priv) {
            if (final == 'h' || final == 'l')
                for (int x : p)
                    if (x == 7) autowrap = final == 'h';
            return;
        }
        const std::string repeated = std::move(last);
        last.clear();  // only a glyph written just before is repeated
        switch (final) {
        case 'b':
            if (repeated.empty()) unknown += "b without a glyph";
            for (int n = 0; n < (p[0] ? p[0] : 1) && !repeated.empty(); ++n) put(repeated);
            break;
        case 'H':
            row = (p.size() > 0 && p[0] ? p[0] : 1) - 1;
            col = (p.size() > 1 && p[1] ? p[1] : 1) - 1;
            break;
        case 'G': col = (p[0] ? p[0] : 1) - 1; break;
        case 'J':
            if (p[0] == 2)
                for (auto& c : grid) {
                    c = cell{" ", pen.fg, pen.bg, false};  // the colours only, no other attribute
                    c.fg_rgb = pen.fg_rgb;
                    c.bg_rgb = pen.bg_rgb;
                }
            break;
        case 'm':
            for (std::size_t k = 0; k < p.size(); ++k) {
                const int x = p[k];
                if (x == 0) pen = cell{};
                else if (x == 1 || x == 22) pen.bold = x == 1;
                else if (x == 4 || x == 24) pen.underline = x == 4;
                else if (x == 5 || x == 25) pen.blink = x == 5;
                else if (x == 7 || x == 27) pen.reverse = x == 7;
                else if (x == 8 || x == 28) pen.hidden = x == 8;
                else if ((x >= 30 && x <= 37) || (x >= 90 && x <= 97)) pen.fg = x, pen.fg_rgb = -1;
                else if ((x >= 40 && x <= 47) || (x >= 100 && x <= 107)) pen.bg = x, pen.bg_rgb = -1;
                else if ((x == 38 || x == 48) && k + 2 < p.size() && p[k + 1] == 5) {
                    // 256 colours: 385 or 485, the index in fg_rgb, bg_rgb
                    (x == 38 ? pen.fg : pen.bg) = x * 10 + 5;
                    (x == 38 ? pen.fg_rgb : pen.bg_rgb) = p[k + 2];
                    k += 2;
                } else if ((x == 38 || x == 48) && k + 4 < p.size() && p[k + 1] == 2) {
                    const int rgb = p[k + 2] << 16 | p[k + 3] << 8 | p[k + 4];
                    (x == 38 ? pen.fg : pen.bg) = x;
                    (x == 38 ? pen.fg_rgb : pen.bg_rgb) = rgb;
                    k += 4;
                } else {
                    unknown.append("m").append(std::to_string(x));
                }
            }
            break;
        default: unknown += final;
        }
    }

    std::string text() const {
        std::string out;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) out += grid[static_cast<std::size_t>(r * cols + c)].glyph;
            out += '\n';
        }
        return out;
    }
};

}  // namespace scrfx::test
