#include "clock.hpp"

#include <cerrno>
#include <ctime>

namespace scrfx::harbour {

std::int64_t now_ns() noexcept {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// An absolute deadline: a signal that interrupts the sleep does not lengthen it.
void sleep_until(std::int64_t ns) noexcept {
    timespec t{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

}  // namespace scrfx::harbour
