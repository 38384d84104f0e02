// The library's BIGELEM under a name no program of its own uses, for one that keeps a BIGELEM of its own.
#include "binding.hpp"

HB_FUNC(SCRFX_BIGELEM) { scrfx::harbour::call(scrfx::harbour::bigelem_function, "SCRFX_BIGELEM"); }
