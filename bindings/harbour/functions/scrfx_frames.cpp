// SCRFX_FRAMES(lOn) -> with .T. records every pause of this thread's later calls, each flushed
// to the GT first; with .F. stops and returns the recording: per pause its step count (4 bytes,
// little-endian) and the GT's top-left 80x25 as SAVESCREEN gives it, as scrfx run --frames. A
// thread that ends while recording frees its recording.
#include "binding.hpp"

HB_FUNC(SCRFX_FRAMES) {
    using namespace scrfx::harbour;
    screen& s = this_thread_screen();
    if (hb_pcount() >= 1 && hb_parl(1)) {
        start_recording(s);
        return;
    }
    std::size_t len = 0;
    if (char* frames = stop_recording(s, len)) hb_retclen_buffer(frames, len);
    else hb_retc_null();
}
