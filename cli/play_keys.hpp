// The keys of scrfx play, from the bytes a terminal sends for them.
#pragma once

#include <string_view>
#include <vector>

namespace scrfx::cli {

enum class play_key { pause, next, previous, faster, slower, first, last, quit, other };

// Space, the arrows right and left, + and - (= and _ beside them), Home and End in their
// xterm, VT220 and application-mode forms, q. A sequence cut at the end of the bytes is other.
std::vector<play_key> parse_play_keys(std::string_view bytes);

}  // namespace scrfx::cli
