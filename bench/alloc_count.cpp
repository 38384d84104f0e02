/*
 * Replaces the global operator new and delete so that heap use through them can be counted. Each
 * new form ends in allocate, which bumps a process-wide counter unless an uncounted object is
 * alive, then takes the memory from the C heap. The delete forms hand it back with free and leave
 * the counter alone, so allocations() gives a running total, and a benchmark takes the difference
 * of two readings. Direct malloc calls are not counted.
 */
#include "alloc_count.hpp"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> g_allocations{0};
// Number of live uncounted objects in all threads, a depth and not a flag, so nested ones work:
// counting resumes when the last is destroyed.
std::atomic<int> g_uncounted{0};

void* allocate(std::size_t size, std::size_t align) {
    // Counted before the memory is requested, so a failed attempt counts too.
    if (g_uncounted.load(std::memory_order_relaxed) == 0) g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which allocate_or_throw would report as bad_alloc.
    if (size == 0) size = 1;
    void* p = nullptr;
    // malloc already meets alignments up to max_align_t. Above that the size is rounded up: 100
    // bytes at alignment 64 become 163 / 64 * 64 = 128.
    if (align <= alignof(std::max_align_t)) {
        p = std::malloc(size);
    } else {
        // aligned_alloc wants a size that is a multiple of the alignment.
        p = std::aligned_alloc(align, (size + align - 1) / align * align);
    }
    return p;
}

void* allocate_or_throw(std::size_t size, std::size_t align) {
    void* p = allocate(size, align);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

namespace scrfx::bench {

std::uint64_t allocations() noexcept { return g_allocations.load(std::memory_order_relaxed); }

uncounted::uncounted() noexcept { g_uncounted.fetch_add(1, std::memory_order_relaxed); }
uncounted::~uncounted() { g_uncounted.fetch_sub(1, std::memory_order_relaxed); }

}  // namespace scrfx::bench

// Every replaceable form, so no allocation slips past the count.
void* operator new(std::size_t n) { return allocate_or_throw(n, alignof(std::max_align_t)); }
void* operator new[](std::size_t n) { return allocate_or_throw(n, alignof(std::max_align_t)); }
void* operator new(std::size_t n, std::align_val_t a) { return allocate_or_throw(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocate_or_throw(n, static_cast<std::size_t>(a)); }
// The nothrow forms call allocate directly, so failure comes back as null.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, alignof(std::max_align_t)); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, alignof(std::max_align_t)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, static_cast<std::size_t>(a));
}

// free accepts blocks from both malloc and aligned_alloc, so every delete form can ignore its size
// and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
