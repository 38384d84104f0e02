// --frames: every pause event as a little-endian uint32 step count followed by the 4000 bytes
// of page 0 of the active segment at that moment.
#pragma once

#include <cstdio>
#include <string>

#include "run_watcher.hpp"

namespace scrfx::cli {

class frames_recorder final : public run_watcher {
public:
    explicit frames_recorder(std::string path) : path_(std::move(path)) {}
    ~frames_recorder() override;
    frames_recorder(const frames_recorder&) = delete;
    frames_recorder& operator=(const frames_recorder&) = delete;

    std::optional<std::string> start(pc::adapter&) override;
    void on_pause(const pc::adapter& a, std::uint32_t steps) override;
    bool wants_zero_pauses() const noexcept override { return true; }  // every event is a frame
    std::optional<std::string> finish(const pc::adapter&, term::run_end) override;

    std::uint64_t frames() const noexcept { return frames_; }

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    std::string error_;  // the first failure; later frames are not written
    std::uint64_t frames_ = 0;
};

}  // namespace scrfx::cli
