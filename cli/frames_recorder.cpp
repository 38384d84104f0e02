#include "frames_recorder.hpp"

#include <cerrno>
#include <cstring>

namespace scrfx::cli {

frames_recorder::~frames_recorder() {
    if (file_) std::fclose(file_);
}

std::optional<std::string> frames_recorder::start(pc::adapter&) {
    file_ = std::fopen(path_.c_str(), "wb");
    if (!file_) return "cannot write frames to " + path_ + ": " + std::strerror(errno);
    return std::nullopt;
}

void frames_recorder::on_pause(const pc::adapter& a, std::uint32_t steps) {
    if (!file_ || !error_.empty()) return;
    const unsigned char head[4] = {static_cast<unsigned char>(steps), static_cast<unsigned char>(steps >> 8),
                                   static_cast<unsigned char>(steps >> 16), static_cast<unsigned char>(steps >> 24)};
    const auto page = a.active_page();
    if (std::fwrite(head, 1, sizeof head, file_) != sizeof head ||
        std::fwrite(page.data(), 1, page.size(), file_) != page.size())
        error_ = std::strerror(errno);
    ++frames_;
}

std::optional<std::string> frames_recorder::finish(const pc::adapter&, term::run_end) {
    if (!file_) return std::nullopt;
    if (std::fclose(file_) != 0 && error_.empty()) error_ = std::strerror(errno);
    file_ = nullptr;
    if (!error_.empty()) return "cannot write frames to " + path_ + ": " + error_;
    return std::nullopt;
}

}  // namespace scrfx::cli
