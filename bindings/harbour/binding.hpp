// The Harbour binding: the library's host operations on Harbour's extension interface, and its
// screen on Harbour's terminal (GT). Private to the binding.
#pragma once

#include <cstddef>
#include <cstdint>

#include <scrfx/scrfx.h>

#include "hbapi.h"
#include "hbgtcore.h"

namespace scrfx::harbour {

// What a parameter of a library function takes, for strict mode's errors and for the text the
// binding converts from the program's code page.
enum class takes : std::uint8_t {
    number,
    attribute,  // a number; a colour string is the usual mistake
    text,       // drawn: converted from the program's code page
    frame,      // drawn as DispBox draws its frame string
    saved,      // a saved screen: 2 bytes a cell, or the GT's own 4
    string,     // data: used as the program's bytes
    array,
};

struct parameter {
    takes kind;
    const char* role;
};

// One library function as the binding calls it.
struct function_info {
    const char* name;
    void (*entry)() noexcept;
    bool draws;
    bool box;  // its characters are frame characters (BXX, XBXX): they carry the GT's box flag
    int count;
    parameter params[9];
};

extern const function_info att_function, prnt_function, bxx_function, xbxx_function, imbox_function, takeout_function,
    bigelem_function;

// Calls f for the Harbour call in progress; as_name is the name it was called by (ATT or
// SCRFX_ATT), for errors. Every Harbour function of the binding is one line around this.
void call(const function_info& f, const char* as_name) noexcept;

// Strict mode (process-wide): parameters of a type a function cannot use raise an error.
bool strict() noexcept;
void set_strict(bool on) noexcept;

// A saved screen in the GT's own form (SaveScreen with HB_GTI_COMPATBUFFER off: per cell the
// character, little-endian, then colour and flags), restored by IMBOX in the rectangle at top,
// left of cols columns: its cells go to the GT as they were saved.
struct saved_cells {
    const char* bytes = nullptr;
    std::size_t cells = 0;
    int top = 0, left = 0, cols = 0;
};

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
    PHB_CODEPAGE cdp = nullptr;  // the page's code page, the one the table below was built for
    HB_USHORT chars[256]{};      // page byte -> GT character

    // The call in progress: frame characters get the box flag; IMBOX of the GT's own form.
    bool box = false;
    saved_cells saved{};

    // Pacing of the call in progress: counted time, and the counted time of the last flush.
    std::uint64_t step_ns = 0;
    std::int64_t start_ns = 0;
    std::uint64_t paced_ns = 0, flushed_ns = 0;

    // Recording every pause (tests): step count and the GT's page, as scrfx run --frames writes.
    bool recording = false;
    char* frames = nullptr;
    std::size_t frames_len = 0, frames_cap = 0;
};

// This thread's screen, made on its first call and released, recording included, when the
// thread ends.
screen& this_thread_screen() noexcept;

// The code page of the page's bytes on the GT now: the GT's host code page when its characters
// are single bytes, otherwise (UTF-8) code page 437.
PHB_CODEPAGE page_code_page(PHB_GT gt) noexcept;

// Brackets a drawing call: locks the GT and takes its size, mode and code page; at the end waits
// out the call's counted time, flushes and unlocks.
void begin_drawing(screen& s) noexcept;
void end_drawing(screen& s) noexcept;

// Counting steps last this many ns (process-wide); 0 turns pacing off. Every value is one a
// Harbour number holds exactly: at most max_step_ns.
constexpr std::uint64_t max_step_ns = 0x7FFFFFFFFFFFFFFF;
std::uint64_t step_ns() noexcept;
void set_step_ns(std::uint64_t ns) noexcept;

// Starts recording every pause on this thread, or stops and hands the recording over (a buffer
// of hb_xgrab, NUL after len bytes, for hb_retclen_buffer; null when nothing was recorded).
void start_recording(screen& s) noexcept;
char* stop_recording(screen& s, std::size_t& len) noexcept;

}  // namespace scrfx::harbour
