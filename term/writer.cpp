#include "term/writer.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <poll.h>
#include <unistd.h>
#include <utility>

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

placement place_page(int window_rows, int window_cols) noexcept {
    placement p;
    if (window_rows < SCRFX_PAGE_ROWS || window_cols < SCRFX_PAGE_COLS) {
        p.clipped = true;
        p.rows = std::clamp(window_rows - 1, 0, SCRFX_PAGE_ROWS);
        p.cols = std::clamp(window_cols, 0, SCRFX_PAGE_COLS);
        p.line_row = window_rows - 1;
        p.line_cols = window_cols;
        return p;
    }
    p.top = (window_rows - SCRFX_PAGE_ROWS) / 2;
    p.left = (window_cols - SCRFX_PAGE_COLS) / 2;
    if (p.top + SCRFX_PAGE_ROWS < window_rows) p.line_row = p.top + SCRFX_PAGE_ROWS;
    return p;
}

int columns_of(std::string_view text) noexcept {
    int n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string first_columns(std::string_view text, int cols) {
    std::string out;
    int n = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && n++ == cols) break;
        out += c;
    }
    return out;
}

frame_writer::frame_writer(colour_options colours, terminal_caps caps)
    : colours_(colours),
      caps_(std::move(caps)),
      glyphs_(caps_.utf8 ? glyph_set() : glyph_set::without_utf8(caps_.acsc, caps_.smacs, caps_.rmacs)) {}

void frame_writer::set_clip(int rows_shown, int cols_shown) noexcept {
    rows_shown = std::clamp(rows_shown, 0, rows);
    cols_shown = std::clamp(cols_shown, 0, cols);
    if (rows_shown != clip_rows_ || cols_shown != clip_cols_) valid_ = false;
    clip_rows_ = rows_shown;
    clip_cols_ = cols_shown;
}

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

namespace {

constexpr std::uint8_t shown_char(std::uint8_t ch) noexcept { return ch == 0x00 || ch == 0xFF ? 0x20 : ch; }

}  // namespace

// Clears the screen. A cleared cell shows a space in the colours of the clear: cleared in the
// colours most of the page's blank cells have, those cells need not be sent. A terminal that
// clears only to its default colours is cleared to those, and then sent every cell; so is a
// blank that blinks, since clearing never does.
void frame_writer::clear(page_view page) {
    out_ += "\x1b[0m";
    pen_.reset();
    std::optional<std::uint8_t> blank;
    if (!colours_.colour) {
        blank = 0x07;  // no colours at all: a cleared cell is any blank
    } else if (caps_.colour_erase) {
        std::array<std::uint32_t, 256> count{};
        for (std::size_t off = 0; off < page.size(); off += 2)
            if (shown_char(page[off]) == 0x20) ++count[page[off + 1]];
        // A clear fills with the background colour alone: a blank that blinks, is underlined,
        // reversed or hidden does not look cleared.
        const auto clears_as = [this](unsigned a) {
            const style s = style_for(static_cast<std::uint8_t>(a), colours_, display_);
            return !s.blink && !s.underline && !s.reverse && !s.hidden;
        };
        for (unsigned a = 0; a < count.size(); ++a)
            if (count[a] != 0 && (!blank || count[a] > count[*blank]) && clears_as(a))
                blank = static_cast<std::uint8_t>(a);
        if (blank) {
            const style s = style_for(*blank, colours_, display_);
            append_sgr_change(out_, nullptr, s);
            pen_ = s;
        }
    }
    out_ += "\x1b[2J";
    if (!blank) return;
    for (std::size_t off = 0; off < sent_.size(); off += 2) {
        sent_[off] = 0x20;
        sent_[off + 1] = *blank;
    }
    valid_ = true;
}

void frame_writer::set_alternate(bool on) {
    if (on == alternate_) return;
    out_ += on ? glyphs_.enter_alternate() : glyphs_.exit_alternate();
    alternate_ = on;
}

void frame_writer::put_glyph(std::uint8_t ch) {
    set_alternate(glyphs_.alternate(ch));
    out_ += glyphs_.bytes(ch);
}

// The glyph just sent, `times` more: as REP where that is shorter.
void frame_writer::repeat(std::uint8_t ch, int times) {
    if (times <= 0) return;
    const std::string_view glyph = glyphs_.bytes(ch);
    const std::size_t rep_bytes = times < 10 ? 4 : times < 100 ? 5 : 6;
    if (caps_.repeat && rep_bytes < glyph.size() * static_cast<std::size_t>(times)) {
        out_ += "\x1b[";
        append_number(out_, times);
        out_ += 'b';
        return;
    }
    for (int k = 0; k < times; ++k) out_ += glyph;
}

std::string_view frame_writer::render(page_view page) {
    out_.clear();
    cleared_ = !valid_;
    if (!valid_) clear(page);
    const bool diff = valid_;
    for (int r = 0; r < clip_rows_; ++r) {
        int cursor_col = -1;  // where the next glyph lands on this row; -1: not placed yet
        // The last glyph sent on this row and how many more of it are owed: a run of equal
        // cells goes out as one glyph and a repeat.
        std::uint8_t last = 0;
        int owed = 0;
        for (int c = 0; c < clip_cols_; ++c) {
            const auto off = static_cast<std::size_t>((r * cols + c) * 2);
            const std::uint8_t ch = shown_char(page[off]);
            const std::uint8_t attr = colours_.colour ? page[off + 1] : std::uint8_t{0x07};
            if (diff && sent_[off] == ch && sent_[off + 1] == attr) continue;
            sent_[off] = ch;
            sent_[off + 1] = attr;
            const std::optional<style> s =
                colours_.colour ? std::optional<style>(style_for(attr, colours_, display_)) : std::nullopt;
            if (cursor_col == c && ch == last && (!s || *pen_ == *s)) {
                ++owed;
                cursor_col = c + 1;
                continue;
            }
            repeat(last, owed);
            owed = 0;
            move_to(r, c, cursor_col);
            if (s && (!pen_ || *pen_ != *s)) {
                append_sgr_change(out_, pen_ ? &*pen_ : nullptr, *s);
                pen_ = *s;
            }
            put_glyph(ch);
            last = ch;
            cursor_col = c + 1;
        }
        repeat(last, owed);
    }
    // Whatever follows a frame (a hint, the restore) is written in the normal set.
    set_alternate(false);
    valid_ = true;
    return out_;
}

void frame_writer::present(page_view page, sink& out) {
    const std::string_view bytes = render(page);
    if (!bytes.empty()) out.write(bytes);
}

}  // namespace scrfx::term
