#include "frames_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace scrfx::cli {

std::optional<std::string> read_frames(const std::string& path, std::vector<recorded_pause>& out) {
    const std::string what = "cannot read frames from " + path + ": ";
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return what + "it is a directory";
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return what + std::strerror(errno);
    out.clear();
    std::array<std::uint8_t, frame_record_size> rec{};
    std::uint64_t bytes = 0;
    while (true) {
        const std::size_t n = std::fread(rec.data(), 1, rec.size(), f.get());
        if (n == 0) break;
        bytes += n;
        if (n < rec.size()) {
            if (std::ferror(f.get())) return what + std::strerror(errno);
            return what + "record " + std::to_string(out.size() + 1) + " is cut short (" + std::to_string(n) +
                   " of its " + std::to_string(frame_record_size) +
                   " bytes, a 32-bit step count and a page); is it a --frames file?";
        }
        if (bytes > max_frames_bytes)
            return what + "larger than " + std::to_string(max_frames_bytes >> 20) + " MiB, more than a recording holds";
        recorded_pause& p = out.emplace_back();
        p.steps = rec[0] | rec[1] << 8 | rec[2] << 16 | std::uint32_t{rec[3]} << 24;
        std::memcpy(p.page.data(), rec.data() + 4, SCRFX_PAGE_BYTES);
    }
    if (std::ferror(f.get())) return what + std::strerror(errno);
    if (out.empty()) return path + " holds no frames: the script it recorded never paused, so there is nothing to draw";
    return std::nullopt;
}

}  // namespace scrfx::cli
