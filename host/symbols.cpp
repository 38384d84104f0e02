/*
 * Keeps the fixed table from script names to entry points and searches it linearly; the C
 * functions at the end wrap the C++ ones, so both follow one comparison rule.
 */
#include <array>
#include <cstring>

#include "host/extend.hpp"
#include "screen/screen.hpp"
#include "strutil/strutil.hpp"

namespace scrfx {

namespace {

constexpr char upper(char c) noexcept { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Names must differ within their first 10 characters, or the later entry can never be found.
constexpr std::array<symbol, 7> k_library{{
    {"ATT", &ATT},
    {"PRNT", &PRNT},
    {"BXX", &BXX},
    {"XBXX", &XBXX},
    {"IMBOX", &IMBOX},
    {"TAKEOUT", &TAKEOUT},
    {"BIGELEM", &BIGELEM},
}};

}  // namespace

bool same_symbol_name(std::string_view a, std::string_view b) noexcept {
    // Cutting before the size check lets LONGNAME_12 match LONGNAME_1, while ATTX still differs
    // from ATT.
    a = a.substr(0, significant_chars);
    b = b.substr(0, significant_chars);
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (upper(a[k]) != upper(b[k])) return false;
    return true;
}

// The result points into the caller's table, so that storage must outlive it.
const symbol* find_symbol(std::span<const symbol> table, std::string_view name) noexcept {
    for (const symbol& s : table)
        if (same_symbol_name(s.name, name)) return &s;
    return nullptr;
}

std::span<const symbol> library_symbols() noexcept { return k_library; }

}  // namespace scrfx

extern "C" const scrfx_symbol* scrfx_symbols(size_t* count) {
    if (count) *count = scrfx::library_symbols().size();
    return scrfx::library_symbols().data();
}

extern "C" scrfx_entry scrfx_lookup(const char* name, size_t len) {
    // Tested before the view is built; an empty name matches no entry and also gives null.
    if (!name) return nullptr;
    const scrfx_symbol* s = scrfx::find_symbol(scrfx::library_symbols(), std::string_view(name, len));
    return s ? s->entry : nullptr;
}
