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
    // Each entry is read up to its terminating zero rather than measured first, and most
    // entries differ from the name in their first character.
    const std::size_t n = name.size() < significant_chars ? name.size() : significant_chars;
    const char* const want = name.data();
    for (const symbol& s : table) {
        const char* const entry = s.name;
        std::size_t k = 0;
        while (k != n && entry[k] != '\0' && ascii_upper(entry[k]) == ascii_upper(want[k])) ++k;
        if (k == n && (k == significant_chars || entry[k] == '\0')) return &s;
    }
    return nullptr;
}

}  // namespace scrfx
