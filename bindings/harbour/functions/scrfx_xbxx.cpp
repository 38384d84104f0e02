// The library's XBXX under a name no program of its own uses, for one that keeps a XBXX of its own.
#include "binding.hpp"

HB_FUNC(SCRFX_XBXX) { scrfx::harbour::call(scrfx::harbour::xbxx_function, "SCRFX_XBXX"); }
