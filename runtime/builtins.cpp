/*
 * Implements the functions a script can call by name, and the number formatting and type names
 * they share. A caller finds an entry with find_builtin and runs it through call_builtin, which
 * checks the argument count before the function sees the arguments. The functions then fetch and
 * check each argument through the helpers at the top, which throw builtin_error with the
 * argument's number when one is unfit. Those that change the screen do so between begin_call and
 * end_call, after their checks have passed.
 */
#include "runtime/builtins.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include <scrfx/host/extend.hpp>
#include "pc/cp437.hpp"

namespace scrfx::rt {

namespace {

constexpr int last_row = 24;
constexpr int last_col = 79;

// Numbers count from 1, as the script's author would; call_builtin uses 0 for a complaint about
// the whole call.
[[noreturn]] void refuse(int arg, const std::string& message) { throw builtin_error(arg, message); }

// Looks through references, so a variable passed by reference reads like a plain value. An
// argument past the end yields the static empty value, which lives as long as the program, so the
// returned reference stays valid and a left-out argument looks the same as an explicit NIL.
const value& arg(std::span<const value> args, int n) {
    static const value none;
    return static_cast<std::size_t>(n) <= args.size() ? args[static_cast<std::size_t>(n) - 1].deref() : none;
}

bool given(std::span<const value> args, int n) { return !arg(args, n).is_nil(); }

double number_arg(std::span<const value> args, int n, const char* fn) {
    const value& v = arg(args, n);
    const double* d = v.as_number();
    if (!d) refuse(n, std::string(fn) + " needs a number as argument " + std::to_string(n) + ", not " + type_name(v));
    return *d;
}

std::string_view string_arg(std::span<const value> args, int n, const char* fn) {
    const value& v = arg(args, n);
    const string_value* s = v.as_string();
    if (!s) refuse(n, std::string(fn) + " needs a string as argument " + std::to_string(n) + ", not " + type_name(v));
    return s->view();
}

// A whole number within lo..hi; fractions are cut toward zero as the host does.
long whole_arg(std::span<const value> args, int n, const char* fn, long lo, long hi, const char* what) {
    const double d = number_arg(args, n, fn);
    const double t = std::trunc(d);
    // Written as a negated "inside" test because every comparison with NaN is false, so NaN is
    // refused too. The test must come before the cast, which is undefined for a double that does
    // not fit in a long.
    if (!(t >= static_cast<double>(lo) && t <= static_cast<double>(hi)))
        refuse(n, std::string(fn) + ": " + what + " must be " + std::to_string(lo) + " to " + std::to_string(hi));
    return static_cast<long>(t);
}

// A count for REPLICATE and SPACE: negative counts give nothing, as in the host.
std::size_t count_arg(std::span<const value> args, int n, const char* fn) {
    const double d = number_arg(args, n, fn);
    if (std::isnan(d)) refuse(n, std::string(fn) + ": the count is not a number");
    if (d <= 0) return 0;
    // Any larger count, infinity included, becomes one past the limit: the cast below stays in
    // range and the caller's own length check still refuses it with its own message.
    if (d > static_cast<double>(max_string_size)) return max_string_size + 1;
    return static_cast<std::size_t>(d);
}

value make_string(std::string_view bytes) { return value::str(bytes); }

// Gives the shortest text that reads back as the same double, with negative zero shown as 0.
std::string shortest(double d) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, d == 0 ? 0.0 : d);
    return std::string(buf, r.ptr);
}

// Both corners belong to the rectangle, hence the + 1: rows 0 to 24 and columns 0 to 79 make 25 *
// 80 = 2000 cells.
struct screen_rect {
    int top, left, bottom, right;
    std::size_t cells() const { return static_cast<std::size_t>((bottom - top + 1) * (right - left + 1)); }
};

