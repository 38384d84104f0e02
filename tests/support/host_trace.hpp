// A shim between the library and the rig's host and adapter that logs, in order, every host
// operation a call makes and every BIOS mode query and pause it causes: what a host that
// evaluates lazily or counts its operations would see.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/binding.hpp"
#include "support/page_text.hpp"

namespace scrfx::test {

class host_trace {
public:
    // Binds the shim for its lifetime; the rig's own interfaces are bound again afterwards.
    explicit host_trace(rig& r) : inner_host_(detail::bound_host()), inner_screen_(r.screen.ops()) {
        host_ = traced_host();
        screen_ = traced_screen();
        scrfx_bind(&host_, &screen_);
    }
    ~host_trace() { scrfx_bind(inner_host_, inner_screen_); }
    host_trace(const host_trace&) = delete;
    host_trace& operator=(const host_trace&) = delete;

    // "mode ret_int int(1) str(3,2) ... pause(2)", one word per operation.
    const std::string& text() const { return log_; }

private:
    static host_trace& of(void* ctx) { return *static_cast<host_trace*>(ctx); }
    void note(const std::string& s) { log_ += log_.empty() ? s : " " + s; }
    static std::string args(int n, int i) { return '(' + std::to_string(n) + (i ? ',' + std::to_string(i) : "") + ')'; }

    scrfx_host_ops traced_host() {
        scrfx_host_ops o{};
        o.ctx = this;
        o.param_count = [](void* c) {
            host_trace& t = of(c);
            t.note("count");
            return t.inner_host_->param_count(t.inner_host_->ctx);
        };
        o.param_type = [](void* c, int n) {
            host_trace& t = of(c);
            t.note("type" + args(n, 0));
            return t.inner_host_->param_type(t.inner_host_->ctx, n);
        };
        o.array_elem_type = [](void* c, int n, int i) {
            host_trace& t = of(c);
            t.note("elem" + args(n, i));
            return t.inner_host_->array_elem_type(t.inner_host_->ctx, n, i);
        };
        o.param_str = [](void* c, int n, int i) {
            host_trace& t = of(c);
            t.note("str" + args(n, i));
            return t.inner_host_->param_str(t.inner_host_->ctx, n, i);
        };
        o.param_strlen = [](void* c, int n, int i) {
            host_trace& t = of(c);
            t.note("len" + args(n, i));
            return t.inner_host_->param_strlen(t.inner_host_->ctx, n, i);
        };
        o.param_int = [](void* c, int n, int i) {
            host_trace& t = of(c);
            t.note("int" + args(n, i));
            return t.inner_host_->param_int(t.inner_host_->ctx, n, i);
        };
        o.return_str = [](void* c, const char* s, std::size_t len) {
            host_trace& t = of(c);
            t.note("ret_str");
            t.inner_host_->return_str(t.inner_host_->ctx, s, len);
        };
        o.return_int = [](void* c, std::int64_t v) {
            host_trace& t = of(c);
            t.note("ret_int");
            t.inner_host_->return_int(t.inner_host_->ctx, v);
        };
        return o;
    }

    scrfx_screen_ops traced_screen() {
        scrfx_screen_ops o = *inner_screen_;
        o.ctx = this;
        o.video_mode = [](void* c) {
            host_trace& t = of(c);
            t.note("mode");
            return t.inner_screen_->video_mode(t.inner_screen_->ctx);
        };
        o.segment_page = [](void* c, std::uint16_t segment) {
            host_trace& t = of(c);
            return t.inner_screen_->segment_page(t.inner_screen_->ctx, segment);
        };
        o.paused = [](void* c, std::uint32_t steps) {
            host_trace& t = of(c);
            t.note("pause(" + std::to_string(steps) + ")");
            t.inner_screen_->paused(t.inner_screen_->ctx, steps);
        };
        return o;
    }

    const scrfx_host_ops* inner_host_;
    const scrfx_screen_ops* inner_screen_;
    scrfx_host_ops host_{};
    scrfx_screen_ops screen_{};
    std::string log_;
};

// The trace of one call by name, made on a fresh rig.
inline std::string trace_call(const char* fn, std::vector<rt::value> args) {
    rig r;
    host_trace t(r);
    r.call(fn, std::move(args));
    return t.text();
}

}  // namespace scrfx::test
