#include "picture/output_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/file.hpp"

namespace scrfx::picture {

namespace {

std::string failure(const char* what, const std::string& path, int err) {
    return std::string("cannot write ") + what + " to " + path + ": " + os::error_text(err);
}

// The permissions a plain open(O_CREAT, 0666) would have given, since mkstemp makes 0600.
mode_t created_mode() noexcept {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string directory_of(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Writes over the file itself: what a device, a pipe or a file of several names needs, where a
// renamed copy would replace the node or split the links.
std::optional<std::string> write_in_place(const std::string& path, const std::string& shown,
                                          std::span<const std::uint8_t> bytes, const char* what, int flags) {
    os::file f = os::file::open(path, O_WRONLY | flags);
    if (!f) return failure(what, shown, errno);
    if (const int err = os::write_all(f.get(), bytes)) return failure(what, shown, err);
    if (const int err = f.close()) return failure(what, shown, err);
    return std::nullopt;
}

// A copy beside `target` renamed over it once written and flushed, with the mode and owner the
// file had (or a new file's); false in `kept` when the owner could not be kept.
std::optional<std::string> replace(const std::string& target, const std::string& shown,
                                   std::span<const std::uint8_t> bytes, const char* what, const struct stat* old,
                                   bool& kept) {
    kept = true;
    // A short name of its own, so a target name as long as the file system allows still works.
    std::string temp = directory_of(target) + "/.scrfx-XXXXXX";
    os::file f(::mkostemp(temp.data(), O_CLOEXEC));
    if (!f) return failure(what, shown, errno);
    const auto discard = [&](int err) {
        ::unlink(temp.c_str());
        return failure(what, shown, err);
    };
    if (old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) &&
        ::fchown(f.get(), old->st_uid, old->st_gid) != 0) {
        ::unlink(temp.c_str());
        kept = false;
        return std::nullopt;
    }
    if (::fchmod(f.get(), old ? old->st_mode & 07777 : created_mode()) != 0) return discard(errno);
    if (const int err = os::write_all(f.get(), bytes)) return discard(err);
    // A full disk may only show when the data is flushed.
    if (::fsync(f.get()) != 0 && errno != EINVAL) return discard(errno);
    if (const int err = f.close()) return discard(err);
    if (::rename(temp.c_str(), target.c_str()) != 0) return discard(errno);
    return std::nullopt;
}

}  // namespace

std::variant<std::string, int> link_target(const std::string& path) {
    // The kernel's own bound on a chain of links.
    constexpr int max_links = 40;
    std::string at = path;
    for (int k = 0; k <= max_links; ++k) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            if (errno == ENOENT) return at;  // not there (yet): the name to create
            return errno;
        }
        if (!S_ISLNK(st.st_mode)) return at;
        std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
        if (n < 0) return errno;
        to.resize(static_cast<std::size_t>(n));
        at = !to.empty() && to[0] == '/' ? to : directory_of(at) + "/" + to;
    }
    return ELOOP;
}

std::optional<std::string> write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                                 const char* what) {
    // A symbolic link keeps pointing where it did: the file it names (even one still to be
    // made) is the one written.
    const auto resolved = link_target(path);
    if (const int* err = std::get_if<int>(&resolved)) return failure(what, path, *err);
    const std::string& target = std::get<std::string>(resolved);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return failure(what, path, EISDIR);
    if (exists && !S_ISREG(st.st_mode)) return write_in_place(target, path, bytes, what, 0);
    // A file its user may not write stays as it is, as with any other write: the directory's
    // permission to rename over it is not the file's own.
    if (exists && ::access(target.c_str(), W_OK) != 0) return failure(what, path, errno);
    // A file of several names stays one file, so it is rewritten where it is.
    if (exists && st.st_nlink > 1) return write_in_place(target, path, bytes, what, O_TRUNC);
    bool kept = true;
    if (auto err = replace(target, path, bytes, what, exists ? &st : nullptr, kept)) return err;
    // Another user's file in a directory of ours: rewritten in place keeps its owner.
    if (!kept) return write_in_place(target, path, bytes, what, O_TRUNC);
    return std::nullopt;
}

std::optional<std::string> check_writable(const std::string& path, const char* what) {
    const auto resolved = link_target(path);
    if (const int* err = std::get_if<int>(&resolved)) return failure(what, path, *err);
    const std::string& target = std::get<std::string>(resolved);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return failure(what, path, EISDIR);
        if (!S_ISREG(st.st_mode)) return std::nullopt;  // a device or a pipe: written in place
        if (::access(target.c_str(), W_OK) != 0) return failure(what, path, errno);
    }
    if (::access(directory_of(target).c_str(), W_OK | X_OK) != 0) return failure(what, path, errno);
    return std::nullopt;
}

}  // namespace scrfx::picture
