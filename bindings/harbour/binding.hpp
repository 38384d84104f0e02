// The Harbour binding: the library's host operations on Harbour's extension interface, and its
// screen on Harbour's terminal (GT). Private to the binding.
#pragma once

#include <cstddef>
#include <cstdint>

#include <scrfx/scrfx.h>

#include "hbapi.h"
#include "hbgtcore.h"

namespace scrfx::harbour {

// Host operations read the parameters of the Harbour call in progress; they keep no state.
const scrfx_host_ops& host_ops() noexcept;

// What a thread draws through: a page the library writes, whose written bytes are copied to the
// GT as they are told, and the pacing of the call in progress. One per thread, as the library's
// own binding is, so threads of the multi-threaded VM draw without touching each other's state;
// the GT itself is shared, and locked by a drawing call but while it waits.
struct screen {
    scrfx_screen_ops ops{};

    std::uint8_t page[SCRFX_PAGE_BYTES]{};

    // The GT during a call (locked), the part of it the page covers, and how to write it.
    PHB_GT gt = nullptr;
    int rows = 0, cols = 0;
    bool direct = false;  // the driver keeps the core's cell buffer: write cells in place
    std::uint8_t mode = 3;
    std::uint16_t segment = SCRFX_COLOUR_SEGMENT;
    PHB_CODEPAGE cdp = nullptr;  // the host code page the table below was built for
    HB_USHORT chars[256]{};      // page byte -> GT character

    // Pacing of the call in progress: counted time, and the counted time of the last flush.
    std::uint64_t step_ns = 0;
    std::int64_t start_ns = 0;
    std::uint64_t paced_ns = 0, flushed_ns = 0;

    // Recording every pause (tests): step count and the GT's page, as scrfx run --frames writes.
    bool recording = false;
    char* frames = nullptr;
    std::size_t frames_len = 0, frames_cap = 0;

    bool ready = false;
};

screen& this_thread_screen() noexcept;

// Brackets a drawing call: locks the GT and takes its size, mode and code page; at the end waits
// out the call's counted time, flushes and unlocks.
void begin_drawing(screen& s) noexcept;
void end_drawing(screen& s) noexcept;

// Counting steps last this many ns (process-wide); 0 turns pacing off.
std::uint64_t step_ns() noexcept;
void set_step_ns(std::uint64_t ns) noexcept;

// Starts recording every pause on this thread, or stops and hands the recording over (a buffer
// of hb_xgrab, NUL after len bytes, for hb_retclen_buffer; null when nothing was recorded).
void start_recording(screen& s) noexcept;
char* stop_recording(screen& s, std::size_t& len) noexcept;

}  // namespace scrfx::harbour
