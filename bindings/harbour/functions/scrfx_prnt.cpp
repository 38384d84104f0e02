// The library's PRNT under a name no program of its own uses, for one that keeps a PRNT of its own.
#include "binding.hpp"

HB_FUNC(SCRFX_PRNT) { scrfx::harbour::call(scrfx::harbour::prnt_function, "SCRFX_PRNT"); }
