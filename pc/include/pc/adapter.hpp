// The emulated PC video adapter: the BIOS mode, page 0 of the B800h and B000h segments behind
// guard bytes, and the pause events of the animations, with optional pacing of counting steps.
#pragma once

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <exception>
#include <span>
#include <utility>
#include <vector>

#include <scrfx/scrfx.h>

#include "pc/page.hpp"

namespace scrfx::pc {

class adapter;

// A front end or recorder that looks at the page when the library pauses or a call ends.
class observer {
public:
    virtual ~observer() = default;
    virtual void on_pause(const adapter& a, std::uint32_t steps) = 0;
    virtual void on_call_end(const adapter&) {}
    // Whether it wants the pauses of no counting steps too (an animation at delay 0 pauses
    // thousands of times). While no observer does, the library is not asked to tell them, and an
    // animation nobody can watch runs at the speed of its drawing.
    virtual bool wants_zero_pauses() const noexcept { return true; }
};

class adapter {
public:
    static constexpr std::size_t page_size = SCRFX_PAGE_BYTES;
    static constexpr std::size_t guard_size = 64;
    static constexpr std::uint8_t guard_byte = 0xA5;

    adapter();
    adapter(const adapter&) = delete;
    adapter& operator=(const adapter&) = delete;

    unsigned mode() const noexcept { return mode_; }
    void set_mode(unsigned mode) noexcept { mode_ = mode & 0xFFu; }

    // Page 0 of a segment, or null for a segment this adapter does not have.
    std::uint8_t* page(std::uint16_t segment) noexcept;
    const std::uint8_t* page(std::uint16_t segment) const noexcept;
    // Page 0 of the segment the current mode selects.
    page_view active_page() const noexcept;
    std::uint16_t active_segment() const noexcept;

    // Blanks both pages: spaces in attribute 07h, as after a mode set.
    void clear() noexcept;
    // True while no byte around either page has been touched.
    bool guards_intact() const noexcept;

    // Counters for tests: BIOS mode queries, pause events and the counting steps they carried.
    std::uint64_t mode_queries() const noexcept { return mode_queries_; }
    std::uint64_t pause_events() const noexcept { return pause_events_; }
    std::uint64_t pause_steps() const noexcept { return pause_steps_; }
    void reset_counters() noexcept { mode_queries_ = pause_events_ = pause_steps_ = pacing_sleeps_ = 0; }

    // Each counting step lasts at least this long; 0 runs the animations at processor speed.
    void set_step_ns(std::uint64_t ns) noexcept { step_ns_ = ns; }
    std::uint64_t step_ns() const noexcept { return step_ns_; }
    // Least time, in ns, the current call must have taken by the end of its latest pause: its
    // counting steps so far times step_ns, saturating. A pause outside a call paces itself.
    std::uint64_t paced_ns() const noexcept { return paced_ns_; }
    // Times the adapter has slept to pace a pause.
    std::uint64_t pacing_sleeps() const noexcept { return pacing_sleeps_; }
    // While *flag is non-zero the adapter stops waiting, so an interrupted animation ends at once.
    void set_cancel_flag(const volatile std::sig_atomic_t* flag) noexcept { cancel_ = flag; }
    bool cancelled() const noexcept { return cancel_ && *cancel_ != 0; }

    // Observers are asked whether they want pauses of no steps when they are added; the answer
    // holds while they stay.
    void add_observer(observer* o);
    void remove_observer(observer* o);

    // Tell the pauses of no steps even when no observer wants them, for a harness that counts
    // every pause the library makes.
    void keep_zero_pauses(bool on) noexcept;
    // Whether the library is asked to tell pauses of no steps now.
    bool zero_pauses_told() const noexcept { return (ops_.flags & SCRFX_SCREEN_ZERO_PAUSES) != 0; }

    // Bracket one library call; pacing is accumulated over the whole call so short pauses
    // add up without drift. Brackets may nest; the outermost one is the call.
    void begin_call() noexcept {
        if (call_depth_++ != 0) return;
        paced_ns_ = 0;
        // Reading the clock is most of what an unpaced call costs, so only a paced call does.
        clock_started_ = step_ns_ != 0;
        if (clock_started_) call_start_ = std::chrono::steady_clock::now();
    }
    // Throws what an observer threw at a pause of the call, now that the library has returned.
    void end_call() {
        if (call_depth_ != 0) --call_depth_;
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
        for (observer* o : observers_) o->on_call_end(*this);
    }
    // The library's pause signal. Through ops() an observer's exception is kept for end_call
    // instead, and the rest of the call neither shows nor waits.
    void pause(std::uint32_t steps);

    const scrfx_screen_ops* ops() const noexcept { return &ops_; }

private:
    struct segment_memory {
        std::array<std::uint8_t, guard_size + page_size + guard_size> bytes;
    };
    segment_memory* memory_for(std::uint16_t segment) noexcept;
    const segment_memory* memory_for(std::uint16_t segment) const noexcept;

    static std::uint8_t op_video_mode(void* ctx);
    static std::uint8_t* op_segment_page(void* ctx, std::uint16_t segment);
    static void op_paused(void* ctx, std::uint32_t steps);
    void update_flags() noexcept;

    unsigned mode_ = 3;
    segment_memory colour_{};
    segment_memory mono_{};
    std::uint64_t mode_queries_ = 0;
    std::uint64_t pause_events_ = 0;
    std::uint64_t pause_steps_ = 0;
    std::uint64_t step_ns_ = 0;
    const volatile std::sig_atomic_t* cancel_ = nullptr;
    std::chrono::steady_clock::time_point call_start_{};
    bool clock_started_ = false;
    std::uint64_t paced_ns_ = 0;
    std::uint64_t pacing_sleeps_ = 0;
    unsigned call_depth_ = 0;
    std::vector<observer*> observers_;
    std::exception_ptr failure_;  // thrown at a pause the library called, kept for end_call
    bool keep_zero_pauses_ = false;
    scrfx_screen_ops ops_{};
};

}  // namespace scrfx::pc
