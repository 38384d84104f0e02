// Turns fuzzer bytes into a sequence of library calls with their parameters. The format is
// described at the top of fuzz_calls.cpp; make_call_seeds.py writes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "runtime/value.hpp"

namespace scrfx::fuzz {

// Reads little-endian fields; past the end every read gives zeros, so any input decodes.
class byte_reader {
public:
    byte_reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const noexcept { return pos_ >= size_; }
    std::size_t remaining() const noexcept { return empty() ? 0 : size_ - pos_; }

    std::uint8_t u8() noexcept { return empty() ? 0 : data_[pos_++]; }
    std::uint16_t u16() noexcept { return static_cast<std::uint16_t>(u8() | (u8() << 8)); }
    std::uint32_t u32() noexcept { return u16() | (static_cast<std::uint32_t>(u16()) << 16); }
    std::uint64_t u64() noexcept { return u32() | (static_cast<std::uint64_t>(u32()) << 32); }

    // Up to n bytes, fewer when the input ends first.
    std::string bytes(std::size_t n) {
        n = n < remaining() ? n : remaining();
        std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// The seven functions in the order of the fn byte.
inline constexpr const char* function_names[] = {"ATT", "PRNT", "BXX", "XBXX", "IMBOX", "TAKEOUT", "BIGELEM"};
inline constexpr std::size_t function_count = 7;
enum function_id : std::uint8_t { att, prnt, bxx, xbxx, imbox, takeout, bigelem };

// Numbers scripts pass that sit on a boundary of the 16-bit conversion or of the page.
// clang-format off
inline const double number_table[] = {
    0, 1, -1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 23, 24, 25, 26, 78, 79, 80, 81, 255, 256, 287,
    1000, 30000, 32766, 32767, 32768, 32769, -32767, -32768, -32769, 65534, 65535, 65536, 65537, -65535, -65536,
    1.9, -1.9, 0.5, -0.5, 24.99, 79.5,
    4294967296.0 + 5, -4294967296.0 - 5, 9007199254740993.0, 9.3e18, -9.3e18, 1e300, -1e300, 5e-324,
    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
};
// clang-format on
inline constexpr std::size_t number_table_size = sizeof(number_table) / sizeof(number_table[0]);

inline constexpr unsigned mode_table[] = {3, 7, 2, 0x87};

enum value_tag : std::uint8_t {
    tag_nil,
    tag_table_number,
    tag_small_int,
    tag_int16,
    tag_double,
    tag_short_string,
    tag_long_string,
    tag_repeated_string,
    tag_logical,
    tag_date,
    tag_array,
    tag_reference,
    tag_big_array,
    tag_count
};

inline constexpr int max_depth = 4;
inline constexpr int max_args = 12;
inline constexpr std::size_t max_calls = 64;

// Repeated strings (one unit a byte) and big arrays (two units an element) share this budget per
// input; past it their sizes are taken modulo 256, so that a mutated input stays cheap to run.
inline constexpr std::size_t bulk_budget = 1u << 17;

struct decoder {
    byte_reader in;
    std::size_t bulk_left = bulk_budget;

    std::size_t bulk(std::size_t n, std::size_t unit = 1) {
        if (n * unit > bulk_left) n %= 256;
        bulk_left -= n * unit < bulk_left ? n * unit : bulk_left;
        return n;
    }
};

inline rt::value decode_value(decoder& dec, int depth) {
    byte_reader& in = dec.in;
    const auto tag = static_cast<value_tag>(in.u8() % tag_count);
    switch (tag) {
    case tag_nil: return {};
    case tag_table_number: return rt::value::num(number_table[in.u8() % number_table_size]);
    case tag_small_int: return rt::value::num(static_cast<std::int8_t>(in.u8()));
    case tag_int16: return rt::value::num(static_cast<std::int16_t>(in.u16()));
    case tag_double: {
        const std::uint64_t bits = in.u64();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return rt::value::num(d);
    }
    case tag_short_string: return rt::value::str(in.bytes(in.u8() % 21));
    case tag_long_string: return rt::value::str(in.bytes(in.u16()));
    case tag_repeated_string: {
        const std::size_t n = dec.bulk(in.u16() + static_cast<std::size_t>(in.u8() & 1) * 65536);
        return rt::value::str(std::string(n, static_cast<char>(in.u8())));
    }
    case tag_logical: return rt::value(static_cast<bool>(in.u8() & 1));
    case tag_date: return rt::value(rt::date{static_cast<std::int32_t>(in.u32())});
    case tag_array: {
        const int n = in.u8() % 9;
        if (depth >= max_depth) return {};
        rt::array elems;
        for (int k = 0; k < n; ++k) elems.push_back(decode_value(dec, depth + 1));
        return rt::value::arr(std::move(elems));
    }
    case tag_reference: {
        if (depth >= max_depth) return {};
        return rt::value(rt::reference{std::make_shared<rt::value>(decode_value(dec, depth + 1))});
    }
    case tag_big_array: {
        const std::size_t n = in.u16();
        if (depth >= max_depth) return {};
        const rt::value elem = decode_value(dec, depth + 1);
        return rt::value::arr(rt::array(dec.bulk(n, 2), elem));
    }
    case tag_count: break;
    }
    return {};
}

struct call {
    function_id fn;
    unsigned mode;
    std::vector<rt::value> args;
};

inline std::optional<call> decode_call(decoder& dec) {
    byte_reader& in = dec.in;
    if (in.empty()) return std::nullopt;
    call c;
    c.fn = static_cast<function_id>(in.u8() % function_count);
    const std::uint8_t m = in.u8() % 5;
    c.mode = m < 4 ? mode_table[m] : in.u8();
    const int argc = in.u8() % (max_args + 1);
    for (int k = 0; k < argc; ++k) c.args.push_back(decode_value(dec, 0));
    return c;
}

}  // namespace scrfx::fuzz
