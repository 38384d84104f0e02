// The bound runtime interfaces. Private to the library: drawing code reaches them through
// get_video_mode and the screen helpers, parameter code through the host_ operations.
#pragma once

#include <cstddef>
#include <cstdint>

#include <scrfx/scrfx.h>

namespace scrfx::detail {

// Set by the embedder through scrfx_bind, never by a library call: the library keeps no state
// of its own between calls. One binding per thread, so a multi-threaded host's calls on
// different threads each read their own call and draw on their own screen. Declared here so
// that every read of a parameter is inlined into the function making it: a call's fixed cost
// is mostly these reads.
extern thread_local constinit const scrfx_host_ops* g_host;
extern thread_local constinit const scrfx_screen_ops* g_screen;

inline const scrfx_host_ops* bound_host() noexcept { return g_host; }
inline const scrfx_screen_ops* bound_screen() noexcept { return g_screen; }

// The host operations as the library's own functions call them, the same as the public
// host_ operations.
inline int param_count() noexcept {
    const scrfx_host_ops* h = g_host;
    return h ? h->param_count(h->ctx) : 0;
}

inline const char* param_str(int n, int i = 0) noexcept {
    const scrfx_host_ops* h = g_host;
    return h ? h->param_str(h->ctx, n, i) : nullptr;
}

inline std::size_t param_strlen(int n, int i = 0) noexcept {
    const scrfx_host_ops* h = g_host;
    return h ? h->param_strlen(h->ctx, n, i) : 0;
}

inline std::int16_t param_int(int n, int i = 0) noexcept {
    const scrfx_host_ops* h = g_host;
    return h ? h->param_int(h->ctx, n, i) : std::int16_t{0};
}

inline void return_int(std::int64_t v) noexcept {
    const scrfx_host_ops* h = g_host;
    if (h) h->return_int(h->ctx, v);
}

// get_video_mode's work, inlined into the drawing calls that ask first thing: the BIOS mode,
// which is also the call's result. Without an adapter there is no BIOS to ask; the answer is
// what an 80-column colour screen gives.
inline unsigned ask_video_mode() noexcept {
    const scrfx_screen_ops* s = g_screen;
    const unsigned mode = s ? s->video_mode(s->ctx) : 3u;
    return_int(mode);
    return mode;
}

}  // namespace scrfx::detail