// The rectangle of SAVESCREEN and RESTSCREEN; left-out coordinates take the whole screen.
screen_rect rect_args(std::span<const value> args, const char* fn) {
    const int defaults[4] = {0, 0, last_row, last_col};
    const int limits[4] = {last_row, last_col, last_row, last_col};
    const char* names[4] = {"top", "left", "bottom", "right"};
    int c[4];
    // Each coordinate falls back by itself, so a lone top of 5 means rows 5 to 24 at full width.
    // Fractions are cut before the range test, so -0.5 counts as 0 and 79.9 as 79.
    for (int k = 0; k < 4; ++k) {
        const int n = k + 1;
        if (!given(args, n)) {
            c[k] = defaults[k];
            continue;
        }
        const double t = std::trunc(number_arg(args, n, fn));
        if (!(t >= 0 && t <= limits[k]))
            refuse(n, std::string(fn) + ": " + names[k] + " " + shortest(t) + " is off the screen (0 to " +
                          std::to_string(limits[k]) + ")");
        c[k] = static_cast<int>(t);
    }
    // Checked after the defaults are filled in, so both values are final. cells() and the row
    // lengths computed from this rectangle rely on neither side being reversed.
    if (c[2] < c[0])
        refuse(3, std::string(fn) + ": bottom " + std::to_string(c[2]) + " is above top " + std::to_string(c[0]));
    if (c[3] < c[1])
        refuse(4, std::string(fn) + ": right " + std::to_string(c[3]) + " is left of left " + std::to_string(c[1]));
    return {c[0], c[1], c[2], c[3]};
}

std::size_t page_offset(int row, int col) { return static_cast<std::size_t>(row * SCRFX_ROW_BYTES + col * 2); }

// Returns the cells row after row, two bytes each, with nothing about where they came from. The
// string can therefore be restored at another place of the same size; a whole screen takes 4000
// bytes.
value SAVESCREEN(host& h, std::span<const value> args) {
    const screen_rect r = rect_args(args, "SAVESCREEN");
    const std::uint8_t* page = h.screen().page(h.screen().active_segment());
    std::string out;
    out.reserve(r.cells() * 2);
    for (int row = r.top; row <= r.bottom; ++row) {
        const std::uint8_t* p = page + page_offset(row, r.left);
        out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(r.right - r.left + 1) * 2);
    }
    return make_string(out);
}

value RESTSCREEN(host& h, std::span<const value> args) {
    const screen_rect r = rect_args(args, "RESTSCREEN");
    const std::string_view saved = string_arg(args, 5, "RESTSCREEN");
    // The exact length is required because the copy below takes row_len bytes for each row without
    // looking at the end of the string. Refusing here also leaves the page untouched and no call
    // bracket open.
    if (saved.size() != r.cells() * 2)
        refuse(5, "RESTSCREEN: the saved screen holds " + std::to_string(saved.size()) +
                      " bytes, the rectangle needs " + std::to_string(r.cells() * 2));
    std::uint8_t* page = h.screen().page(h.screen().active_segment());
    const std::size_t row_len = static_cast<std::size_t>(r.right - r.left + 1) * 2;
    // Bracketed like a library call, so a live view shows the restored picture at once.
    h.screen().begin_call();
    for (int row = r.top; row <= r.bottom; ++row)
        std::copy_n(saved.data() + static_cast<std::size_t>(row - r.top) * row_len, row_len,
                    reinterpret_cast<char*>(page + page_offset(row, r.left)));
    h.screen().end_call();
    return {};
}

value CHR(host&, std::span<const value> args) {
    // Only the low byte counts: 321 gives 65, the letter A, and -1 gives 255. The explicit length
    // of 1 below lets a zero byte through as a character.
    const char c = static_cast<char>(static_cast<std::uint8_t>(to_int16(number_arg(args, 1, "CHR")) & 0xFF));
    return make_string(std::string_view(&c, 1));
}

