// The library's BXX under a name no program of its own uses, for one that keeps a BXX of its own.
#include "binding.hpp"

HB_FUNC(SCRFX_BXX) { scrfx::harbour::call(scrfx::harbour::bxx_function, "SCRFX_BXX"); }
