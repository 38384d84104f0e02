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

namespace {

// same_symbol_name for a table entry, read up to its terminating zero rather than measured
// first: most entries differ from the name in their first character.
bool entry_matches(const char* entry, std::string_view name) noexcept {
    const std::size_t n = name.size() < significant_chars ? name.size() : significant_chars;
    std::size_t k = 0;
    for (; k != n; ++k)
        if (entry[k] == '\0' || ascii_upper(entry[k]) != ascii_upper(name[k])) return false;
    return k == significant_chars || entry[k] == '\0';
}

}  // namespace

const symbol* find_symbol(std::span<const symbol> table, std::string_view name) noexcept {
    for (const symbol& s : table)
        if (entry_matches(s.name, name)) return &s;
    return nullptr;
}

}  // namespace scrfx
