// SCRFX_STEPNS([nNs]) -> the ns per counting step before the call. A number from 0 up to
// 2^63 - 1 sets it for every thread (fractions dropped; 0 runs animations unpaced, flushing only
// at each call's end); anything else, larger numbers included, only asks, so the value it
// returns always sets the same step again.
#include <cmath>

#include "binding.hpp"

#include "hbapiitm.h"

HB_FUNC(SCRFX_STEPNS) {
    using namespace scrfx::harbour;
    hb_retnint(static_cast<HB_MAXINT>(step_ns()));
    PHB_ITEM n = hb_pcount() >= 1 ? hb_param(1, HB_IT_NUMERIC) : nullptr;
    if (!n) return;
    if (HB_IS_NUMINT(n)) {
        const HB_MAXINT v = hb_itemGetNInt(n);
        if (v >= 0) set_step_ns(static_cast<std::uint64_t>(v));
        return;
    }
    const double d = hb_itemGetND(n);
    if (std::isnan(d) || d < 0 || d >= 9223372036854775808.0) return;
    set_step_ns(static_cast<std::uint64_t>(d));
}
