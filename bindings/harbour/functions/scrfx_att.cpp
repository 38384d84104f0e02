// The library's ATT under a name no program of its own uses, for one that keeps a ATT of its own.
#include "binding.hpp"

HB_FUNC(SCRFX_ATT) { scrfx::harbour::call(scrfx::harbour::att_function, "SCRFX_ATT"); }
