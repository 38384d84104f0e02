/*
 * Keeps the host and screen tables that scrfx_bind stores, and passes the host_ calls on to the
 * bound host, directly or through the detail helpers. Until a host is bound, the direct calls
 * return type_none or 0, or do nothing.
 */
#include <scrfx/host/extend.hpp>

#include "host/binding.hpp"

namespace scrfx::detail {

// Per thread: a bind on one thread leaves the pointers of the others as they were, null at first.
thread_local constinit const scrfx_host_ops* g_host = nullptr;
thread_local constinit const scrfx_screen_ops* g_screen = nullptr;

}  // namespace scrfx::detail

using scrfx::detail::g_host;

extern "C" void scrfx_bind(const scrfx_host_ops* host, const scrfx_screen_ops* screen) {
    scrfx::detail::g_host = host;
    scrfx::detail::g_screen = screen;
}

extern "C" int scrfx_version(void) { return SCRFX_VERSION; }

namespace scrfx {

int host_param_count() noexcept { return detail::param_count(); }

int host_param_type(int n) noexcept {
    // Index 0 yields the parameter count, not a type.
    if (n == 0) return host_param_count();
    return g_host ? g_host->param_type(g_host->ctx, n) : type_none;
}

int host_array_elem_type(int n, int i) noexcept { return g_host ? g_host->array_elem_type(g_host->ctx, n, i) : 0; }

const char* host_param_str(int n, int i) noexcept { return detail::param_str(n, i); }

std::size_t host_param_strlen(int n, int i) noexcept { return detail::param_strlen(n, i); }

sword host_param_int(int n, int i) noexcept { return detail::param_int(n, i); }

void host_return_str(const char* s, std::size_t len) noexcept {
    if (g_host) g_host->return_str(g_host->ctx, s, len);
}

void host_return_int(std::int64_t v) noexcept { detail::return_int(v); }

}  // namespace scrfx
