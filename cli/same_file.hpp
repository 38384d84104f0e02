// Two names for one file among what a command reads and writes: an output written over an input
// or over another output loses data, so such a command line is refused before anything is opened
// for writing. Names are compared as files, through symbolic and hard links.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace scrfx::cli {

struct named_file {
    std::string_view what;  // how the message names it: "--png", "the script"
    std::string path;
    bool output = false;
};

// The message for the first output that shares its file with another entry; nothing when every
// output has a file of its own. Empty paths, an output's '-' and the null device are left out; an
// input's '-' is standard input, compared when a file is redirected to it. Entries of the same
// `what` (the numbered pictures of one option) are not compared with each other.
std::optional<std::string> same_file_conflict(std::span<const named_file> files);

}  // namespace scrfx::cli
