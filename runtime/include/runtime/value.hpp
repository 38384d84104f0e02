// Script values of the embedded host: NIL, character strings of arbitrary bytes, numbers,
// logicals, dates, shared nested arrays, and references to variables for by-reference parameters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace scrfx::rt {

struct nil {
    friend bool operator==(nil, nil) = default;
};

// Immutable bytes in a buffer of exactly size() + 1 bytes, the last one a zero, so a reader
// that strays past the end is caught by the sanitizers. Copies share the buffer.
class string_value {
public:
    string_value();
    explicit string_value(std::string_view bytes);

    // Bytes someone else owns, followed by a zero byte: the value and its copies share no count,
    // so making and copying one costs a few stores. Whoever borrows sees to it that no copy
    // outlives the bytes (a string_store lends its buffers this way).
    static string_value borrow(std::string_view bytes) noexcept {
        string_value s{borrowed{}};
        s.data_ = std::shared_ptr<const char[]>(std::shared_ptr<const char[]>(), bytes.data());
        s.size_ = bytes.size();
        return s;
    }

    const char* data() const noexcept { return data_.get(); }
    std::size_t size() const noexcept { return size_; }
    std::string_view view() const noexcept { return {data_.get(), size_}; }
    // Whether the bytes are borrowed rather than held.
    bool is_borrowed() const noexcept { return data_.use_count() == 0; }
    friend bool operator==(const string_value& a, const string_value& b) noexcept { return a.view() == b.view(); }

private:
    struct borrowed {};
    explicit string_value(borrowed) noexcept {}

    std::shared_ptr<const char[]> data_;
    std::size_t size_ = 0;
};

// Bytes held by every string value alive in the process, so a runner can bound what a script
// keeps: strings are the only values a short script can make big. A string_store's buffers
// count as long as it holds them, borrowed copies not again.
std::size_t live_string_bytes() noexcept;

// Strings held by one owner, each followed by a zero byte, and lent out as borrowed string
// values: a parsed script's literals, which every run passes to calls without counting
// references. They lie one after another in blocks, so a script's thousands of literals are a
// few allocations; under AddressSanitizer the bytes past each one's zero are poisoned, so a
// reader that strays past the end is caught as with a held string's exact buffer. Values
// borrowed from it must not outlive it.
class string_store {
public:
    string_store() = default;
    string_store(string_store&& other) noexcept;
    string_store& operator=(string_store&& other) noexcept;
    ~string_store();

    // Its number, from 0 in the order added.
    std::uint32_t add(std::string_view bytes);
    std::size_t size() const noexcept { return strings_.size(); }
    std::string_view view(std::uint32_t k) const noexcept { return strings_[k]; }
    string_value borrow(std::uint32_t k) const noexcept { return string_value::borrow(strings_[k]); }

private:
    void release() noexcept;
    char* room(std::size_t n);

    struct block {
        std::unique_ptr<char[]> bytes;
        std::size_t size;
    };
    std::vector<std::string_view> strings_;
    std::vector<block> blocks_;
    std::size_t used_ = 0;  // of the last block
    std::size_t bytes_ = 0;
};

// A calendar date as the number YYYYMMDD; 0 is the empty date.
struct date {
    std::int32_t yyyymmdd = 0;
    friend bool operator==(date, date) = default;
};

class value;
using array = std::vector<value>;
using array_ptr = std::shared_ptr<array>;
// A variable's storage, shared by the variable and every reference to it.
using variable = std::shared_ptr<value>;

struct reference {
    variable target;
    friend bool operator==(const reference& a, const reference& b) noexcept { return a.target == b.target; }
};

class value {
public:
    using storage = std::variant<nil, string_value, double, bool, date, array_ptr, reference>;

    value() = default;
    value(nil) {}
    value(string_value s) : v_(std::move(s)) {}
    value(double d) : v_(d) {}
    value(bool b) : v_(b) {}
    value(date d) : v_(d) {}
    value(array_ptr a) : v_(std::move(a)) {}
    value(reference r) : v_(std::move(r)) {}

    static value str(std::string_view bytes) { return value(string_value(bytes)); }
    static value num(double d) { return value(d); }
    static value arr(array elems = {}) { return value(std::make_shared<array>(std::move(elems))); }

    // The value itself, or the variable's value for a reference.
    const value& deref() const noexcept;
    bool is_reference() const noexcept { return std::holds_alternative<reference>(v_); }

    // Host type code of the value as a parameter: 32 is added for a reference.
    int type_code() const noexcept;

    bool is_nil() const noexcept { return std::holds_alternative<nil>(deref().v_); }
    const string_value* as_string() const noexcept { return std::get_if<string_value>(&deref().v_); }
    const double* as_number() const noexcept { return std::get_if<double>(&deref().v_); }
    const bool* as_logical() const noexcept { return std::get_if<bool>(&deref().v_); }
    const date* as_date() const noexcept { return std::get_if<date>(&deref().v_); }
    const array_ptr* as_array() const noexcept { return std::get_if<array_ptr>(&deref().v_); }

    const storage& raw() const noexcept { return v_; }

private:
    storage v_;
};

inline const value& value::deref() const noexcept {
    if (const reference* r = std::get_if<reference>(&v_); r && r->target) return r->target->deref();
    return *this;
}

// Type code of a value without the reference bit.
int base_type_code(const value& v) noexcept;

}  // namespace scrfx::rt
