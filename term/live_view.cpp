#include "term/live_view.hpp"

namespace scrfx::term {

void live_view::show(const pc::adapter& a) {
    ++frames_;
    writer_.set_display(pc::display_for_mode(a.mode()));
    writer_.present(a.active_page(), out_);
}

void live_view::on_pause(const pc::adapter& a, std::uint32_t steps) {
    // The frame shows during this pause's wait, which starts now in paced time.
    const std::optional<std::uint64_t> at = clock_.pause(steps, step_ns_.value_or(a.step_ns()));
    if (!at) return;
    shown_ns_ = *at;
    show(a);
}

void live_view::on_call_end(const pc::adapter& a) {
    shown_ns_ = clock_.now();
    show(a);
}

}  // namespace scrfx::term
