// The page as text, once: plain UTF-8 lines, or lines with ANSI colours for bug reports and docs.
#pragma once

#include <string>

#include "term/colour.hpp"
#include "term/writer.hpp"

namespace scrfx::term {

// 25 lines of 80 glyphs, each ending in '\n'.
std::string plain_text(page_view page);

// The same lines in colour: each line starts from the terminal's defaults, changes only the SGR
// parts that change along it and ends with SGR 0, so any line stands on its own.
std::string ansi_text(page_view page, colour_options colours = {}, pc::display d = pc::display::colour);

}  // namespace scrfx::term
