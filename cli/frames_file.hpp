// A --frames recording read back: opened and checked whole before anything is drawn from it, so
// an empty source, a cut-off last record or one past the limit is refused whatever kind of file
// it is (a file, a device, a pipe, standard input).
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "os/file.hpp"
#include "pc/frames.hpp"

namespace scrfx::cli {

class frames_file {
public:
    // Opens PATH ('-': standard input). A source that is not a regular file is copied to an
    // unnamed temporary file first, so that it too is known whole before it is drawn.
    static std::variant<frames_file, std::string> open(const std::string& path);
    // The same for a file already open, called `name` in the messages.
    static std::variant<frames_file, std::string> open(os::file f, const std::string& name);

    std::uint64_t count() const noexcept { return count_; }
    // Goes back to record `index` (0: the first), for another pass or a single record.
    std::optional<std::string> seek(std::uint64_t index);
    // The next record; false after the last one or on a failure (see error()).
    bool next(pc::frame_record& out);
    // Why reading stopped early, once next() returned false; nothing at a clean end.
    const std::optional<std::string>& error() const noexcept { return error_; }

    // Reads records `first` up to `end` in order, calling fn(index, record) on each; fn returns
    // false to stop there. Why the file stopped the reading early (a seek or a read that failed);
    // nothing when it reached `end` or fn stopped it.
    template <class Fn>
    std::optional<std::string> for_each(std::uint64_t first, std::uint64_t end, Fn&& fn) {
        if (auto err = seek(first)) return err;
        pc::frame_record rec{};
        for (std::uint64_t n = first; n < end && next(rec); ++n)
            if (!fn(n, std::as_const(rec))) return std::nullopt;
        return error_;
    }
    // Every record, and the file must end after the last: one that grew since it was checked is
    // refused.
    template <class Fn>
    std::optional<std::string> for_each(Fn&& fn) {
        return for_each(0, std::numeric_limits<std::uint64_t>::max(), std::forward<Fn>(fn));
    }

private:
    frames_file(os::file f, std::string name, std::uint64_t count)
        : file_(std::move(f)), name_(std::move(name)), count_(count) {}

    os::file file_;
    std::string name_;
    std::uint64_t count_;
    std::uint64_t read_ = 0;
    std::optional<std::string> error_;
};

}  // namespace scrfx::cli
