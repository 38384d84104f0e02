// --frames: every pause event as one record of pc/frames.hpp, up to the most a recording holds.
#pragma once

#include <string>

#include "os/file.hpp"
#include "pc/frames.hpp"
#include "run_watcher.hpp"

namespace scrfx::cli {

class frames_recorder final : public run_watcher {
public:
    explicit frames_recorder(std::string path) : path_(std::move(path)) {}

    std::optional<std::string> start(pc::adapter&) override;
    void on_pause(const pc::adapter& a, std::uint32_t steps) override;
    bool wants_zero_pauses() const noexcept override { return true; }  // every event is a frame
    std::optional<std::string> finish(const pc::adapter&, term::run_end) override;

    std::uint64_t frames() const noexcept { return frames_; }

private:
    std::string path_;
    os::file file_;
    std::string error_;  // the first failure; later frames are not written
    std::uint64_t frames_ = 0;
    pc::frame_record record_{};
};

}  // namespace scrfx::cli
