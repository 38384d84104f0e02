// The subcommands of scrfx and the pipeline they share: parse a script, run it on a fresh
// emulated PC with the front ends the options ask for, then write the final page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "options.hpp"

namespace scrfx::cli {

// Exit codes of the command.
inline constexpr int exit_ok = 0;
inline constexpr int exit_failure = 1;  // script error, unreadable file, failed write
inline constexpr int exit_usage = 2;
inline constexpr int exit_interrupted = 130;

// scrfx run FILE
int run_command(const options& o);

// scrfx demo: the built-in demo script
int demo_command(const options& o);

// scrfx render FRAMES: a --frames recording drawn as a GIF or as PNG pictures
int render_command(const options& o);

// scrfx play FRAMES: a --frames recording played in the terminal
int play_command(const options& o);

// scrfx help [COMMAND], scrfx COMMAND --help: the help of o.command, or of the program
int help_command(const options& o);

// Writes text to standard output, reporting a write that fails; the exit status.
int write_output(std::string_view text);

// The message when two of the files a run reads and writes (script: its file, or none) are one;
// the command then exits with exit_usage before it opens anything for writing.
std::optional<std::string> shared_run_files(const options& o, const std::string& script);

// Runs script text under a name used in its messages; any subcommand that runs a script
// (from a file or built in) goes through here.
int run_script(const options& o, std::string_view source, std::string_view name);

}  // namespace scrfx::cli