value REPLICATE(host&, std::span<const value> args) {
    const std::string_view s = string_arg(args, 1, "REPLICATE");
    const std::size_t n = count_arg(args, 2, "REPLICATE");
    // Must precede the division below, which would otherwise divide by zero for an empty string.
    // It also makes an empty string repeated any number of times an empty result, not an error.
    if (s.empty() || n == 0) return make_string({});
    // Dividing the limit avoids the product s.size() * n, which could wrap around and pass the
    // test.
    if (n > max_string_size / s.size())
        refuse(2, "REPLICATE: the result would be longer than " + std::to_string(max_string_size) + " bytes");
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t k = 0; k < n; ++k) out += s;
    return make_string(out);
}

value SPACE(host&, std::span<const value> args) {
    const std::size_t n = count_arg(args, 1, "SPACE");
    if (n > max_string_size)
        refuse(1, "SPACE: the result would be longer than " + std::to_string(max_string_size) + " bytes");
    return make_string(std::string(n, ' '));
}

value LEN(host&, std::span<const value> args) {
    const value& v = arg(args, 1);
    if (const string_value* s = v.as_string()) return value::num(static_cast<double>(s->size()));
    // An array value whose pointer is null counts as having no elements.
    if (const array_ptr* a = v.as_array()) return value::num(*a ? static_cast<double>((*a)->size()) : 0.0);
    refuse(1, std::string("LEN needs a string or an array, not ") + type_name(v));
}

// So 2024 and 2000 are leap years, 1900 is not.
bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

value STOD(host&, std::span<const value> args) {
    const std::string_view s = string_arg(args, 1, "STOD");
    // An empty or blank string is the host's way of writing the empty date.
    if (std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; })) return value(date{0});
    // Shown as glyphs, so no byte of the script's string can break the one-line message.
    const auto bad = [&] {
        // refuse throws, so bad() does not come back and the lines after each check may rely on
        // it. At most 40 bytes of the string are quoted.
        refuse(1, "STOD needs a date as \"YYYYMMDD\", not \"" + pc::cp437_to_utf8(s.substr(0, 40)) + "\"");
    };
    if (s.size() != 8 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) bad();
    int ymd = 0;
    // Eight digits reach at most 99999999, which fits an int, so the conversion needs no error
    // check. 20240229 splits into year 2024, month 2 and day 29.
    std::from_chars(s.data(), s.data() + s.size(), ymd);
    const int y = ymd / 10000, m = ymd / 100 % 100, d = ymd % 100;
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes `days`; the order of these conditions matters. For
    // 20240229 the limit is 28 + 1, so it passes, while 20230229 is refused.
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > days[m - 1] + (m == 2 && leap_year(y) ? 1 : 0)) bad();
    return value(date{ymd});
}

value VIDEOMODE(host& h, std::span<const value> args) {
    // Read before any change, so the result is the mode that was in force; called without an
    // argument, the function only asks.
    const double before = h.screen().mode();
    if (given(args, 1)) {
        const double d = number_arg(args, 1, "VIDEOMODE");
        // Unlike the other whole-number arguments, a fraction is refused here, not cut. NaN fails
        // the comparisons and is refused as well.
        if (!(d >= 0 && d <= 255 && d == std::trunc(d)))
            refuse(1, "VIDEOMODE: the mode must be a whole number 0 to 255");
        // A new mode can select the other segment: observers look again.
        h.screen().begin_call();
        h.screen().set_mode(static_cast<unsigned>(d));
        h.screen().end_call();
    }
    return value::num(before);
}

value STR(host&, std::span<const value> args) {
    const double n = number_arg(args, 1, "STR");
    // Without a length the text is 10 wide, and without decimals it is rounded to a whole number:
    // 3.7 becomes nine spaces and a 4. The limits also keep both values within what format_number
    // can handle.
    const int width = given(args, 2) ? static_cast<int>(whole_arg(args, 2, "STR", 1, 255, "the length")) : 10;
    const int decimals = given(args, 3) ? static_cast<int>(whole_arg(args, 3, "STR", 0, 255, "the decimals")) : 0;
    return make_string(format_number(n, width, decimals));
}

