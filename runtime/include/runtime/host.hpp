// The embedded host: holds the call in progress, answers the library's parameter and result
// operations from it, and calls library functions by name as the script runtime does.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string_view>

#include <scrfx/host/extend.hpp>
#include "pc/adapter.hpp"
#include "runtime/value.hpp"

namespace scrfx::rt {

// A library function as the host calls it: its name and entry point in the library's table.
using library_function = scrfx::symbol;

// The conversion of numbers beyond 64-bit integers, NaN and infinities included.
std::int16_t to_int16_large(double d) noexcept;

// host_param_int's conversion: truncate toward zero, reduce modulo 65536 exactly, read as
// signed 16-bit; NaN and infinities give 0. Script numbers are nearly always small: converting
// to 64 bits truncates toward zero exactly, and the low 16 bits are the value modulo 65536.
inline std::int16_t to_int16(double d) noexcept {
    if (d > -9.2e18 && d < 9.2e18)  // false for NaN
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int64_t>(d)));
    return to_int16_large(d);
}

class host {
public:
    // Binds itself and the adapter to the library for its lifetime.
    explicit host(pc::adapter& screen);
    ~host();
    host(const host&) = delete;
    host& operator=(const host&) = delete;

    pc::adapter& screen() noexcept { return screen_; }
    // The operations it binds, for a harness that wraps them.
    const scrfx_host_ops* ops() const noexcept { return &ops_; }

    // The library's symbol table entry for a name, or null.
    static const symbol* find(std::string_view name) noexcept;

    // Calls a library function with positional parameters: the result starts as NIL and is
    // what the function's last result operation left. What failed inside an operation (a result
    // that could not be stored for want of memory) is thrown here, once the function returned.
    value call(const symbol& fn, std::span<const value> args) { return call(fn.entry, args); }
    value call(entry_point fn, std::span<const value> args);

    // Library calls made so far through this host.
    std::uint64_t calls() const noexcept { return calls_; }

private:
    // The call in progress. A number result, what nearly every call sets, is kept as a plain
    // double, and any other result is made only when set, so a call that ends with a number
    // never builds or destroys a script value of another kind.
    struct frame {
        enum class result_kind : std::uint8_t { none, number, other };
        std::span<const value> args;
        result_kind kind = result_kind::none;
        double number;  // read only once kind says number
        std::optional<value> other;
    };

    const value* param(int n) const noexcept;
    const value* element(int n, int i) const noexcept;
    // A parameter itself for i = 0, else its element i.
    const value* addressed(int n, int i) const noexcept { return i == 0 ? param(n) : element(n, i); }

    static int op_param_count(void* ctx);
    static int op_param_type(void* ctx, int n);
    static int op_array_elem_type(void* ctx, int n, int i);
    static const char* op_param_str(void* ctx, int n, int i);
    static std::size_t op_param_strlen(void* ctx, int n, int i);
    static std::int16_t op_param_int(void* ctx, int n, int i);
    static void op_return_str(void* ctx, const char* s, std::size_t len);
    static void op_return_int(void* ctx, std::int64_t v);

    pc::adapter& screen_;
    frame* current_ = nullptr;
    // An operation that fails may not unwind the library's frames: it is kept until the call returns.
    std::exception_ptr failure_;
    std::uint64_t calls_ = 0;
    scrfx_host_ops ops_{};
};

}  // namespace scrfx::rt
