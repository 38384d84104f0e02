/*
 * Runs library entry points on behalf of the script and serves the callbacks through which they
 * read arguments and return results. host::call puts a frame on the stack and makes it current;
 * the op_ functions find it through the context pointer, and whatever they store there becomes the
 * call's value. An exception raised inside a callback is parked in failure_ and thrown again once
 * the library has returned.
 */
#include "runtime/host.hpp"

#include <cmath>
#include <utility>

namespace scrfx::rt {

std::int16_t to_int16_large(double d) noexcept {
    if (!std::isfinite(d)) return 0;
    // fmod is exact for doubles, so any magnitude reduces correctly.
    double m = std::fmod(std::trunc(d), 65536.0);
    if (m < 0) m += 65536.0;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(m)));
}

host::host(pc::adapter& screen) : screen_(screen) {
    ops_.ctx = this;
    ops_.param_count = &op_param_count;
    ops_.param_type = &op_param_type;
    ops_.array_elem_type = &op_array_elem_type;
    ops_.param_str = &op_param_str;
    ops_.param_strlen = &op_param_strlen;
    ops_.param_int = &op_param_int;
    ops_.return_str = &op_return_str;
    ops_.return_int = &op_return_int;
    // Bound last, when the table is complete. The library is given the address of ops_ and, in it,
    // this object, so the destructor has to unbind before either goes away.
    scrfx_bind(&ops_, screen_.ops());
}

host::~host() { scrfx_bind(nullptr, nullptr); }

const symbol* host::find(std::string_view name) noexcept { return find_symbol(library_symbols(), name); }

value host::call(entry_point fn, std::span<const value> args) {
    // Default-initialised member by member: a braced frame would be zeroed whole, the room of
    // a result that is nearly never set included.
    frame f;
    f.args = args;
    // Kept so that an entry point which leads to another call gets its own frame back afterwards.
    frame* outer = current_;
    current_ = &f;
    ++calls_;
    screen_.begin_call();
    fn();
    current_ = outer;
    // Taken out and cleared at once, so the next call does not inherit it. It is rethrown only
    // after end_call, which keeps the screen's bracket closed on failure too.
    const std::exception_ptr failed = std::exchange(failure_, nullptr);
    screen_.end_call();
    if (failed) std::rethrow_exception(failed);
    switch (f.kind) {
    case frame::result_kind::number: return value(f.number);
    case frame::result_kind::other: return std::move(*f.other);
    case frame::result_kind::none: break;
    }
    return value{};
}

const value* host::param(int n) const noexcept {
    // For n = 0 the subtraction wraps to the largest size_t, which is past any argument count.
    const frame* f = current_;
    // One unsigned comparison tells both n < 1 and n past the last argument.
    if (!f || static_cast<std::size_t>(n) - 1 >= f->args.size()) return nullptr;
    return &f->args[static_cast<std::size_t>(n) - 1].deref();
}

const value* host::element(int n, int i) const noexcept {
    const value* p = param(n);
    const array_ptr* a = p ? p->as_array() : nullptr;
    if (!a || !*a || i < 1 || static_cast<std::size_t>(i) > (*a)->size()) return nullptr;
    return &(**a)[static_cast<std::size_t>(i) - 1].deref();
}

int host::op_param_count(void* ctx) {
    const auto* self = static_cast<host*>(ctx);
    return self->current_ ? static_cast<int>(self->current_->args.size()) : 0;
}

int host::op_param_type(void* ctx, int n) {
    const auto* self = static_cast<host*>(ctx);
    // Parameter 0 asks for the number of arguments. For the others the argument itself is asked,
    // without the deref() that param() does, so type_code can still tell a reference.
    if (n == 0) return op_param_count(ctx);
    if (!self->current_ || n < 1 || static_cast<std::size_t>(n) > self->current_->args.size()) return type_none;
    return self->current_->args[static_cast<std::size_t>(n) - 1].type_code();
}

int host::op_array_elem_type(void* ctx, int n, int i) {
    const auto* self = static_cast<host*>(ctx);
    // Index 0 asks for the array's length, which is 0 when the parameter is no array.
    if (i == 0) {
        const value* p = self->param(n);
        const array_ptr* a = p ? p->as_array() : nullptr;
        return (a && *a) ? static_cast<int>((*a)->size()) : 0;
    }
    const value* e = self->element(n, i);
    // Elements are values, never references: no 32 here.
    return e ? base_type_code(*e) : type_none;
}

const char* host::op_param_str(void* ctx, int n, int i) {
    const value* v = static_cast<host*>(ctx)->addressed(n, i);
    const string_value* s = v ? v->as_string() : nullptr;
    // Points into the string value itself, so no copy has to be freed; anything but a string gives
    // null here and length 0 in op_param_strlen.
    return s ? s->data() : nullptr;
}

std::size_t host::op_param_strlen(void* ctx, int n, int i) {
    const value* v = static_cast<host*>(ctx)->addressed(n, i);
    const string_value* s = v ? v->as_string() : nullptr;
    return s ? s->size() : 0;
}

std::int16_t host::op_param_int(void* ctx, int n, int i) {
    const value* v = static_cast<host*>(ctx)->addressed(n, i);
    const double* d = v ? v->as_number() : nullptr;
    return d ? to_int16(*d) : std::int16_t{0};
}

void host::op_return_str(void* ctx, const char* s, std::size_t len) {
    auto* self = static_cast<host*>(ctx);
    // After one failure further strings are ignored, so the first exception is the one reported.
    if (!self->current_ || self->failure_) return;
    try {
        // The kind is set only once the value exists, so a failed allocation leaves the earlier
        // result's kind. A null pointer counts as an empty string, whatever the length says.
        self->current_->other = value::str(std::string_view(s ? s : "", s ? len : 0));
        self->current_->kind = frame::result_kind::other;
    } catch (...) {
        self->failure_ = std::current_exception();
    }
}

void host::op_return_int(void* ctx, std::int64_t v) {
    auto* self = static_cast<host*>(ctx);
    if (frame* f = self->current_) {
        // A later return replaces an earlier one. Integers are exact in a double up to 2^53;
        // larger ones are rounded.
        f->number = static_cast<double>(v);
        f->kind = frame::result_kind::number;
    }
}

}  // namespace scrfx::rt
