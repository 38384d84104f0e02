// --png and --gif: pictures of the run as the VGA shows it, made by a front end that watches the
// adapter like the live view and writes its files once the script has run to its end.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "run_watcher.hpp"

namespace scrfx::cli {

// True when this build can make pictures (libpng and giflib were found when it was configured).
bool pictures_built() noexcept;

// An error when the options ask for a picture this build cannot make.
std::optional<std::string> check_pictures(const options& o);

// The front end that records the pictures the options ask for; null when they ask for none.
std::unique_ptr<run_watcher> make_picture_recorder(const options& o);

// The step length the frames of a GIF are timed by: --step-ns, else the live view's.
std::uint64_t gif_step_ns(const options& o) noexcept;
// How long a GIF holds the final screen: --hold, else 2 s.
std::uint64_t gif_hold_ns(const options& o) noexcept;

}  // namespace scrfx::cli
