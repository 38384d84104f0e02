// The clock and the wait that pace animations, the binding's one platform-dependent part:
// clock_posix.cpp (clock_gettime, clock_nanosleep) and clock_windows.cpp (QueryPerformanceCounter,
// a high-resolution waitable timer). Neither needs more than the platform's own C interface.
#pragma once

#include <cstdint>

namespace scrfx::harbour {

// A monotonic clock in ns, unrelated to the time of day.
std::int64_t now_ns() noexcept;

// Sleeps until now_ns() reads ns or later; may return early (a signal, a coarse timer), so
// callers read the clock again.
void sleep_until(std::int64_t ns) noexcept;

}  // namespace scrfx::harbour
