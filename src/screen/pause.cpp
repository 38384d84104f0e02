// The two busy-wait pauses of the animations. Both counters are volatile: the counting is the
// pause and has no other effect, so without it the optimiser would drop the loops.
#include "screen/internal/pause.hpp"

#include <cstdint>

#include "screen/internal/cells.hpp"
#include "screen/internal/routines.hpp"

namespace scrfx {

void delay_loop(sword count) noexcept {
    // Counted in 32 bits so that a count of 32767 ends instead of wrapping to -32768.
    volatile std::int32_t n = 1;
    while (n <= count) n = n + 1;
    detail::report_pause(count > 0 ? static_cast<std::uint32_t>(count) : 0u);
}

}  // namespace scrfx

namespace scrfx::detail {

void ring_pause(double delay) noexcept {
    // Each step converts the counter to a real and compares it with the delay. A delay of
    // 32767 at most keeps the counter below 32771, so it never wraps.
    volatile word counter = 0;
    while (static_cast<double>(counter) < delay) counter = static_cast<word>(counter + 5);
    report_pause(static_cast<std::uint32_t>(counter / 5));
}

}  // namespace scrfx::detail
