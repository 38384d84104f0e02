#include "picture/output_file.hpp"

#include <cerrno>
#include <cstdio>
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

std::optional<std::string> write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                                 const char* what) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return failure(what, path, EISDIR);
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return failure(what, path, errno);
    int err = 0;
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0 && err == 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno != EINTR) err = errno;
            continue;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (err == 0 && ::fchmod(fd, created_mode()) != 0) err = errno;
    // A full disk may only show when the data is flushed.
    if (err == 0 && ::fsync(fd) != 0 && errno != EINVAL) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && std::rename(temp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return failure(what, path, err);
    }
    return std::nullopt;
}

}  // namespace scrfx::picture
