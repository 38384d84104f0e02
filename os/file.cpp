#include "os/file.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
// The C runtime's descriptors: bytes as they are, and not inherited by child processes.
#define O_CLOEXEC (_O_BINARY | _O_NOINHERIT)
#else
#include <unistd.h>
#endif

#include "os/signals.hpp"

namespace scrfx::os {

namespace {

// A call cut short by a signal is tried again unless the signal asked the run to stop.
bool retry(int err) noexcept { return err == EINTR && !stop_requested(); }

// Windows' _read and _write count in unsigned int; a gigabyte a turn suits both platforms.
unsigned turn(std::size_t left) noexcept {
    constexpr std::size_t most = std::size_t{1} << 30;
    return static_cast<unsigned>(left < most ? left : most);
}

}  // namespace

file file::open(const std::string& path, int flags, mode_t mode) noexcept {
    for (;;) {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
        if (fd >= 0) return file(fd);
        if (!retry(errno)) return file();
    }
}

int file::close() noexcept {
    if (fd_ < 0) return 0;
    // Linux closes the descriptor even when close fails: never try again.
    const int r = ::close(fd_);
    fd_ = -1;
    return r == 0 || errno == EINTR ? 0 : errno;
}

file temporary_file(const char* prefix) {
    // Where the user keeps temporary files, as other programs do (tmpfile(3) ignores TMPDIR).
    const char* dir = std::getenv("TMPDIR");
    std::string path = dir && *dir ? dir : "/tmp";
    path += std::string("/") + prefix + "-XXXXXX";
#ifdef _WIN32
    if (!_mktemp(path.data())) return file();
    return file::open(path, O_RDWR | O_CREAT | O_EXCL | _O_TEMPORARY, 0600);
#else
    file f(::mkostemp(path.data(), O_CLOEXEC));
    if (f) ::unlink(path.c_str());
    return f;
#endif
}

int write_all(int fd, std::span<const std::uint8_t> bytes) noexcept {
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, turn(left));
        if (n < 0) {
            if (retry(errno)) continue;
            return errno;
        }
        if (n == 0) return EIO;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

int write_all(int fd, std::string_view bytes) noexcept {
    return write_all(fd, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

ssize_t read_full(int fd, std::span<std::uint8_t> buf) noexcept {
    std::size_t got = 0;
    while (got < buf.size()) {
        const ssize_t n = ::read(fd, buf.data() + got, turn(buf.size() - got));
        if (n < 0) {
            if (retry(errno)) continue;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

int read_up_to(int fd, std::size_t limit, std::string& out) {
    std::uint8_t buf[65536];
    for (;;) {
        const ssize_t n = read_full(fd, buf);
        if (n < 0) return errno;
        out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
        if (out.size() > limit) return EFBIG;
        if (static_cast<std::size_t>(n) < sizeof buf) return 0;
    }
}

std::string error_text(int err) {
    if (err == EINTR && stop_requested()) return "interrupted";
    return std::strerror(err);
}

std::optional<std::string> directory_refusal(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return "it is a directory";
    return std::nullopt;
}

std::optional<std::string> directory_refusal(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) return "it is a directory";
    return std::nullopt;
}

}  // namespace scrfx::os
