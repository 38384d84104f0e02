// The runtime's own functions, which scripts call beside the library's: screen save and restore
// in the host's layout, and the string, date and mode helpers a script needs around them.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/host.hpp"
#include "runtime/value.hpp"

namespace scrfx::rt {

// No string a builtin or an operator builds may grow past this, so a script cannot exhaust memory.
inline constexpr std::size_t max_string_size = std::size_t{16} << 20;

// A call a builtin refuses. argument() is the offending argument (from 1), or 0 for the call as a
// whole (wrong number of arguments), so the caller can point at it.
class builtin_error : public std::runtime_error {
public:
    builtin_error(int argument, const std::string& message) : std::runtime_error(message), argument_(argument) {}
    int argument() const noexcept { return argument_; }

private:
    int argument_;
};

using builtin_fn = value (*)(host&, std::span<const value> args);

struct builtin {
    const char* name;
    int min_args;
    int max_args;
    builtin_fn fn;
};

std::span<const builtin> builtins() noexcept;

// Case-insensitive on the first significant_chars characters, like the library's table.
const builtin* find_builtin(std::string_view name) noexcept;

// Checks the argument count, then runs the builtin; throws builtin_error for a call it refuses.
// Arguments passed by reference are read through.
value call_builtin(const builtin& b, host& h, std::span<const value> args);

// "a string", "a number", "NIL", ...: how messages name the type of a value.
const char* type_name(const value& v) noexcept;

// STR's formatting: right-aligned in width characters, rounded half away from zero to decimals
// places, all '*' when it does not fit.
std::string format_number(double n, int width, int decimals);

}  // namespace scrfx::rt
