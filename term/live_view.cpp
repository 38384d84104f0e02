#include "term/live_view.hpp"

namespace scrfx::term {

void live_view::show(const pc::adapter& a) {
    ++frames_;
    writer_.set_display(pc::display_for_mode(a.mode()));
    writer_.present(a.active_page(), out_);
}

void live_view::on_pause(const pc::adapter& a, std::uint32_t steps) {
    // A pause without counting steps takes no time: its picture is never on screen for long.
    if (steps == 0) return;
    // The frame shows during this pause's wait, which starts now in paced time.
    const std::uint64_t now = paced_ns_;
    const std::uint64_t add = static_cast<std::uint64_t>(steps) * step_ns_.value_or(a.step_ns());
    paced_ns_ = add > UINT64_MAX - paced_ns_ ? UINT64_MAX : paced_ns_ + add;
    if (shown_at_pause_ && now - last_frame_ns_ < frame_interval_ns) return;
    shown_at_pause_ = true;
    last_frame_ns_ = now;
    shown_ns_ = now;
    show(a);
}

void live_view::on_call_end(const pc::adapter& a) {
    shown_ns_ = paced_ns_;
    show(a);
}

}  // namespace scrfx::term
