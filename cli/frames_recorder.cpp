#include "frames_recorder.hpp"

#include <cerrno>
#include <fcntl.h>

#include "os/signals.hpp"

namespace scrfx::cli {

std::optional<std::string> frames_recorder::start(pc::adapter&) {
    // Truncated in place, as a shell redirection does: the file keeps its mode and its links.
    file_ = os::file::open(path_, O_WRONLY | O_CREAT | O_TRUNC);
    if (!file_) {
        if (errno == EINTR && os::stop_requested()) return std::string("interrupted");
        return "cannot write frames to " + path_ + ": " + os::error_text(errno);
    }
    return std::nullopt;
}

void frames_recorder::on_pause(const pc::adapter& a, std::uint32_t steps) {
    if (!file_ || !error_.empty()) return;
    // Past this, render would refuse the recording: stop it and say so, rather than fill a disk.
    if (frames_ == pc::max_frame_records) {
        error_ = "the run paused more than " + std::to_string(pc::max_frame_records) +
                 " times, the most a recording holds; the first " + std::to_string(pc::max_frame_records) + " are kept";
        return;
    }
    pc::encode_frame(steps, a.active_page(), record_);
    if (const int err = os::write_all(file_.get(), record_)) error_ = os::error_text(err);
    ++frames_;
}

std::optional<std::string> frames_recorder::finish(const pc::adapter&, term::run_end) {
    if (!file_) return std::nullopt;
    if (const int err = file_.close(); err != 0 && error_.empty()) error_ = os::error_text(err);
    if (!error_.empty()) return "cannot write frames to " + path_ + ": " + error_;
    return std::nullopt;
}

}  // namespace scrfx::cli
