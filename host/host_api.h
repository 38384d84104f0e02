/* The C boundary between the library and the runtime that embeds it.
   A runtime fills one scrfx_host_ops (the call in progress) and one scrfx_screen_ops
   (the video adapter) and binds them; the library reaches the outside only through them. */
#ifndef SCRFX_HOST_API_H
#define SCRFX_HOST_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Parameters of the call in progress, numbered from 1; i = 0 means the parameter itself,
   i >= 1 element i of an array parameter. Every operation must accept any n and i. */
typedef struct scrfx_host_ops {
    void* ctx;
    int (*param_count)(void* ctx);
    int (*param_type)(void* ctx, int n);
    int (*array_elem_type)(void* ctx, int n, int i);
    const char* (*param_str)(void* ctx, int n, int i);
    size_t (*param_strlen)(void* ctx, int n, int i);
    int16_t (*param_int)(void* ctx, int n, int i);
    void (*return_str)(void* ctx, const char* s, size_t len);
    void (*return_int)(void* ctx, int64_t v);
} scrfx_host_ops;

/* The video adapter: BIOS mode query, segment memory and the pause signal of the animations.
   segment_page returns page 0 of a segment: at least 4000 bytes of (character, attribute) pairs. */
typedef struct scrfx_screen_ops {
    void* ctx;
    uint8_t (*video_mode)(void* ctx);
    uint8_t* (*segment_page)(void* ctx, uint16_t segment);
    uint16_t (*read_cell)(void* ctx, uint16_t segment, uint16_t offset);
    void (*write_cell)(void* ctx, uint16_t segment, uint16_t offset, unsigned parts, uint8_t ch, uint8_t attr);
    /* Told after every pause of an animation, with the counting steps it made (possibly 0). */
    void (*paused)(void* ctx, uint32_t steps);
} scrfx_screen_ops;

/* Parts for write_cell. */
enum { SCRFX_CELL_CHAR = 1, SCRFX_CELL_ATTR = 2, SCRFX_CELL_BOTH = 3 };

/* Binds the runtime's two interfaces; either may be null to unbind. The library copies nothing:
   both structures must outlive the binding. Calls made while unbound read empty parameters,
   see mode 3 and draw nowhere. */
void scrfx_bind(const scrfx_host_ops* host, const scrfx_screen_ops* screen);

/* Entry point of a script-callable function: no machine-level arguments. */
typedef void (*scrfx_entry)(void);

/* The library's symbol table, for a runtime that resolves names itself. */
typedef struct scrfx_symbol {
    const char* name;
    scrfx_entry entry;
} scrfx_symbol;

const scrfx_symbol* scrfx_symbols(size_t* count);
scrfx_entry scrfx_lookup(const char* name, size_t len);

#ifdef __cplusplus
}
#endif

#endif
