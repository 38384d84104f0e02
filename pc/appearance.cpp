/*
 * Builds the looks of all 256 attributes at compile time, one constant table for each pairing of
 * display and bit-7 rule, so a lookup only picks a table and returns a reference that stays valid.
 */
#include "pc/appearance.hpp"

namespace scrfx::pc {

namespace {

constexpr appearance_table make_table(display d, bit7 high_bit) noexcept {
    appearance_table t{};
    // The counter is wider than a byte, since a byte would wrap from 255 to 0 and never end.
    for (unsigned a = 0; a < 256; ++a) t[a] = appearance_for(static_cast<std::uint8_t>(a), d, high_bit);
    return t;
}

constexpr appearance_table k_colour_bright = make_table(display::colour, bit7::bright_background);
constexpr appearance_table k_colour_blink = make_table(display::colour, bit7::blink);
constexpr appearance_table k_mono_bright = make_table(display::mono, bit7::bright_background);
constexpr appearance_table k_mono_blink = make_table(display::mono, bit7::blink);

}  // namespace

const appearance_table& appearances(display d, bit7 high_bit) noexcept {
    if (d == display::mono) return high_bit == bit7::blink ? k_mono_blink : k_mono_bright;
    return high_bit == bit7::blink ? k_colour_blink : k_colour_bright;
}

}  // namespace scrfx::pc
