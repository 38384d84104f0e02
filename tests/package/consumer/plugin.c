/* The archive linked into a shared object, as a runtime that loads its extensions as plugins
   does: this only links if the archive was built position-independent. It takes in the whole
   library through the symbol table. */
#include <scrfx/scrfx.h>

size_t plugin_symbol_count(void);

size_t plugin_symbol_count(void) {
    size_t n = 0;
    return scrfx_symbols(&n) ? n : 0;
}
