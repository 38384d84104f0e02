#include "page_output.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace scrfx::cli {

std::optional<std::string> write_dump(const std::string& path, pc::page_view page) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "cannot write dump to " + path + ": " + std::strerror(errno);
    const bool written = std::fwrite(page.data(), 1, page.size(), f) == page.size();
    const int saved = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) return "cannot write dump to " + path + ": " + std::strerror(written ? errno : saved);
    return std::nullopt;
}

}  // namespace scrfx::cli
