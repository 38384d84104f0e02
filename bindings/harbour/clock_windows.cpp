#include "clock.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// Older SDK headers lack the flag; Windows 10 1803 and later honour it.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace scrfx::harbour {

namespace {

// A high-resolution timer wakes within a fraction of a millisecond, where Sleep() and an
// ordinary timer wait for the system tick (15.6 ms unless someone raised its rate). Systems
// before Windows 10 1803 refuse the flag and get the ordinary one.
HANDLE make_timer() noexcept {
    HANDLE t = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    return t ? t : CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
}

}  // namespace

std::int64_t now_ns() noexcept {
    LARGE_INTEGER frequency{}, count{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&count);
    const std::int64_t f = frequency.QuadPart, c = count.QuadPart;
    // Whole seconds apart, so the product cannot overflow at any uptime: the remainder is below
    // the frequency, a few GHz at most.
    return c / f * 1000000000 + c % f * 1000000000 / f;
}

// A timer of its own per wait: waits come at most once per frame, and nothing is left to close
// when a thread ends.
void sleep_until(std::int64_t ns) noexcept {
    const std::int64_t left = ns - now_ns();
    if (left <= 0) return;
    HANDLE timer = make_timer();
    LARGE_INTEGER due{};
    due.QuadPart = -((left + 99) / 100);  // relative, in units of 100 ns
    if (timer && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
        WaitForSingleObject(timer, INFINITE);
    } else {
        Sleep(static_cast<DWORD>((left + 999999) / 1000000));
    }
    if (timer) CloseHandle(timer);
}

}  // namespace scrfx::harbour
