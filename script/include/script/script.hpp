// The script language of the scrfx command: one statement per line, calls by name into the
// library and the runtime's builtins. Parse a whole file first, then run it against a host.
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/host.hpp"
#include "script/program.hpp"

namespace scrfx::script {

// How the bytes of a script file are read: UTF-8 text whose characters become code page 437
// bytes, or a legacy file whose bytes already are code page 437.
enum class source_encoding { utf8, cp437 };

struct diagnostic {
    std::string file;
    position pos;
    std::string message;

    // "FILE:LINE:COL: error: MESSAGE"
    std::string str() const;
};

struct parse_result {
    program prog;
    std::vector<diagnostic> errors;  // in source order; the program runs only when this is empty

    bool ok() const noexcept { return errors.empty(); }
};

// Expressions and arrays nest at most this deep.
inline constexpr int max_nesting = 200;
// Parsing stops collecting errors after this many.
inline constexpr std::size_t max_errors = 20;

parse_result parse(std::string_view source, std::string_view filename, source_encoding enc = source_encoding::utf8);

// Receives each line a ? statement prints, without its newline.
using output_sink = std::function<void(std::string_view line)>;

struct limits {
    // Evaluation steps before the run stops with an error; 0 is no limit. Every statement,
    // expression node and printed value is a step, and strings one more per 4 KiB they build.
    std::uint64_t max_steps = 0;
    // While *cancel is non-zero the run stops at its next step.
    const volatile std::sig_atomic_t* cancel = nullptr;
    // The run stops when the strings alive at once (rt::live_string_bytes) hold more than this:
    // eight strings of the longest kind.
    std::size_t max_string_bytes = std::size_t{128} << 20;
};

struct run_result {
    std::optional<diagnostic> error;  // the runtime error that stopped the script
    bool interrupted = false;         // stopped by the cancel flag
    std::uint64_t steps = 0;

    bool ok() const noexcept { return !error; }
};

run_result run(const program& prog, rt::host& host, const output_sink& out, const limits& lim = {});

// How ? shows one value: strings as raw bytes, whole numbers as integers, arrays in braces.
std::string format_value(const rt::value& v);

}  // namespace scrfx::script
