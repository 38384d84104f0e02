// The host operations as the library sees them: parameters of the call in progress, read by
// position, and the script-visible result. They act on whatever runtime scrfx_bind installed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include <scrfx/scrfx.h>

namespace scrfx {

using word = std::uint16_t;  // the PC's unsigned 16-bit word
using sword = std::int16_t;  // the same word read as signed

// Type codes of host_param_type and host_array_elem_type.
inline constexpr int type_none = SCRFX_TYPE_NONE;
inline constexpr int type_char = SCRFX_TYPE_CHAR;
inline constexpr int type_numeric = SCRFX_TYPE_NUMERIC;
inline constexpr int type_logical = SCRFX_TYPE_LOGICAL;
inline constexpr int type_date = SCRFX_TYPE_DATE;
inline constexpr int type_by_ref = SCRFX_TYPE_BY_REF;
inline constexpr int type_array = SCRFX_TYPE_ARRAY;

int host_param_count() noexcept;
int host_param_type(int n) noexcept;
int host_array_elem_type(int n, int i) noexcept;
const char* host_param_str(int n, int i = 0) noexcept;
std::size_t host_param_strlen(int n, int i = 0) noexcept;
sword host_param_int(int n, int i = 0) noexcept;
void host_return_str(const char* s, std::size_t len) noexcept;
// Wider than the 16 bits scripts usually see, so lengths past 32767 come back exactly.
void host_return_int(std::int64_t v) noexcept;

// Symbol table: names are stored upper case; lookup ignores case and compares only the
// first significant_chars characters, as the host's own table does.
inline constexpr std::size_t significant_chars = 10;

// Names and keywords are compared in ASCII: no locale decides what a name means.
constexpr char ascii_upper(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

using entry_point = scrfx_entry;
using symbol = scrfx_symbol;

bool same_symbol_name(std::string_view a, std::string_view b) noexcept;
const symbol* find_symbol(std::span<const symbol> table, std::string_view name) noexcept;

// The seven script-callable functions of the library.
std::span<const symbol> library_symbols() noexcept;

}  // namespace scrfx
