// An open file descriptor owned by one object and closed once, and the whole-buffer reads and
// writes every caller needs (short transfers and EINTR handled here, once). A stop asked for by a
// signal (os/signals.hpp) ends a blocked open, read or write instead of restarting it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace scrfx::os {

class file {
public:
    file() noexcept = default;
    explicit file(int fd) noexcept : fd_(fd) {}
    ~file() { close(); }
    file(file&& other) noexcept : fd_(other.release()) {}
    file& operator=(file&& other) noexcept {
        if (this != &other) {
            close();
            fd_ = other.release();
        }
        return *this;
    }
    file(const file&) = delete;
    file& operator=(const file&) = delete;

    // open(2) with O_CLOEXEC added; an invalid file and errno set on failure. A blocked open
    // (a FIFO with no one at the other end) gives up with EINTR once a stop is asked for.
    static file open(const std::string& path, int flags, mode_t mode = 0666) noexcept;

    bool is_open() const noexcept { return fd_ >= 0; }
    explicit operator bool() const noexcept { return is_open(); }
    int get() const noexcept { return fd_; }
    int release() noexcept {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now; 0, or the errno of a failed close (a full disk may only show here).
    int close() noexcept;

private:
    int fd_ = -1;
};

// A new file of no name in $TMPDIR (else /tmp), for what is held a while and then read back:
// removed once closed, whatever happens. An invalid file and errno set on failure.
file temporary_file(const char* prefix);

// Writes all of `bytes` to fd; 0, or the errno of the failure.
int write_all(int fd, std::span<const std::uint8_t> bytes) noexcept;
int write_all(int fd, std::string_view bytes) noexcept;

// Reads until `buf` is full or the input ends; the count read (short only at the end), or -1
// with errno set.
ssize_t read_full(int fd, std::span<std::uint8_t> buf) noexcept;

// Appends everything fd holds to `out`, refusing past `limit` bytes; 0, EFBIG past the limit,
// or the errno of a failed read.
int read_up_to(int fd, std::size_t limit, std::string& out);

// The text of an errno value, for messages; "interrupted" for a call a stop cut short.
std::string error_text(int err);

// "it is a directory" when PATH (links followed) or the open fd is one, for a refusal before
// anything is read: POSIX opens a directory for reading and fails only at the first read, Windows
// calls it a denied permission, and neither says it as plainly. Nothing otherwise.
std::optional<std::string> directory_refusal(const std::string& path);
std::optional<std::string> directory_refusal(int fd);

}  // namespace scrfx::os
