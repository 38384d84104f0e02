// scrfx/scrfx.h in C++98: extern "C", nothing newer than the C headers it includes.
#include <scrfx/scrfx.h>

int scrfx_c_header_page_bytes() { return SCRFX_PAGE_BYTES; }
