// ATT as a Harbour function, in an object of its own: a program may define any other of the
// library's names itself and still link this one.
#include "binding.hpp"

HB_FUNC(ATT) { scrfx::harbour::call(scrfx::harbour::att_function, "ATT"); }
