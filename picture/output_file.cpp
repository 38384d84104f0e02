#include "picture/output_file.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scrfx::picture {

namespace {

std::string failure(const char* what, const std::string& path, int err) {
    return std::string("cannot write ") + what + " to " + path + ": " + std::strerror(err);
}

// The permissions a plain open(O_CREAT, 0666) would have given, since mkstemp makes 0600.
mode_t created_mode() noexcept {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

namespace {

// Writes everything to fd; 0 or the errno of the failure.
int write_all(int fd, std::span<const std::uint8_t> bytes) {
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

// A device, a pipe or a socket named as the picture (/dev/stdout, a FIFO) is written straight
// to: renaming a file over it would replace the device node instead of writing to it.
std::optional<std::string> write_in_place(const std::string& path, std::span<const std::uint8_t> bytes,
                                          const char* what) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return failure(what, path, errno);
    int err = write_all(fd, bytes);
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) return failure(what, path, err);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                                 const char* what) {
    // A symbolic link keeps pointing where it did: the file it names is the one replaced.
    std::string target = path;
    char resolved[PATH_MAX];
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(path.c_str(), resolved)) target = resolved;
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return failure(what, path, EISDIR);
        if (!S_ISREG(st.st_mode)) return write_in_place(target, bytes, what);
    }
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return failure(what, path, errno);
    int err = write_all(fd, bytes);
    if (err == 0 && ::fchmod(fd, created_mode()) != 0) err = errno;
    // A full disk may only show when the data is flushed.
    if (err == 0 && ::fsync(fd) != 0 && errno != EINVAL) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && std::rename(temp.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return failure(what, path, err);
    }
    return std::nullopt;
}

std::optional<std::string> check_writable(const std::string& path, const char* what) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return failure(what, path, EISDIR);
        if (!S_ISREG(st.st_mode)) return std::nullopt;  // a device or a pipe: written in place
    }
    const std::string::size_type slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return failure(what, path, errno);
    return std::nullopt;
}

}  // namespace scrfx::picture
