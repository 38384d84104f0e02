// What a newcomer's mistake is told along with its error: the name that was probably meant, and
// what the language has when a line reaches for a loop, a condition or an operator it lacks.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace scrfx::script {

// The one name among `known` that `name` is a slip of (a letter wrong, missing, extra or two
// swapped; a second slip for longer names), ignoring case; nothing when none is, or two are.
std::optional<std::string_view> near_name(std::string_view name, std::span<const std::string_view> known);

// The same among the library's functions and the runtime's builtins.
std::optional<std::string_view> near_function(std::string_view name);

// ", did you mean NAME?" for a near function, or "".
std::string did_you_mean(std::string_view name);

// True for a word that starts a loop, a condition or a procedure in xBase source (FOR, IF, DO...).
bool is_control_word(std::string_view word);

// The message for a construct the language does not have, e.g. "'FOR'" or "'=='".
std::string not_in_language(std::string_view what);

}  // namespace scrfx::script
