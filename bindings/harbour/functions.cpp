// The seven library functions as Harbour functions, and the binding's own settings.
#include <cmath>

#include <scrfx/screen/screen.hpp>
#include <scrfx/strutil/strutil.hpp>

#include "binding.hpp"

#include "hbapiitm.h"

namespace {

using namespace scrfx::harbour;

// The library reads the call in progress through the host operations and keeps nothing between
// calls; binding each time costs two stores and leaves this thread ready whatever else bound.
// The data functions draw nothing, so they are bound to no screen.
template <void (*Fn)() noexcept>
void call_data() noexcept {
    scrfx_bind(&host_ops(), nullptr);
    Fn();
}

template <void (*Fn)() noexcept>
void call_drawing() noexcept {
    screen& s = this_thread_screen();
    scrfx_bind(&host_ops(), &s.ops);
    begin_drawing(s);
    Fn();
    end_drawing(s);
}

}  // namespace

HB_FUNC(ATT) { call_drawing<scrfx::ATT>(); }
HB_FUNC(PRNT) { call_drawing<scrfx::PRNT>(); }
HB_FUNC(BXX) { call_drawing<scrfx::BXX>(); }
HB_FUNC(XBXX) { call_drawing<scrfx::XBXX>(); }
HB_FUNC(IMBOX) { call_drawing<scrfx::IMBOX>(); }
HB_FUNC(TAKEOUT) { call_data<scrfx::TAKEOUT>(); }
HB_FUNC(BIGELEM) { call_data<scrfx::BIGELEM>(); }

// SCRFX_STEPNS([nNs]) -> the ns per counting step before the call. A number of 0 or more sets it
// for every thread (fractions dropped; 0 runs animations unpaced, flushing only at each call's
// end); anything else only asks.
HB_FUNC(SCRFX_STEPNS) {
    hb_retnint(static_cast<HB_MAXINT>(step_ns()));
    PHB_ITEM n = hb_pcount() >= 1 ? hb_param(1, HB_IT_NUMERIC) : nullptr;
    if (!n) return;
    const double d = hb_itemGetND(n);
    if (std::isnan(d) || d < 0) return;
    set_step_ns(d >= 1.8e19 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(d));
}

// SCRFX_FRAMES(lOn) -> with .T. records every pause of this thread's later calls, each flushed
// to the GT first; with .F. stops and returns the recording: per pause its step count (4 bytes,
// little-endian) and the GT's top-left 80x25 as SAVESCREEN gives it, as scrfx run --frames.
HB_FUNC(SCRFX_FRAMES) {
    screen& s = this_thread_screen();
    if (hb_pcount() >= 1 && hb_parl(1)) {
        start_recording(s);
        return;
    }
    std::size_t len = 0;
    if (char* frames = stop_recording(s, len)) hb_retclen_buffer(frames, len);
    else hb_retc_null();
}
