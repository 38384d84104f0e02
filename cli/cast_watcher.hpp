// --cast: the run as an asciinema recording, written once the script has run.
#pragma once

#include <memory>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>

#include "frames_file.hpp"
#include "options.hpp"
#include "run_watcher.hpp"
#include "term/colour.hpp"

namespace scrfx::cli {

// The recorder --cast asks for; null without it. name: the recording's title.
std::unique_ptr<run_watcher> make_cast_recorder(const options& o, std::string_view name);

// The colours of a recording: those of --ansi (the terminal's 16, or 24-bit by COLORTERM).
term::colour_options cast_colours(const options& o) noexcept;

// Whether a file can be made at `path`, asked before anything runs; it is not changed when it
// exists. The error names the path. created: set when the check made the file.
std::optional<std::string> check_cast_path(const std::string& path, bool& created);

// render --cast: records first to end (from 0, end not included) as the live view would have
// shown them, in the video mode of --mode; `name` titles the recording.
std::optional<std::string> render_cast(const options& o, frames_file& frames, std::uint64_t first, std::uint64_t end,
                                       std::string_view name);

// Writes the recording's text to `path`; an error naming the path.
std::optional<std::string> write_cast(const std::string& path, std::string_view text);

}  // namespace scrfx::cli
