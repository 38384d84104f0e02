#include "term/writer.hpp"

#include <cerrno>
#include <charconv>
#include <poll.h>
#include <unistd.h>

#include "term/glyph.hpp"

namespace scrfx::term {

void write_all(int fd, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd p{fd, POLLOUT, 0};
                const int r = ::poll(&p, 1, -1);
                if ((r > 0 && !(p.revents & (POLLERR | POLLHUP | POLLNVAL))) || (r < 0 && errno == EINTR)) continue;
            }
            return;  // the terminal is gone; nothing sensible is left to do with the bytes
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void fd_sink::write(std::string_view bytes) { write_all(fd_, bytes); }

void frame_writer::set_origin(int row, int col) noexcept {
    if (row != origin_row_ || col != origin_col_) valid_ = false;
    origin_row_ = row;
    origin_col_ = col;
}

namespace {

void append_number(std::string& out, int n) {
    char digits[12];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, r.ptr);
}

}  // namespace

void frame_writer::move_to(int row, int col, int cursor_col) {
    if (cursor_col == col) return;
    out_ += "\x1b[";
    if (cursor_col < 0) {
        // Each row starts from an absolute position, so a glyph some terminal draws wide can
        // shift at most the rest of its own row.
        append_number(out_, origin_row_ + row + 1);
        out_ += ';';
        append_number(out_, origin_col_ + col + 1);
        out_ += 'H';
    } else {
        append_number(out_, origin_col_ + col + 1);
        out_ += 'G';
    }
}

std::string_view frame_writer::render(page_view page) {
    out_.clear();
    if (!valid_) {
        out_ += "\x1b[0m\x1b[2J";
        pen_.reset();
    }
    for (int r = 0; r < rows; ++r) {
        int cursor_col = -1;  // where the next glyph lands on this row; -1: not placed yet
        for (int c = 0; c < cols; ++c) {
            const auto off = static_cast<std::size_t>((r * cols + c) * 2);
            std::uint8_t ch = page[off];
            std::uint8_t attr = page[off + 1];
            if (ch == 0x00 || ch == 0xFF) ch = 0x20;  // shown blank, like a space
            if (!colours_.colour) attr = 0x07;
            if (valid_ && sent_[off] == ch && sent_[off + 1] == attr) continue;
            sent_[off] = ch;
            sent_[off + 1] = attr;
            move_to(r, c, cursor_col);
            if (colours_.colour) {
                const style s = style_for(attr, colours_, display_);
                if (!pen_ || *pen_ != s) {
                    append_sgr_change(out_, pen_ ? &*pen_ : nullptr, s);
                    pen_ = s;
                }
            }
            out_ += glyph_utf8(ch);
            cursor_col = c + 1;
        }
    }
    valid_ = true;
    return out_;
}

void frame_writer::present(page_view page, sink& out) {
    const std::string_view bytes = render(page);
    if (!bytes.empty()) out.write(bytes);
}

}  // namespace scrfx::term
