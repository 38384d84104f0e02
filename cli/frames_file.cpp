/*
 * Opens a frames recording, proves from its size that it holds a whole number of records within
 * the limit, and then reads it record by record. Opening by path leads to opening by descriptor,
 * where a source that is not a regular file goes through spool, so that check_size and the later
 * seeks work on a file in each case. From then on the file offset, read_ and count_ move together:
 * seek sets the position, next advances it and keeps the first error until another seek.
 */
#include "frames_file.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/signals.hpp"

namespace scrfx::cli {

namespace {

using pc::frame_record_bytes;
using pc::max_frame_records;

std::string cannot(const std::string& name, const std::string& why) {
    return "cannot read frames from " + name + ": " + why;
}

// A read broken off by a stop request is reported as a plain "interrupted", without the file's
// name, since the file is not at fault.
std::string read_failure(const std::string& name, int err) {
    return err == EINTR && os::stop_requested() ? std::string("interrupted") : cannot(name, os::error_text(err));
}

// The checks a whole recording must pass, from its size alone.
std::optional<std::string> check_size(const std::string& name, std::uint64_t bytes, bool more) {
    // Tested first, because zero bytes would pass both checks below: 0 divides evenly into
    // records.
    if (bytes == 0) return name + " holds no frames: the script it recorded never paused, so there is nothing to draw";
    if (more || bytes / frame_record_bytes > max_frame_records)
        return cannot(
            name, "it holds more than " + std::to_string(max_frame_records) + " frames, the most a recording holds");
    // With records of R bytes, a file of 2R + 10 bytes has two whole frames, and the message says
    // that frame 3 has only 10 of its bytes.
    if (bytes % frame_record_bytes != 0)
        return cannot(name, "its " + std::to_string(bytes) + " bytes are not a whole number of " +
                                std::to_string(frame_record_bytes) +
                                "-byte frames (a 32-bit step count and a page each): frame " +
                                std::to_string(bytes / frame_record_bytes + 1) + " has only " +
                                std::to_string(bytes % frame_record_bytes) + " of its bytes; is it a --frames file?");
    return std::nullopt;
}

// A pipe, a device or standard input into an unnamed temporary file, up to one record past the
// limit; the byte count copied and whether the source went on past that.
std::variant<os::file, std::string> spool(int from, const std::string& name, std::uint64_t& bytes, bool& more) {
    os::file tmp = os::temporary_file("scrfx-frames");
    if (!tmp) return cannot(name, "no temporary file to hold it: " + os::error_text(errno));
    // One record past the limit is still copied, so a source of exactly that length is refused by
    // its byte count alone.
    const std::uint64_t most = (max_frame_records + 1) * frame_record_bytes;
    std::array<std::uint8_t, 1 << 16> buf;
    bytes = 0;
    more = false;
    for (;;) {
        const ssize_t n = os::read_full(from, buf);
        if (n < 0) return read_failure(name, errno);
        if (n == 0) break;
        // The chunk that would pass the limit is dropped and not counted, so bytes may still look
        // acceptable; more carries the refusal to check_size.
        if (bytes + static_cast<std::uint64_t>(n) > most) {
            more = true;
            break;
        }
        if (const int err = os::write_all(tmp.get(), std::span(buf.data(), static_cast<std::size_t>(n))))
            return cannot(name, "its temporary copy: " + os::error_text(err));
        bytes += static_cast<std::uint64_t>(n);
        // A chunk that does not fill the buffer is taken as the end of the source, which spares
        // another read.
        if (static_cast<std::size_t>(n) < buf.size()) break;
    }
    // The writes left the offset at the end of the copy; reading has to begin at its first record.
    if (::lseek(tmp.get(), 0, SEEK_SET) != 0) return cannot(name, os::error_text(errno));
    return tmp;
}

}  // namespace

std::variant<frames_file, std::string> frames_file::open(const std::string& path) {
    const bool stdin_source = path == "-";
    const std::string name = stdin_source ? "<stdin>" : path;
    // Duplicated so that the os::file holds a descriptor of its own, not descriptor 0 itself.
    os::file f = stdin_source ? os::file(::dup(STDIN_FILENO)) : os::file::open(path, O_RDONLY);
    if (!f) return read_failure(name, errno);
    return open(std::move(f), name);
}

std::variant<frames_file, std::string> frames_file::open(os::file f, const std::string& name) {
    struct stat st {};
    if (::fstat(f.get(), &st) != 0) return cannot(name, os::error_text(errno));
    if (auto why = os::directory_refusal(f.get())) return cannot(name, *why);
    std::uint64_t bytes = static_cast<std::uint64_t>(st.st_size);
    bool more = false;
    if (!S_ISREG(st.st_mode)) {
        auto copied = spool(f.get(), name, bytes, more);
        if (auto* err = std::get_if<std::string>(&copied)) return *err;
        f = std::move(std::get<os::file>(copied));
    }
    if (auto err = check_size(name, bytes, more)) return *err;
    return frames_file(std::move(f), name, bytes / frame_record_bytes);
}

std::optional<std::string> frames_file::seek(std::uint64_t index) {
    // An index equal to count_ is allowed and stands at the end: with 5 frames, seek(5) works and
    // next then ends cleanly, while seek(6) reports no frame 7.
    if (index > count_) return cannot(name_, "it has no frame " + std::to_string(index + 1));
    const auto at = static_cast<off_t>(index * frame_record_bytes);
    if (::lseek(file_.get(), at, SEEK_SET) != at) return cannot(name_, os::error_text(errno));
    read_ = index;
    error_.reset();
    return std::nullopt;
}

bool frames_file::next(pc::frame_record& out) {
    if (error_) return false;
    const ssize_t n = os::read_full(file_.get(), out);
    if (n < 0) {
        error_ = read_failure(name_, errno);
        return false;
    }
    // A file that grew or shrank after its size was checked is not the recording checked.
    if (n == 0 && read_ == count_) return false;
    // With count_ 3, no bytes at read_ 2 means the file shrank, and any bytes at read_ 3 mean it
    // grew.
    if (static_cast<std::size_t>(n) != out.size() || read_ == count_) {
        error_ = cannot(name_, "it changed while read");
        return false;
    }
    ++read_;
    return true;
}

}  // namespace scrfx::cli
