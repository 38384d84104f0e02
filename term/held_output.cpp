#include "term/held_output.hpp"

#include "os/file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace scrfx::term {

void held_output::open_file() {
    fd_ = os::temporary_file("scrfx-output");
    // Without a temporary file, memory is still better than losing the output.
    if (!fd_) no_file_ = true;
}

void held_output::drop(std::size_t lines, int error) {
    lost_lines_ += lines;
    if (held_error_ == 0) held_error_ = error;
}

void held_output::spill(std::string_view line) {
    if (held_error_ != 0) return drop(1, held_error_);  // once full, later lines would be cut anyway
    std::string bytes;
    bytes.reserve(line.size() + 1);
    bytes += line;
    bytes += '\n';
    if (const int error = os::write_all(fd_.get(), bytes)) {
        // Part of the line may be in the file: take it out again, so no line is cut short.
        (void)!::ftruncate(fd_.get(), static_cast<off_t>(spilled_));
        (void)!::lseek(fd_.get(), 0, SEEK_END);
        return drop(1, error);
    }
    spilled_ += bytes.size();
    ++spilled_lines_;
}

void held_output::add(std::string_view line) {
    ++lines_;
    if (!fd_ && !no_file_ && memory_.size() + line.size() + 1 > limit_) open_file();
    if (!fd_) {
        memory_ += line;
        memory_ += '\n';
        return;
    }
    spill(line);
}

// The lines in the file, read back and written whole unless a write already failed, then the
// file closed; the error of the first failed write, or 0. Lines not yet read back when reading
// fails are lost; one cut by it is not written.
int held_output::copy_spilled(std::FILE* out, int out_error) {
    std::size_t unread = spilled_lines_;
    std::string part;
    int read_error = ::lseek(fd_.get(), 0, SEEK_SET) == 0 ? 0 : errno;
    char buf[65536];
    for (std::size_t left = spilled_; left > 0 && out_error == 0 && read_error == 0;) {
        const ssize_t n = ::read(fd_.get(), buf, std::min(sizeof buf, left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            read_error = n < 0 ? errno : EIO;
            break;
        }
        left -= static_cast<std::size_t>(n);
        part.append(buf, static_cast<std::size_t>(n));
        const std::size_t whole = part.rfind('\n') + 1;  // 0 when no line ends in it yet
        if (whole == 0) continue;
        unread -=
            static_cast<std::size_t>(std::count(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(whole), '\n'));
        if (std::fwrite(part.data(), 1, whole, out) != whole) out_error = errno;
        part.erase(0, whole);
    }
    if (read_error != 0) {
        lost_lines_ += unread;
        if (held_error_ == 0) read_back_error_ = read_error;
    }
    fd_.close();
    spilled_ = spilled_lines_ = 0;
    return out_error;
}

// What went wrong since the last write_to, in one sentence, or nothing.
std::optional<std::string> held_output::problem(int out_error) const {
    if (out_error != 0) return "cannot write the script's output: " + os::error_text(out_error);
    if (held_error_ == 0 && read_back_error_ == 0) return std::nullopt;
    return std::to_string(lost_lines_) + " of the " + std::to_string(lines_) +
           " lines the script printed were lost: the temporary file that held them while the "
           "live view was up " +
           (held_error_ != 0 ? "took no more (" + os::error_text(held_error_)
                             : "could not be read back (" + os::error_text(read_back_error_)) +
           ")";
}

void held_output::forget_counts() noexcept {
    no_file_ = false;
    lines_ = lost_lines_ = 0;
    held_error_ = read_back_error_ = 0;
}

std::optional<std::string> held_output::write_to(std::FILE* out) {
    int out_error = 0;
    if (std::fwrite(memory_.data(), 1, memory_.size(), out) != memory_.size()) out_error = errno;
    memory_.clear();
    if (fd_) out_error = copy_spilled(out, out_error);
    if (std::fflush(out) != 0 && out_error == 0) out_error = errno;
    std::optional<std::string> said = problem(out_error);
    forget_counts();
    return said;
}

}  // namespace scrfx::term
