#include <scrfx/host/extend.hpp>

#include "host/binding.hpp"

namespace {

// Set by the embedder through scrfx_bind, never by a library call: the library keeps no state
// of its own between calls. One binding per thread, so a multi-threaded host's calls on
// different threads each read their own call and draw on their own screen.
thread_local const scrfx_host_ops* g_host = nullptr;
thread_local const scrfx_screen_ops* g_screen = nullptr;

}  // namespace

extern "C" void scrfx_bind(const scrfx_host_ops* host, const scrfx_screen_ops* screen) {
    g_host = host;
    g_screen = screen;
}

extern "C" int scrfx_version(void) { return SCRFX_VERSION; }

namespace scrfx {

namespace detail {
const scrfx_host_ops* bound_host() noexcept { return g_host; }
const scrfx_screen_ops* bound_screen() noexcept { return g_screen; }
}  // namespace detail

int host_param_count() noexcept { return g_host ? g_host->param_count(g_host->ctx) : 0; }

int host_param_type(int n) noexcept {
    if (n == 0) return host_param_count();
    return g_host ? g_host->param_type(g_host->ctx, n) : type_none;
}

int host_array_elem_type(int n, int i) noexcept {
    return g_host ? g_host->array_elem_type(g_host->ctx, n, i) : 0;
}

const char* host_param_str(int n, int i) noexcept {
    return g_host ? g_host->param_str(g_host->ctx, n, i) : nullptr;
}

std::size_t host_param_strlen(int n, int i) noexcept {
    return g_host ? g_host->param_strlen(g_host->ctx, n, i) : 0;
}

sword host_param_int(int n, int i) noexcept {
    return g_host ? g_host->param_int(g_host->ctx, n, i) : sword{0};
}

void host_return_str(const char* s, std::size_t len) noexcept {
    if (g_host) g_host->return_str(g_host->ctx, s, len);
}

void host_return_int(std::int64_t v) noexcept {
    if (g_host) g_host->return_int(g_host->ctx, v);
}

void host_return_none() noexcept {}

}  // namespace scrfx
