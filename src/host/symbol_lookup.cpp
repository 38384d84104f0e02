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
        // Names are nearly always written as stored, so bytes that are equal outright are
        // taken first and only a difference is looked at without case.
        while (k != n) {
            const char e = entry[k], c = want[k];
            if (e == '\0' || (e != c && ascii_upper(e) != ascii_upper(c))) break;
            ++k;
        }
        if (k == n && (k == significant_chars || entry[k] == '\0')) return &s;
    }
    return nullptr;
}

}  // namespace scrfx