// Works on A to Z alone, whatever the locale, so bytes from 80h up, which are other glyphs in the
// page's character set, pass unchanged.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

value UPPER(host&, std::span<const value> args) {
    std::string s(string_arg(args, 1, "UPPER"));
    std::transform(s.begin(), s.end(), s.begin(), ascii_upper);
    return make_string(s);
}

value LOWER(host&, std::span<const value> args) {
    std::string s(string_arg(args, 1, "LOWER"));
    std::transform(s.begin(), s.end(), s.begin(), ascii_lower);
    return make_string(s);
}

// SUBSTR as the host has it: start from 1, 0 meaning 1, negative counting from the end.
value SUBSTR(host&, std::span<const value> args) {
    const std::string_view s = string_arg(args, 1, "SUBSTR");
    const double start_d = std::trunc(number_arg(args, 2, "SUBSTR"));
    if (std::isnan(start_d)) refuse(2, "SUBSTR: the start is not a number");
    const double len = static_cast<double>(s.size());
    // For "ABCDEF", start 3 gives offset 2 and start -2 gives offset 4; -10 reaches past the front
    // and is held at 0. Staying in doubles until the end lets huge or infinite starts go through
    // without an overflowing cast.
    double from = start_d > 0 ? start_d - 1 : start_d < 0 ? std::max(0.0, len + start_d) : 0;
    if (from >= len) return make_string({});
    double count = len - from;
    if (given(args, 3)) {
        const double c = std::trunc(number_arg(args, 3, "SUBSTR"));
        if (std::isnan(c)) refuse(3, "SUBSTR: the count is not a number");
        // A negative count becomes 0 and one past the end becomes what is left. NaN has to be
        // refused first, because clamp would hand it through to the cast.
        count = std::clamp(c, 0.0, count);
    }
    return make_string(s.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count)));
}

