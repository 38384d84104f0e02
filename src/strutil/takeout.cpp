#include <string_view>

#include <scrfx/host/extend.hpp>
#include <scrfx/strutil/strutil.hpp>

namespace scrfx {

namespace {

// Delimiters to pass before field n: n - 1 as an unsigned 16-bit number, so field 0 is the one
// after 65535 delimiters and field -1 the one after 65534.
constexpr word skip_count(sword field) noexcept { return static_cast<word>(field - 1); }

// The next delimiter at or after start; npos when none. A short text (a record of a few
// fields) is scanned byte by byte: memchr's set-up costs more than such a scan.
std::size_t next_delim(std::string_view text, char delim, std::size_t start) noexcept {
    if (text.size() > 32) return text.find(delim, start);
    for (std::size_t k = start; k < text.size(); ++k)
        if (text[k] == delim) return k;
    return std::string_view::npos;
}

// The field after `skip` delimiters, up to the next delimiter or the end; empty when the text
// has fewer delimiters. A NUL delimiter never matches, so only field 1 (the whole text) exists.
std::string_view field_after(std::string_view text, char delim, word skip) noexcept {
    std::size_t start = 0;
    if (skip != 0) {
        if (delim == '\0') return {};
        for (word passed = 0; passed != skip; ++passed) {
            const std::size_t at = next_delim(text, delim, start);
            if (at == std::string_view::npos) return {};
            start = at + 1;
        }
    }
    // start never passes the end (it is one past a delimiter found in the text), so the field is
    // cut out by hand: substr would bring in a throwing bounds check the library never needs.
    const std::size_t end = delim == '\0' ? std::string_view::npos : next_delim(text, delim, start);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    return std::string_view(text.data() + start, stop - start);
}

}  // namespace

std::string_view takeout_field(std::string_view text, char delim, sword field) noexcept {
    return field_after(text, delim, skip_count(field));
}

void TAKEOUT() noexcept {
    // Asked in a fixed order: field number, delimiter, text, then the text's length.
    const sword field = host_param_int(3);
    const char* delim_param = host_param_str(2);
    const char* text = host_param_str(1);
    const std::size_t len = host_param_strlen(1);

    std::string_view found;
    // A text or delimiter that is not a character value leaves nothing to scan or no byte to take.
    if (text && delim_param) {
        // The text ends at its length, so NUL bytes inside it are data; an empty delimiter
        // parameter leaves its terminating NUL as the delimiter.
        found = takeout_field(std::string_view(text, len), delim_param[0], field);
    }
    // Straight from the text: the host copies exactly this many bytes, so a field of any length
    // comes back whole with no buffer of ours in between.
    host_return_str(found.empty() ? "" : found.data(), found.size());
}

}  // namespace scrfx
