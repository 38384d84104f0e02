#include <scrfx/host/extend.hpp>

namespace scrfx {

bool same_symbol_name(std::string_view a, std::string_view b) noexcept {
    // Only the significant characters count; names are compared without case.
    const std::size_t na = a.size() < significant_chars ? a.size() : significant_chars;
    const std::size_t nb = b.size() < significant_chars ? b.size() : significant_chars;
    if (na != nb) return false;
    for (std::size_t k = 0; k < na; ++k)
        if (ascii_upper(a[k]) != ascii_upper(b[k])) return false;
    return true;
}

const symbol* find_symbol(std::span<const symbol> table, std::string_view name) noexcept {
    for (const symbol& s : table)
        if (same_symbol_name(s.name, name)) return &s;
    return nullptr;
}

}  // namespace scrfx
