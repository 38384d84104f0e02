// The library's TAKEOUT under a name no program of its own uses, for one that keeps a TAKEOUT of its own.
#include "binding.hpp"

HB_FUNC(SCRFX_TAKEOUT) { scrfx::harbour::call(scrfx::harbour::takeout_function, "SCRFX_TAKEOUT"); }
