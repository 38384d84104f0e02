/*
 * Allocates and frees the bytes behind string values and keeps one process-wide count of them. A
 * held string has its own buffer, whose deleter takes its size off the count; a store packs
 * strings into blocks and takes off their sum when released. Type codes come from the variant's
 * index once references are followed.
 */
#include "runtime/value.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include <scrfx/host/extend.hpp>

#if defined(__SANITIZE_ADDRESS__)
#define SCRFX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCRFX_ASAN 1
#endif
#endif
#if defined(SCRFX_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace scrfx::rt {

namespace {

#if defined(SCRFX_ASAN)
constexpr bool asan = true;
void poison(const char* p, std::size_t n) { __asan_poison_memory_region(p, n); }
void unpoison(const char* p, std::size_t n) { __asan_unpoison_memory_region(p, n); }
#else
constexpr bool asan = false;
void poison(const char*, std::size_t) {}
void unpoison(const char*, std::size_t) {}
#endif

constexpr std::size_t block_bytes = 64 * 1024;

// Relaxed ordering is enough, because the count guards no other data.
std::atomic<std::size_t> g_live_bytes{0};

struct counted_delete {
    std::size_t size;
    void operator()(char* p) const noexcept {
        g_live_bytes.fetch_sub(size, std::memory_order_relaxed);
        delete[] p;
    }
};

// The zero counts too: "abc" adds 4 bytes and an empty string 1, the same amount the deleter later
// subtracts.
std::shared_ptr<const char[]> exact_copy(std::string_view bytes) {
    // new[] of exactly size + 1, not make_shared, so the buffer ends where the string does.
    std::shared_ptr<char[]> buf(new char[bytes.size() + 1], counted_delete{bytes.size() + 1});
    g_live_bytes.fetch_add(bytes.size() + 1, std::memory_order_relaxed);
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty()) std::memcpy(buf.get(), bytes.data(), bytes.size());
    buf[bytes.size()] = '\0';
    return buf;
}

}  // namespace

std::size_t live_string_bytes() noexcept { return g_live_bytes.load(std::memory_order_relaxed); }

string_value::string_value() : data_(exact_copy({})) {}

// The blocks' buffers stay where they are, so the views and values borrowed from other remain
// valid. Zeroing its bytes_ keeps its destructor from subtracting them again.
string_store::string_store(string_store&& other) noexcept
    : strings_(std::move(other.strings_)),
      blocks_(std::move(other.blocks_)),
      used_(std::exchange(other.used_, 0)),
      bytes_(std::exchange(other.bytes_, 0)) {
    other.strings_.clear();
    other.blocks_.clear();
}

// Releases its own strings first, so values borrowed from them must be gone by now.
string_store& string_store::operator=(string_store&& other) noexcept {
    if (this != &other) {
        release();
        strings_ = std::move(other.strings_);
        blocks_ = std::move(other.blocks_);
        used_ = std::exchange(other.used_, 0);
        bytes_ = std::exchange(other.bytes_, 0);
        other.strings_.clear();
        other.blocks_.clear();
    }
    return *this;
}

string_store::~string_store() { release(); }

void string_store::release() noexcept {
    g_live_bytes.fetch_sub(bytes_, std::memory_order_relaxed);
    bytes_ = 0;
    strings_.clear();
    for (const block& b : blocks_) unpoison(b.bytes.get(), b.size);  // freed as it was handed out
    blocks_.clear();
    used_ = 0;
}

char* string_store::room(std::size_t n) {
    // used_ describes the last block only, so what is left of a block is given up once a new one
    // starts.
    if (blocks_.empty() || blocks_.back().size - used_ < n) {
        // A string longer than a block gets one of its own.
        const std::size_t size = std::max(n, block_bytes);
        blocks_.push_back({std::make_unique_for_overwrite<char[]>(size), size});
        poison(blocks_.back().bytes.get(), size);
        used_ = 0;
    }
    char* at = blocks_.back().bytes.get() + used_;
    used_ += n;
    return at;
}

std::uint32_t string_store::add(std::string_view bytes) {
    const std::size_t n = bytes.size() + 1;
    // Under the sanitizer each string starts a granule of shadow memory and leaves at least one
    // poisoned byte after its zero; elsewhere they lie back to back.
    char* const at = room(asan ? (n + 1 + 7) / 8 * 8 : n);
    unpoison(at, n);
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
    at[bytes.size()] = '\0';
    // The view leaves out the zero, yet borrow relies on it following the bytes.
    strings_.emplace_back(at, bytes.size());
    bytes_ += n;
    g_live_bytes.fetch_add(n, std::memory_order_relaxed);
    return static_cast<std::uint32_t>(strings_.size() - 1);
}

string_value::string_value(std::string_view bytes) : data_(exact_copy(bytes)), size_(bytes.size()) {}

int base_type_code(const value& v) noexcept {
    // The numbers are positions in value::storage, so reordering its alternatives breaks them. NIL
    // and a reference without a target fall to the default.
    switch (v.deref().raw().index()) {
    case 1: return type_char;
    case 2: return type_numeric;
    case 3: return type_logical;
    case 4: return type_date;
    case 5: return type_array;
    default: return type_none;
    }
}

int value::type_code() const noexcept { return base_type_code(*this) + (is_reference() ? type_by_ref : 0); }

}  // namespace scrfx::rt
