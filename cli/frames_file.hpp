// Reading a --frames recording back: each record a little-endian uint32 step count and the 4000
// page bytes, read whole and checked before anything is drawn from it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <scrfx/scrfx.h>

#include "pc/page.hpp"

namespace scrfx::cli {

struct recorded_pause {
    std::uint32_t steps = 0;
    std::array<std::uint8_t, SCRFX_PAGE_BYTES> page{};
    pc::page_view view() const noexcept { return pc::page_view(page); }
};

inline constexpr std::size_t frame_record_size = 4 + SCRFX_PAGE_BYTES;
// Far past any recording a script makes in reasonable time (about 67000 pauses), and small
// enough that a wrong file given as one costs no more than that.
inline constexpr std::uint64_t max_frames_bytes = std::uint64_t{256} << 20;

// All the pauses of the file at `path`; an error naming the file, and the record where one is
// cut short, for a file that cannot be read, is empty or does not hold whole records.
std::optional<std::string> read_frames(const std::string& path, std::vector<recorded_pause>& out);

}  // namespace scrfx::cli
