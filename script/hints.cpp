/*
 * Scores a misspelt name against the known ones and words the hints added to script errors.
 * did_you_mean asks near_function, which gathers the library and builtin names and hands them to
 * near_name; that measures each by edit distance and answers only when one is strictly closest.
 * is_control_word and not_in_language work apart from this search. No state is kept between calls,
 * so they may be made in any order.
 */
#include "hints.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include <scrfx/host/extend.hpp>
#include <scrfx/scrfx.h>

#include "runtime/builtins.hpp"

namespace scrfx::script {

namespace {

// Edits (insert, delete, change, swap of neighbours) from a to b, in upper case; names are short.
std::size_t distance(std::string_view a, std::string_view b) {
    const std::size_t n = a.size(), m = b.size();
    // Cell (i, j) holds the edits between the first i characters of a and the first j of b, so the
    // last cell is the answer.
    std::vector<std::size_t> d((n + 1) * (m + 1));
    const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * (m + 1) + j]; };
    for (std::size_t i = 0; i <= n; ++i) at(i, 0) = i;
    for (std::size_t j = 0; j <= m; ++j) at(0, j) = j;
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            const bool same = ascii_upper(a[i - 1]) == ascii_upper(b[j - 1]);
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + (same ? 0 : 1)});
            // A swap costs one edit, not two changes: FRO against FOR gives 1. The guard keeps i -
            // 2 and j - 2 inside the table.
            if (i > 1 && j > 1 && ascii_upper(a[i - 1]) == ascii_upper(b[j - 2]) &&
                ascii_upper(a[i - 2]) == ascii_upper(b[j - 1]))
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    return at(n, m);
}

}  // namespace

std::optional<std::string_view> near_name(std::string_view name, std::span<const std::string_view> known) {
    // Only the significant characters count, as in a lookup; a long name is not worth a guess.
    name = name.substr(0, significant_chars);
    if (name.empty()) return std::nullopt;
    const std::size_t allowed = name.size() <= 5 ? 1 : 2;
    std::optional<std::string_view> best;
    // One past the limit, so the first name within it becomes the best.
    std::size_t best_d = allowed + 1;
    bool tie = false;
    for (std::string_view k : known) {
        const std::size_t d = distance(name, k.substr(0, significant_chars));
        if (d == 0 || d > allowed) continue;  // the same name is not a slip of itself
        if (d < best_d) {
            best = k;
            best_d = d;
            // A closer name voids an earlier tie: distances 2, 2, 1 yield the third name. A name
            // listed twice ties with itself.
            tie = false;
        } else if (d == best_d) {
            tie = true;
        }
    }
    if (tie) return std::nullopt;
    return best;
}

std::optional<std::string_view> near_function(std::string_view name) {
    // Holds views only; the result refers to the characters of the name found, not to this vector.
    std::vector<std::string_view> names;
    std::size_t count = 0;
    const scrfx_symbol* symbols = scrfx_symbols(&count);
    for (std::size_t k = 0; k < count; ++k) names.emplace_back(symbols[k].name);
    for (const rt::builtin& b : rt::builtins()) names.push_back(b.name);
    return near_name(name, names);
}

std::string did_you_mean(std::string_view name) {
    const auto near = near_function(name);
    return near ? ", did you mean " + std::string(*near) + "?" : std::string();
}

bool is_control_word(std::string_view word) {
    // clang-format off
    static constexpr std::array<std::string_view, 26> words{
        "FOR", "NEXT", "IF", "ELSE", "ELSEIF", "ENDIF", "IIF", "WHILE", "ENDDO", "DO", "CASE", "ENDCASE",
        "OTHERWISE", "EXIT", "LOOP", "RETURN", "FUNCTION", "PROCEDURE", "LOCAL", "PRIVATE", "PUBLIC",
        "STATIC", "BEGIN", "END", "SWITCH", "ENDFOR"};
    // clang-format on
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) {
        // Sizes are compared first because std::equal reads w.size() characters of word. Only word
        // is upper-cased, so the list must stay in capitals.
        return w.size() == word.size() &&
               std::equal(w.begin(), w.end(), word.begin(), [](char x, char y) { return x == ascii_upper(y); });
    });
}

std::string not_in_language(std::string_view what) {
    return std::string(what) +
           " is not in the script language, which has calls, ':=', '?' and expressions; loops and conditions "
           "belong to the host program (Harbour)";
}

}  // namespace scrfx::script
