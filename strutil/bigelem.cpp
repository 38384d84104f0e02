/*
 * Defines BIGELEM with an empty body, so calling it does nothing.
 */
#include "host/extend.hpp"
#include "strutil/strutil.hpp"

namespace scrfx {

void BIGELEM() noexcept {}

}  // namespace scrfx
