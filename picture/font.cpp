#include "picture/font.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>
#include <zlib.h>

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
    if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) {  // PSF1: always 8 wide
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
    std::memcpy(f.rows_.data(), bytes.data() + header, 256 * f.height_);
    return f;
}

std::variant<font, std::string> load_font(const std::string& path) {
    const std::string where = "font " + path + ": ";
    // The default font is a package's; any other is worth comparing with it.
    const std::string package =
        path == default_font_path
            ? " (it comes with Debian's console-data package; scripts/install-deps installs it)"
            : std::string(" (the VGA font ") + default_font_path + " comes with Debian's console-data package)";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return where + std::strerror(errno) + package;
    std::vector<std::uint8_t> bytes;
    std::uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        bytes.insert(bytes.end(), buf, buf + n);
        if (bytes.size() > max_font_bytes) {
            std::fclose(f);
            return where + "larger than " + std::to_string(max_font_bytes >> 20) + " MiB, not a console font";
        }
    }
    const bool failed = std::ferror(f) != 0;
    const int saved = errno;
    std::fclose(f);
    if (failed) return where + std::strerror(saved) + package;
    auto parsed = font::parse(bytes);
    if (auto* err = std::get_if<std::string>(&parsed)) return where + *err + package;
    return parsed;
}

}  // namespace scrfx::picture
