#include "cli/page_output.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pc/cp437.hpp"

namespace scrfx::cli {

std::string page_as_text(page_bytes page) {
    std::string out;
    out.reserve(25 * (80 * 3 + 1));
    for (std::size_t row = 0; row < 25; ++row) {
        for (std::size_t col = 0; col < 80; ++col) pc::append_utf8(out, pc::cp437_glyph(page[row * 160 + col * 2]));
        out += '\n';
    }
    return out;
}

std::optional<std::string> write_dump(const std::string& path, page_bytes page) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "cannot write dump to " + path + ": " + std::strerror(errno);
    const bool written = std::fwrite(page.data(), 1, page.size(), f) == page.size();
    const int saved = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) return "cannot write dump to " + path + ": " + std::strerror(written ? errno : saved);
    return std::nullopt;
}

}  // namespace scrfx::cli
