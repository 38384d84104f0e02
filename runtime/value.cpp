#include "runtime/value.hpp"

#include <atomic>
#include <cstring>
#include <utility>

#include <scrfx/host/extend.hpp>

namespace scrfx::rt {

namespace {

std::atomic<std::size_t> g_live_bytes{0};

struct counted_delete {
    std::size_t size;
    void operator()(char* p) const noexcept {
        g_live_bytes.fetch_sub(size, std::memory_order_relaxed);
        delete[] p;
    }
};

std::shared_ptr<const char[]> exact_copy(std::string_view bytes) {
    // new[] of exactly size + 1, not make_shared, so the buffer ends where the string does.
    std::shared_ptr<char[]> buf(new char[bytes.size() + 1], counted_delete{bytes.size() + 1});
    g_live_bytes.fetch_add(bytes.size() + 1, std::memory_order_relaxed);
    if (!bytes.empty()) std::memcpy(buf.get(), bytes.data(), bytes.size());
    buf[bytes.size()] = '\0';
    return buf;
}

}  // namespace

std::size_t live_string_bytes() noexcept { return g_live_bytes.load(std::memory_order_relaxed); }

string_value::string_value() : data_(exact_copy({})) {}

string_store::string_store(string_store&& other) noexcept
    : strings_(std::move(other.strings_)), bytes_(std::exchange(other.bytes_, 0)) {
    other.strings_.clear();
}

string_store& string_store::operator=(string_store&& other) noexcept {
    if (this != &other) {
        release();
        strings_ = std::move(other.strings_);
        bytes_ = std::exchange(other.bytes_, 0);
        other.strings_.clear();
    }
    return *this;
}

string_store::~string_store() { release(); }

void string_store::release() noexcept {
    g_live_bytes.fetch_sub(bytes_, std::memory_order_relaxed);
    bytes_ = 0;
    strings_.clear();
}

std::uint32_t string_store::add(std::string_view bytes) {
    // Exactly size + 1, as a held string's buffer, so a reader past the end is caught here too.
    std::unique_ptr<char[]> buf(new char[bytes.size() + 1]);
    if (!bytes.empty()) std::memcpy(buf.get(), bytes.data(), bytes.size());
    buf[bytes.size()] = '\0';
    strings_.push_back({std::move(buf), bytes.size()});
    bytes_ += bytes.size() + 1;
    g_live_bytes.fetch_add(bytes.size() + 1, std::memory_order_relaxed);
    return static_cast<std::uint32_t>(strings_.size() - 1);
}

string_value::string_value(std::string_view bytes) : data_(exact_copy(bytes)), size_(bytes.size()) {}

int base_type_code(const value& v) noexcept {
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
