// The --frames recording: for every pause, a record of the pause's step count (a little-endian
// uint32) and the 4000 bytes of the page at that moment, with no header. The command's recorder
// writes it and `scrfx render` reads it; kept free of I/O so any host can write the same bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <scrfx/scrfx.h>

#include "pc/page.hpp"

namespace scrfx::pc {

inline constexpr std::size_t frame_record_bytes = 4 + SCRFX_PAGE_BYTES;

// The most records a recording holds, and render reads: 2^16 records (256 MiB) is about a
// hundred demos or thirty full-screen restores cell by cell, and keeps what render makes of
// a wrong or hostile file to minutes of work (one PNG or GIF frame per record).
inline constexpr std::uint64_t max_frame_records = 65536;

using frame_record = std::array<std::uint8_t, frame_record_bytes>;

inline void encode_frame(std::uint32_t steps, page_view page, frame_record& out) noexcept {
    for (unsigned k = 0; k < 4; ++k) out[k] = static_cast<std::uint8_t>(steps >> (8 * k));
    for (std::size_t k = 0; k < SCRFX_PAGE_BYTES; ++k) out[4 + k] = page[k];
}

inline std::uint32_t frame_steps(const frame_record& r) noexcept {
    return r[0] | r[1] << 8 | r[2] << 16 | std::uint32_t{r[3]} << 24;
}

inline page_view frame_page(const frame_record& r) noexcept {
    return std::span<const std::uint8_t, frame_record_bytes>(r).subspan<4, SCRFX_PAGE_BYTES>();
}

}  // namespace scrfx::pc
