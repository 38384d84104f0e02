// SCRFX_STRICT([lOn]) -> whether strict mode was on before the call; a logical sets it for every
// thread, anything else only asks. Strict mode starts on when SCRFX_STRICT=1 is in the
// environment. In it, a parameter of a type its function cannot use raises a recoverable
// SCRFX/EG_ARG error through the error block instead of being read as the library reads it.
#include "binding.hpp"

HB_FUNC(SCRFX_STRICT) {
    using namespace scrfx::harbour;
    hb_retl(strict() ? HB_TRUE : HB_FALSE);
    if (hb_pcount() >= 1 && HB_ISLOG(1)) set_strict(hb_parl(1) != HB_FALSE);
}
