#include "page_output.hpp"

#include <cerrno>
#include <fcntl.h>

#include "os/file.hpp"

namespace scrfx::cli {

std::optional<std::string> write_dump(const std::string& path, pc::page_view page) {
    const auto failed = [&path](int err) { return "cannot write dump to " + path + ": " + os::error_text(err); };
    // Truncated in place, as a shell redirection does: the file keeps its mode and its links.
    os::file f = os::file::open(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (!f) return failed(errno);
    if (const int err = os::write_all(f.get(), page)) return failed(err);
    if (const int err = f.close()) return failed(err);
    return std::nullopt;
}

}  // namespace scrfx::cli
