// The exploding box's pause between rings. IMBOX's pause is the public delay_loop.
#pragma once

namespace scrfx::detail {

// Counts a 16-bit counter up from 0 in steps of 5 while it is below delay, so a pause is
// ceil(delay / 5) counting steps (none for a delay of 0 or less), then reports the pause.
void ring_pause(double delay) noexcept;

}  // namespace scrfx::detail
