#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "pc/adapter.hpp"
#include "support/page_text.hpp"

namespace scrfx::test {
namespace {

// The pacing owed at each pause, as the observers see it before the adapter waits.
struct owed_log : pc::observer {
    std::vector<std::uint64_t> owed;
    void on_pause(const pc::adapter& a, std::uint32_t) override { owed.push_back(a.paced_ns()); }
};

std::string saved_3x5() { return std::string(30, 'x'); }

rt::value imbox_3x5(rig& r, double delay) {
    return r.call("IMBOX", {num(2), num(10), num(4), num(14), str(saved_3x5()), num(delay)});
}

TEST(Pacing, StepNsZeroNeverWaits) {
    rig r;
    imbox_3x5(r, 7);
    EXPECT_EQ(r.screen.pause_steps(), 15u * 7 + 6u * 3);
    EXPECT_EQ(r.screen.paced_ns(), 0u);
    EXPECT_EQ(r.screen.pacing_sleeps(), 0u);
}

TEST(Pacing, StepsAccumulateOverTheWholeCallAndStartAfreshWithTheNext) {
    rig r;
    owed_log log;
    r.screen.add_observer(&log);
    r.screen.set_step_ns(1);
    imbox_3x5(r, 7);
    // Rows pause 7 steps, columns 3; the owed time is always every step of the call so far.
    std::vector<std::uint64_t> expected;
    std::uint64_t total = 0;
    for (int k = 0; k < 21; ++k) expected.push_back(total += (k >= 10 && k < 16) ? 3 : 7);
    EXPECT_EQ(log.owed, expected);
    EXPECT_EQ(r.screen.paced_ns(), 123u);

    log.owed.clear();
    r.call("XBXX", {num(5), num(10), num(7), num(12), num(0x1F), num(0), num(0), nil(), num(10)});
    EXPECT_EQ(log.owed, std::vector<std::uint64_t>{2});
    r.screen.remove_observer(&log);
}

TEST(Pacing, PausesWithoutStepsAddNoWaitingWhateverTheStepLength) {
    rig r;
    r.screen.keep_zero_pauses(true);
    r.screen.set_step_ns(UINT64_C(1000000000000));
    imbox_3x5(r, 0);
    EXPECT_EQ(r.screen.pause_events(), 21u);
    EXPECT_EQ(r.screen.pacing_sleeps(), 0u);
}

TEST(Pacing, HugeStepLengthsSaturateAndACancelEndsTheWait) {
    rig r;
    volatile std::sig_atomic_t stop = 1;
    r.screen.set_cancel_flag(&stop);
    r.screen.set_step_ns(UINT64_MAX / 2);
    imbox_3x5(r, 7);
    EXPECT_EQ(r.screen.paced_ns(), UINT64_MAX);  // not wrapped round to a short wait
    EXPECT_EQ(r.screen.pacing_sleeps(), 0u);
}

TEST(Pacing, AStepLengthOfHalfTheRangeSaturatesInOnePauseAndAcrossTwo) {
    // 2 x 2^63 and 2^63 + 2^63 are both 0 once wrapped: no wait at all instead of the longest.
    volatile std::sig_atomic_t stop = 1;
    const std::uint64_t half = UINT64_C(1) << 63;
    const struct { std::vector<std::uint32_t> pauses; } cases[] = {{{2}}, {{1, 1}}};
    for (const auto& c : cases) {
        pc::adapter a;
        a.set_cancel_flag(&stop);
        a.set_step_ns(half);
        a.begin_call();
        for (const std::uint32_t steps : c.pauses) a.pause(steps);
        EXPECT_EQ(a.paced_ns(), UINT64_MAX) << c.pauses.size() << " pauses";
        a.end_call();
    }
}

TEST(Pacing, PacingSwitchedOnDuringACallCountsFromItsFirstPacedPause) {
    // The call began unpaced, so it has no start time; a pause of no steps does not give it
    // one, and the first paced pause still waits its steps.
    pc::adapter a;
    a.begin_call();
    a.pause(0);
    a.set_step_ns(1'000'000);
    a.pause(5);
    EXPECT_EQ(a.paced_ns(), 5'000'000u);
    EXPECT_GT(a.pacing_sleeps(), 0u);
    a.end_call();
}

TEST(Pacing, APauseOfNoStepsAfterPacingIsSwitchedOnStartsNoClock) {
    // Had the pause of no steps started the clock, the 300 ms slept since would count against
    // the 200 ms owed, and the paced pause would not wait at all. Owing 200 ms keeps the test
    // true on a machine that stalls for less than that inside the pause.
    pc::adapter a;
    a.begin_call();
    a.set_step_ns(2'000'000);
    a.pause(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    a.pause(100);
    EXPECT_GT(a.pacing_sleeps(), 0u);
    a.end_call();
}

TEST(Pacing, APauseOutsideACallIsPacedOnItsOwn) {
    pc::adapter a;
    a.set_step_ns(1);
    a.pause(3);
    EXPECT_EQ(a.paced_ns(), 3u);
    a.pause(2);
    EXPECT_EQ(a.paced_ns(), 2u);
    a.begin_call();
    a.pause(3);
    a.pause(2);
    EXPECT_EQ(a.paced_ns(), 5u);
    a.end_call();
}

}  // namespace
}  // namespace scrfx::test
