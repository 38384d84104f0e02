#include "pc/adapter.hpp"

#include <algorithm>
#include <thread>

namespace scrfx::pc {

adapter::adapter() {
    ops_.ctx = this;
    ops_.video_mode = &op_video_mode;
    ops_.segment_page = &op_segment_page;
    ops_.paused = &op_paused;
    // The page is the screen itself, so will_read and changed stay null. Pauses of no steps are
    // told only while someone wants them (update_flags).
    colour_.bytes.fill(guard_byte);
    mono_.bytes.fill(guard_byte);
    clear();
}

adapter::segment_memory* adapter::memory_for(std::uint16_t segment) noexcept {
    if (segment == SCRFX_COLOUR_SEGMENT) return &colour_;
    if (segment == SCRFX_MONO_SEGMENT) return &mono_;
    return nullptr;
}

const adapter::segment_memory* adapter::memory_for(std::uint16_t segment) const noexcept {
    return const_cast<adapter*>(this)->memory_for(segment);
}

std::uint8_t* adapter::page(std::uint16_t segment) noexcept {
    segment_memory* m = memory_for(segment);
    return m ? m->bytes.data() + guard_size : nullptr;
}

const std::uint8_t* adapter::page(std::uint16_t segment) const noexcept {
    const segment_memory* m = memory_for(segment);
    return m ? m->bytes.data() + guard_size : nullptr;
}

std::uint16_t adapter::active_segment() const noexcept { return SCRFX_SEGMENT_FOR_MODE(mode_); }

page_view adapter::active_page() const noexcept { return page_view(page(active_segment()), page_size); }

void adapter::clear() noexcept {
    for (segment_memory* m : {&colour_, &mono_})
        for (std::size_t k = 0; k < page_size; k += 2) {
            m->bytes[guard_size + k] = 0x20;
            m->bytes[guard_size + k + 1] = 0x07;
        }
}

bool adapter::guards_intact() const noexcept {
    auto intact = [](const segment_memory& m) {
        auto is_guard = [](std::uint8_t b) { return b == guard_byte; };
        return std::all_of(m.bytes.begin(), m.bytes.begin() + guard_size, is_guard) &&
               std::all_of(m.bytes.end() - guard_size, m.bytes.end(), is_guard);
    };
    return intact(colour_) && intact(mono_);
}

void adapter::add_observer(observer* o) {
    if (o && std::find(observers_.begin(), observers_.end(), o) == observers_.end()) observers_.push_back(o);
    update_flags();
}

void adapter::remove_observer(observer* o) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
    update_flags();
}

void adapter::keep_zero_pauses(bool on) noexcept {
    keep_zero_pauses_ = on;
    update_flags();
}

void adapter::update_flags() noexcept {
    const bool wanted = keep_zero_pauses_ || std::any_of(observers_.begin(), observers_.end(),
                                                         [](const observer* o) { return o->wants_zero_pauses(); });
    ops_.flags = wanted ? SCRFX_SCREEN_ZERO_PAUSES : 0u;
}

namespace {

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) noexcept {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) noexcept {
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

}  // namespace

void adapter::pause(std::uint32_t steps) {
    ++pause_events_;
    pause_steps_ += steps;
    if (call_depth_ == 0) {
        call_start_ = std::chrono::steady_clock::now();
        clock_started_ = true;
        paced_ns_ = 0;
    }
    // The time owed is counted from the start of the call, never from the previous pause, so
    // the time spent drawing and any oversleep are absorbed instead of adding up.
    paced_ns_ = saturating_add(paced_ns_, saturating_mul(steps, step_ns_));
    // Show first, then wait: the picture of the pause is what the wait is for.
    for (observer* o : observers_) o->on_pause(*this, steps);
    if (steps == 0 || step_ns_ == 0) return;
    if (!clock_started_) {  // pacing switched on during the call: count from this pause
        call_start_ = std::chrono::steady_clock::now();
        clock_started_ = true;
    }
    // Compared as elapsed durations, so a huge step_ns cannot overflow a time point.
    constexpr std::chrono::nanoseconds slice = std::chrono::milliseconds(10);  // a cancel is seen promptly
    while (!cancelled()) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - call_start_);
        const auto done = static_cast<std::uint64_t>(std::max<std::int64_t>(elapsed.count(), 0));
        if (done >= paced_ns_) break;
        const std::uint64_t left = paced_ns_ - done;
        ++pacing_sleeps_;
        std::this_thread::sleep_for(left < static_cast<std::uint64_t>(slice.count())
                                        ? std::chrono::nanoseconds(static_cast<std::int64_t>(left))
                                        : slice);
    }
}

std::uint8_t adapter::op_video_mode(void* ctx) {
    auto* self = static_cast<adapter*>(ctx);
    ++self->mode_queries_;
    return static_cast<std::uint8_t>(self->mode_);
}

std::uint8_t* adapter::op_segment_page(void* ctx, std::uint16_t segment) {
    return static_cast<adapter*>(ctx)->page(segment);
}

void adapter::op_paused(void* ctx, std::uint32_t steps) {
    auto* self = static_cast<adapter*>(ctx);
    if (self->failure_) return;
    // Nothing may unwind the library's frames: an observer that fails (a picture or a frame
    // that could not be allocated) is reported once the call returns.
    try {
        self->pause(steps);
    } catch (...) {
        self->failure_ = std::current_exception();
    }
}

}  // namespace scrfx::pc
