/*
 * Answers whether this build can make pictures and turns the GIF timing options into nanoseconds.
 * Without SCRFX_HAVE_PICTURES it also supplies a recorder factory that yields null and a render
 * command that only reports why it fails.
 */
#include "pictures.hpp"

#include <cmath>
#include <cstdio>

#include "commands.hpp"
#include "term/front_end.hpp"

namespace scrfx::cli {

bool pictures_built() noexcept {
#ifdef SCRFX_HAVE_PICTURES
    return true;
#else
    return false;
#endif
}

std::optional<std::string> check_pictures(const options& o) {
    if (pictures_built()) return std::nullopt;
    // With both options given, --png is the one named; with neither, a build without pictures is
    // no error.
    const char* asked = !o.png_path.empty() ? "--png" : !o.gif_path.empty() ? "--gif" : nullptr;
    if (!asked) return std::nullopt;
    return std::string(asked) + ": this scrfx was built without pictures, " SCRFX_NO_PICTURES_WHY;
}

std::uint64_t gif_step_ns(const options& o) noexcept { return o.step_ns.value_or(term::live_step_ns); }

std::uint64_t gif_hold_ns(const options& o) noexcept {
    // Long enough to read the final screen before the recording starts again.
    constexpr double default_seconds = 2.0;
    // Rounded to the nearest nanosecond, not cut: 2.0 s gives 2000000000.
    return static_cast<std::uint64_t>(std::llround(o.hold_seconds.value_or(default_seconds) * 1e9));
}

#ifndef SCRFX_HAVE_PICTURES
std::unique_ptr<run_watcher> make_picture_recorder(const options&) { return nullptr; }

int render_command(const options&) {
    std::fprintf(stderr, "scrfx: render: this scrfx was built without pictures, " SCRFX_NO_PICTURES_WHY "\n");
    return exit_failure;
}
#endif

}  // namespace scrfx::cli
