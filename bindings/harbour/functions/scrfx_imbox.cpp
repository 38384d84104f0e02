// The library's IMBOX under a name no program of its own uses, for one that keeps a IMBOX of its own.
#include "binding.hpp"

HB_FUNC(SCRFX_IMBOX) { scrfx::harbour::call(scrfx::harbour::imbox_function, "SCRFX_IMBOX"); }
