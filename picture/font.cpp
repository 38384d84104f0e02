#include "picture/font.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>
#include <fcntl.h>
#include <zlib.h>

#include "os/file.hpp"
#include "os/signals.hpp"

#include "pc/cp437.hpp"

namespace scrfx::picture {

namespace {

// Far past any console font (65536 glyphs of 32 rows and a Unicode table), and small enough
// that a wrong file named as a font costs nothing.
constexpr std::size_t max_font_bytes = std::size_t{8} << 20;

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) noexcept {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

std::optional<std::string> gunzip(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) {
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return std::string("cannot start decompressing");
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    int r = Z_OK;
    while (r == Z_OK) {
        if (out.size() >= max_font_bytes) {
            inflateEnd(&z);
            return "larger than " + std::to_string(max_font_bytes >> 20) + " MiB unpacked";
        }
        const std::size_t have = out.size();
        out.resize(have + 65536);
        z.next_out = out.data() + have;
        z.avail_out = 65536;
        r = inflate(&z, Z_NO_FLUSH);
        out.resize(out.size() - z.avail_out);
        if (r == Z_BUF_ERROR && z.avail_in == 0) break;  // ran out of input before the end
    }
    inflateEnd(&z);
    if (r != Z_STREAM_END) return std::string("its gzip data is damaged or cut short");
    return std::nullopt;
}

// Each character of a font's Unicode table with its glyph.
using glyph_codes = std::vector<std::pair<char32_t, std::uint32_t>>;

// The Unicode table after the glyphs: per glyph its characters, then a terminator; a sequence
// (a character with combining marks) after its start mark names no single character and is left
// out. PSF1 keeps 16-bit values, PSF2 UTF-8. A table cut short ends where it is cut.
glyph_codes unicode_table(std::span<const std::uint8_t> t, std::uint64_t glyphs, bool psf1) {
    glyph_codes codes;
    std::uint64_t g = 0;
    bool in_sequence = false;
    std::size_t k = 0;
    while (g < glyphs && k < t.size()) {
        char32_t c = 0;
        if (psf1) {
            if (k + 1 >= t.size()) break;
            c = static_cast<char32_t>(t[k] | t[k + 1] << 8);
            k += 2;
            if (c == 0xFFFF) {
                ++g;
                in_sequence = false;
                continue;
            }
            if (c == 0xFFFE) {
                in_sequence = true;
                continue;
            }
        } else {
            const std::uint8_t b = t[k];
            if (b == 0xFF) {
                ++k;
                ++g;
                in_sequence = false;
                continue;
            }
            if (b == 0xFE) {
                ++k;
                in_sequence = true;
                continue;
            }
            const std::size_t len = b < 0x80             ? 1
                                    : (b & 0xE0) == 0xC0 ? 2
                                    : (b & 0xF0) == 0xE0 ? 3
                                    : (b & 0xF8) == 0xF0 ? 4
                                                         : 0;
            if (len == 0 || k + len > t.size()) {
                ++k;  // not UTF-8: skipped, the terminator still counts
                continue;
            }
            c = len == 1 ? b : static_cast<char32_t>(b & (0x7F >> len));
            for (std::size_t n = 1; n < len; ++n) c = (c << 6) | (t[k + n] & 0x3Fu);
            k += len;
        }
        if (!in_sequence) codes.push_back({c, static_cast<std::uint32_t>(g)});
    }
    return codes;
}

}  // namespace

std::variant<font, std::string> font::parse(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> unpacked;
    if (bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B) {
        if (auto err = gunzip(bytes, unpacked)) return *err;
        bytes = unpacked;
    }
    std::size_t header = 0;
    std::uint64_t glyphs = 0;
    std::uint64_t height = 0;
    std::uint64_t width = 8;
    std::uint64_t glyph_bytes = 0;
    const bool psf1 = bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04;
    if (psf1) {  // PSF1: always 8 wide
        header = 4;
        glyphs = (bytes[2] & 0x01u) ? 512 : 256;
        height = glyph_bytes = bytes[3];
    } else if (bytes.size() >= 32 && le32(bytes, 0) == 0x864AB572u) {
        header = le32(bytes, 8);
        glyphs = le32(bytes, 16);
        glyph_bytes = le32(bytes, 20);
        height = le32(bytes, 24);
        width = le32(bytes, 28);
        if (header < 32) return std::string("its PSF2 header is damaged");
    } else {
        return std::string("not a PSF1 or PSF2 console font");
    }
    if (width != 8) return "its glyphs are " + std::to_string(width) + " pixels wide, not 8";
    if (height == 0 || height > max_height)
        return "its glyphs are " + std::to_string(height) + " pixels high, not 1 to " + std::to_string(max_height);
    if (glyph_bytes != height) return std::string("its PSF2 header is damaged");
    if (glyphs < 256) return "it has " + std::to_string(glyphs) + " glyphs, not the 256 of a code page";
    if (header > bytes.size() || glyphs * glyph_bytes > bytes.size() - header)
        return "it is cut short: " + std::to_string(bytes.size()) + " bytes for " + std::to_string(glyphs) +
               " glyphs of " + std::to_string(glyph_bytes) + " bytes";
    font f;
    f.height_ = static_cast<unsigned>(height);
    const std::span<const std::uint8_t> glyph_data = bytes.subspan(header, glyphs * glyph_bytes);
    const std::span<const std::uint8_t> table = bytes.subspan(header + glyphs * glyph_bytes);
    const bool has_table = psf1 ? (bytes[2] & 0x06u) != 0 : (le32(bytes, 12) & 0x01u) != 0;
    if (!has_table) {
        std::memcpy(f.rows_.data(), glyph_data.data(), 256 * f.height_);
        return f;
    }
    f.map_unicode(glyph_data, unicode_table(table, glyphs, psf1));
    return f;
}

// The glyph for each code page character by its Unicode form: the glyph in its own place when
// the table gives that one the character too (a code page 437 font keeps its order), else the
// first that has it.
void font::map_unicode(std::span<const std::uint8_t> glyph_data,
                       const std::vector<std::pair<char32_t, std::uint32_t>>& codes) {
    std::unordered_map<char32_t, std::uint32_t> first;
    std::array<std::vector<char32_t>, 256> own;  // what the table gives each of the first 256 glyphs
    for (const auto& [c, g] : codes) {
        first.try_emplace(c, g);
        if (g < own.size()) own[g].push_back(c);
    }
    const auto replacement = first.find(0xFFFD);
    for (unsigned b = 0; b < 256; ++b) {
        std::uint8_t* rows = rows_.data() + b * height_;
        const char32_t u = pc::cp437_glyph(static_cast<std::uint8_t>(b));
        std::optional<std::uint32_t> g;
        if (std::find(own[b].begin(), own[b].end(), u) != own[b].end()) g = b;
        else if (const auto it = first.find(u); it != first.end()) g = it->second;
        if (!g && (u == U' ' || u == 0xA0)) continue;  // a blank needs no glyph: the rows stay clear
        if (!g) {
            missing_.push_back(static_cast<std::uint8_t>(b));
            if (replacement != first.end()) g = replacement->second;
        }
        if (g) {
            std::memcpy(rows, glyph_data.data() + std::size_t{*g} * height_, height_);
            continue;
        }
        // An outlined box, as terminals show a character their font lacks.
        for (unsigned y = 1; y + 1 < height_; ++y) rows[y] = y == 1 || y + 2 == height_ ? 0x7E : 0x42;
    }
}

std::optional<std::string> missing_glyphs_warning(const font& f, const std::string& path) {
    if (f.missing().empty()) return std::nullopt;
    std::string chars;
    for (const std::uint8_t b : f.missing()) pc::append_utf8(chars, pc::cp437_glyph(b));
    return "font " + path + " has no glyph for " + std::to_string(f.missing().size()) +
           (f.missing().size() == 1 ? " character" : " characters") +
           " of code page 437, drawn as its replacement glyph: " + chars;
}

std::variant<font, std::string> load_font(const std::string& path) {
    const std::string where = "font " + path + ": ";
    // The default font is a package's; any other is worth comparing with it.
    const std::string package =
        path == default_font_path
            ? " (it comes with Debian's console-data package; scripts/install-deps installs it)"
            : std::string(" (the VGA font ") + default_font_path + " comes with Debian's console-data package)";
    const os::file f = os::file::open(path, O_RDONLY);
    if (!f) return where + os::error_text(errno) + (os::stop_requested() ? "" : package);
    std::string bytes;
    if (const int err = os::read_up_to(f.get(), max_font_bytes, bytes)) {
        if (err == EFBIG)
            return where + "larger than " + std::to_string(max_font_bytes >> 20) + " MiB, not a console font";
        return where + os::error_text(err) + (os::stop_requested() ? "" : package);
    }
    auto parsed = font::parse({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    if (auto* err = std::get_if<std::string>(&parsed)) return where + *err + package;
    return parsed;
}

}  // namespace scrfx::picture
