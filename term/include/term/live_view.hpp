// The live view as an adapter observer: sends a frame when an animation pauses, at most one per
// 16 ms of paced time, and one at the end of every library call, so no change is ever left unshown.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/adapter.hpp"
#include "pc/frame_clock.hpp"
#include "term/writer.hpp"

namespace scrfx::term {

class live_view final : public pc::observer {
public:
    // Paced time rather than wall time: counting steps times the adapter's step length, so what
    // is shown depends only on the drawing, never on how fast the machine runs.
    static constexpr std::uint64_t frame_interval_ns = pc::frame_clock::frame_interval_ns;

    // step_ns: the step length paced time is counted in; nothing: the adapter's own. A
    // recording of a run that was not paced gives it the live view's.
    live_view(frame_writer& writer, sink& out, std::optional<std::uint64_t> step_ns = std::nullopt) noexcept
        : writer_(writer), out_(out), step_ns_(step_ns) {}

    void on_pause(const pc::adapter& a, std::uint32_t steps) override;
    void on_call_end(const pc::adapter& a) override;
    bool wants_zero_pauses() const noexcept override { return false; }  // they are not shown

    // Sends the page now (after a resume or at the end of the script).
    void show(const pc::adapter& a);

    std::uint64_t frames() const noexcept { return frames_; }
    std::uint64_t paced_ns() const noexcept { return clock_.now(); }
    // The paced time the frame being sent (or the last one sent) shows from.
    std::uint64_t shown_ns() const noexcept { return shown_ns_; }

private:
    frame_writer& writer_;
    sink& out_;
    pc::frame_clock clock_;
    std::uint64_t shown_ns_ = 0;
    std::optional<std::uint64_t> step_ns_;
    std::uint64_t frames_ = 0;
};

}  // namespace scrfx::term
