// What libc++ 13 (emscripten 3.1.6's) lacks of C++20 and the runner uses: floating-point to_chars
// (shortest and fixed) and from_chars (fixed and hex), and make_unique_for_overwrite. Force-included
// into every file of the browser build; with a newer standard library it adds nothing.
#pragma once

#include <charconv>
#include <memory>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define SCRFX_WEB_COMPAT_STD 1
#endif

// SCRFX_WEB_COMPAT_CHECK builds the replacements alone, to compare them with a complete library.
#if defined(SCRFX_WEB_COMPAT_STD) || defined(SCRFX_WEB_COMPAT_CHECK)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace scrfx::web::compat {

// The shortest decimal digits that read back as d (|d| finite, non-zero), as printf's %e
// writes them: the digits go to `digits` without the point, the decimal exponent is returned.
// printf rounds correctly, so the first precision that reads back is the shortest form, and of
// the forms of that length the nearest to d.
inline int shortest_digits(double d, char (&digits)[32], int& count) noexcept {
    char buf[40];
    for (int precision = 0; precision < 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision, d);
        if (std::strtod(buf, nullptr) == d || precision == 16) {
            count = 0;
            const char* p = buf;
            for (; *p != 'e'; ++p)
                if (*p >= '0' && *p <= '9') digits[count++] = *p;
            while (count > 1 && digits[count - 1] == '0') --count;
            return std::atoi(p + 1);
        }
    }
    return 0;  // not reached: 17 significant digits always read back
}

inline std::to_chars_result put(char* first, char* last, const char* text, std::size_t n) noexcept {
    if (static_cast<std::size_t>(last - first) < n) return {last, std::errc::value_too_large};
    std::memcpy(first, text, n);
    return {first + n, std::errc()};
}

inline std::to_chars_result put_printf(char* first, char* last, int precision, double d) noexcept {
    // A fixed form of a double is at most 309 integer digits or 1074 fraction digits.
    char buf[1100];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", precision, d);
    return put(first, last, buf, static_cast<std::size_t>(n));
}

inline std::to_chars_result special(char* first, char* last, double d) noexcept {
    if (std::isnan(d)) return std::signbit(d) ? put(first, last, "-nan", 4) : put(first, last, "nan", 3);
    if (std::isinf(d)) return d < 0 ? put(first, last, "-inf", 4) : put(first, last, "inf", 3);
    return std::signbit(d) ? put(first, last, "-0", 2) : put(first, last, "0", 1);
}

// The fewest characters that read back as d, in fixed notation: the shortest digits placed
// around the point, or, for a whole number, every digit of its exact value, since all whole
// forms are as long and the exact one is the nearest.
inline std::to_chars_result to_chars_fixed(char* first, char* last, double d) noexcept {
    if (!std::isfinite(d) || d == 0) return special(first, last, d);
    char digits[32];
    int count = 0;
    const int exponent = shortest_digits(d, digits, count);
    const int fraction = count - 1 - exponent;
    return put_printf(first, last, fraction > 0 ? fraction : 0, d);
}

// The fewest characters in fixed or scientific notation, fixed when both are as short; an
// exponent has a sign and at least two digits.
inline std::to_chars_result to_chars_shortest(char* first, char* last, double d) noexcept {
    if (!std::isfinite(d) || d == 0) return special(first, last, d);
    char digits[32];
    int count = 0;
    const int exponent = shortest_digits(d, digits, count);
    const int fixed_length = exponent >= 0 ? (count <= exponent + 1 ? exponent + 1 : count + 1) : count + 1 - exponent;
    const int magnitude = exponent < 0 ? -exponent : exponent;
    const int exponent_digits = magnitude >= 100 ? 3 : 2;
    const int scientific_length = count + (count > 1 ? 1 : 0) + 2 + exponent_digits;
    if (fixed_length <= scientific_length) return to_chars_fixed(first, last, d);
    char buf[40];
    int n = 0;
    if (d < 0) buf[n++] = '-';
    buf[n++] = digits[0];
    if (count > 1) {
        buf[n++] = '.';
        std::memcpy(buf + n, digits + 1, static_cast<std::size_t>(count - 1));
        n += count - 1;
    }
    n += std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), "e%c%02d", exponent < 0 ? '-' : '+',
                       magnitude);
    return put(first, last, buf, static_cast<std::size_t>(n));
}

inline bool is_digit(char c, bool hex) noexcept {
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// Digits with an optional point (and for hex an optional binary exponent), read with strtod,
// which rounds correctly.
inline std::from_chars_result from_chars(const char* first, const char* last, double& value, bool hex) noexcept {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const char* digits = p;
    bool any = false;
    while (p != last && is_digit(*p, hex)) ++p, any = true;
    if (p != last && *p == '.') {
        ++p;
        while (p != last && is_digit(*p, hex)) ++p, any = true;
    }
    if (!any) return {first, std::errc::invalid_argument};
    const char* mantissa_end = p;
    if (hex && p != last && (*p == 'p' || *p == 'P')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && *q >= '0' && *q <= '9') {
            while (q != last && *q >= '0' && *q <= '9') ++q;
            p = q;
        }
    }
    const std::size_t n = static_cast<std::size_t>(p - digits);
    std::unique_ptr<char[]> text(new (std::nothrow) char[n + 4]);
    if (!text) return {first, std::errc::not_enough_memory};
    std::size_t k = 0;
    if (digits != first) text[k++] = '-';
    if (hex) text[k++] = '0', text[k++] = 'x';
    std::memcpy(text.get() + k, digits, n);
    text[k + n] = '\0';
    const double v = std::strtod(text.get(), nullptr);
    // A subnormal result is in range; only overflow and a non-zero value read as zero are not.
    const bool nonzero = std::any_of(digits, mantissa_end, [](char c) { return c != '0' && c != '.'; });
    if (std::isinf(v) || (v == 0 && nonzero)) return {p, std::errc::result_out_of_range};
    value = v;
    return {p, std::errc()};
}

}  // namespace scrfx::web::compat

#endif

#if defined(SCRFX_WEB_COMPAT_STD)

namespace std {

inline to_chars_result to_chars(char* first, char* last, double value) noexcept {
    return scrfx::web::compat::to_chars_shortest(first, last, value);
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt) noexcept {
    return fmt == chars_format::fixed ? scrfx::web::compat::to_chars_fixed(first, last, value)
                                      : scrfx::web::compat::to_chars_shortest(first, last, value);
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) noexcept {
    return scrfx::web::compat::from_chars(first, last, value, fmt == chars_format::hex);
}

template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t n) {
    return unique_ptr<T>(new remove_extent_t<T>[n]);
}

}  // namespace std

#endif