// Trimming only narrows the view, and only past spaces: tabs and zero bytes stay.
std::string_view trim_left(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

std::string_view trim_right(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

value LTRIM(host&, std::span<const value> args) { return make_string(trim_left(string_arg(args, 1, "LTRIM"))); }
value RTRIM(host&, std::span<const value> args) { return make_string(trim_right(string_arg(args, 1, "RTRIM"))); }
value TRIM(host&, std::span<const value> args) { return make_string(trim_right(string_arg(args, 1, "TRIM"))); }
value ALLTRIM(host&, std::span<const value> args) {
    return make_string(trim_left(trim_right(string_arg(args, 1, "ALLTRIM"))));
}

// Each row holds the name, the fewest and most arguments, and the function. The array size must
// change with the rows: one row too many does not compile, but one too few leaves an empty entry
// that find_builtin would still compare.
constexpr std::array<builtin, 16> k_builtins{{
    {"SAVESCREEN", 0, 4, &SAVESCREEN},
    {"RESTSCREEN", 5, 5, &RESTSCREEN},
    {"CHR", 1, 1, &CHR},
    {"REPLICATE", 2, 2, &REPLICATE},
    {"SPACE", 1, 1, &SPACE},
    {"LEN", 1, 1, &LEN},
    {"STOD", 1, 1, &STOD},
    {"VIDEOMODE", 0, 1, &VIDEOMODE},
    {"STR", 1, 3, &STR},
    {"UPPER", 1, 1, &UPPER},
    {"LOWER", 1, 1, &LOWER},
    {"SUBSTR", 2, 3, &SUBSTR},
    {"LTRIM", 1, 1, &LTRIM},
    {"RTRIM", 1, 1, &RTRIM},
    {"TRIM", 1, 1, &TRIM},
    {"ALLTRIM", 1, 1, &ALLTRIM},
}};

std::string arguments(int n) { return std::to_string(n) + (n == 1 ? " argument" : " arguments"); }

}  // namespace

// The table is static, so the span and the pointers find_builtin returns stay valid for the whole
// run.
std::span<const builtin> builtins() noexcept { return k_builtins; }

const builtin* find_builtin(std::string_view name) noexcept {
    for (const builtin& b : builtins())
        if (same_symbol_name(b.name, name)) return &b;
    return nullptr;
}

// The count is settled here once, so a function may rely on its required arguments being present,
// though any of them may still be NIL. The message follows the limits: "CHR takes 1 argument",
// "SAVESCREEN takes at most 4 arguments" or "STR takes 1 to 3 arguments".
value call_builtin(const builtin& b, host& h, std::span<const value> args) {
    const std::size_t n = args.size();
    if (n < static_cast<std::size_t>(b.min_args) || n > static_cast<std::size_t>(b.max_args)) {
        const std::string takes = b.min_args == b.max_args ? arguments(b.min_args)
                                  : b.min_args == 0        ? "at most " + arguments(b.max_args)
                                                    : std::to_string(b.min_args) + " to " + arguments(b.max_args);
        throw builtin_error(0, std::string(b.name) + " takes " + takes + ", not " + std::to_string(n));
    }
    return b.fn(h, args);
}

// The article is part of the text because messages put it straight after "not". A left-out
// argument ends up at NIL.
const char* type_name(const value& v) noexcept {
    switch (base_type_code(v)) {
    case type_char: return "a string";
    case type_numeric: return "a number";
    case type_logical: return "a logical";
    case type_date: return "a date";
    case type_array: return "an array";
    default: return "NIL";
    }
}

// Returns exactly `width` characters, right-aligned, or that many stars when the number is not
// finite or does not fit. `decimals` must not be negative and `width` must be positive, as both
// are cast to unsigned sizes; STR checks this beforehand.
std::string format_number(double n, int width, int decimals) {
    const std::string stars(static_cast<std::size_t>(std::max(width, 0)), '*');
    if (!std::isfinite(n)) return stars;
    // Round the shortest decimal form of the number, not its binary value, so 2.675 gives 2.68
    // as a reader of the script expects.
    char buf[512];
    // Fixed notation never uses an exponent, so the largest doubles need 309 digits and the
    // tiniest somewhat more than 320 characters; the buffer has room for either. The sign is left
    // out here and added at the end.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(n), std::chars_format::fixed);
    std::string digits(buf, res.ptr);
    const std::size_t point = digits.find('.');
    std::string int_part = digits.substr(0, point);
    std::string frac = point == std::string::npos ? std::string() : digits.substr(point + 1);
    // Decided before the resize below drops the deciding digit. 2.675 to two decimals has the
    // fraction 675, whose third digit is 5, so 267 becomes 268.
    const bool round_up =
        frac.size() > static_cast<std::size_t>(decimals) && frac[static_cast<std::size_t>(decimals)] >= '5';
    frac.resize(static_cast<std::size_t>(decimals), '0');
    std::string all = int_part + frac;
    if (round_up) {
        // Carries through trailing nines. 9.99 to one decimal starts as 99, turns to 00, runs out
        // of digits and gets a leading 1: 100, printed as 10.0.
        std::size_t k = all.size();
        while (k > 0 && all[k - 1] == '9') all[--k] = '0';
        if (k == 0) all.insert(all.begin(), '1');
        else ++all[k - 1];
    }
    // Counted from the right, because a carry may have made the integer part one digit longer.
    const std::size_t int_len = all.size() - static_cast<std::size_t>(decimals);
    std::string out = all.substr(0, int_len);
    if (decimals > 0) out += '.' + all.substr(int_len);
    // Tested on the rounded digits, so -0.4 without decimals prints 0, not -0.
    const bool zero = std::all_of(all.begin(), all.end(), [](char c) { return c == '0'; });
    if (std::signbit(n) && !zero) out.insert(out.begin(), '-');
    // Stars rather than a cut number, which would read as a wrong value: 12345 in a width of 4
    // gives ****.
    if (out.size() > static_cast<std::size_t>(width)) return stars;
    return std::string(static_cast<std::size_t>(width) - out.size(), ' ') + out;
}

}  // namespace scrfx::rt
