// The frame rule every watcher of a run shares, the live view, the GIF and the recordings: paced
// time is counting steps times the step length, so what is shown depends only on the drawing,
// never on how fast the machine runs; a pause with counting steps shows its picture during its
// wait, at most one every 16 ms of paced time; a call's end shows one at once.
#pragma once

#include <cstdint>
#include <optional>

namespace scrfx::pc {

class frame_clock {
public:
    static constexpr std::uint64_t frame_interval_ns = 16'000'000;

    explicit frame_clock(std::uint64_t step_ns = 0) noexcept : step_ns_(step_ns) {}

    // A pause of `steps` of step_ns each: the paced time its picture shows from, or nothing to
    // skip it. Paced time saturates: a huge step length never wraps round to a short wait.
    std::optional<std::uint64_t> pause(std::uint32_t steps, std::uint64_t step_ns) noexcept {
        // A pause without counting steps takes no time: its picture is never on screen for long.
        if (steps == 0) return std::nullopt;
        const std::uint64_t at = now_;
        const std::uint64_t add = step_ns != 0 && steps > UINT64_MAX / step_ns ? UINT64_MAX : steps * step_ns;
        now_ = add > UINT64_MAX - now_ ? UINT64_MAX : now_ + add;
        if (shown_at_pause_ && at - last_frame_ < frame_interval_ns) return std::nullopt;
        shown_at_pause_ = true;
        last_frame_ = at;
        return at;
    }
    // The same in the step length it was made with.
    std::optional<std::uint64_t> pause(std::uint32_t steps) noexcept { return pause(steps, step_ns_); }

    // Paced time so far: the picture at a call's end shows from here.
    std::uint64_t now() const noexcept { return now_; }

private:
    std::uint64_t step_ns_;
    std::uint64_t now_ = 0;
    std::uint64_t last_frame_ = 0;
    bool shown_at_pause_ = false;
};

}  // namespace scrfx::pc
