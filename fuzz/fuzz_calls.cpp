// fuzz_calls: arbitrary bytes become a sequence of library calls through the embedded host, and
// every call is checked against what its parameters allow it to do.
//
// Input format (little-endian; reads past the end give zeros, so every input decodes):
//
//   input  := call*                      at most 64 calls; decoding stops at the end of the input
//   call   := fn:u8 mode:u8 [raw:u8] argc:u8 value{argc}
//     fn   % 7  : 0 ATT, 1 PRNT, 2 BXX, 3 XBXX, 4 IMBOX, 5 TAKEOUT, 6 BIGELEM
//     mode % 5  : 0 -> 3, 1 -> 7, 2 -> 2, 3 -> 0x87, 4 -> the next byte (raw) is the mode
//     argc % 13 : number of parameters, 0-12
//   value  := tag:u8 payload, tag % 13:
//      0 NIL
//      1 number from the boundary table in call_input.hpp: index:u8 (modulo its size)
//      2 small integer: s8
//      3 16-bit integer: s16
//      4 any double: the 8 bytes of its IEEE bits
//      5 short string: len:u8 (modulo 21), then len bytes
//      6 long string: len:u16, then len bytes (fewer if the input ends)
//      7 repeated string: len:u16 high:u8 byte:u8; (high & 1) * 65536 + len copies of byte
//      8 logical: u8 (bit 0)
//      9 date: yyyymmdd:u32
//     10 array: count:u8 (modulo 9), then count values
//     11 by reference: the referenced variable's value follows
//     12 big array: count:u16, then one value shared by every element
//   Arrays and references nest at most 4 deep; deeper ones read as NIL (their payload is still read).
//   Repeated strings (a unit per byte) and big arrays (two units per element) draw on a budget of
//   2^17 units per input; once it is spent their sizes are taken modulo 256.
//
// Delays: an IMBOX delay (parameter 6) above 40 is taken modulo 41 so that a run stays fast; an
// XBXX delay is passed as generated, its pauses being at most 12 per call. Negative delays stay.
//
// After each call: no guard byte around either 4000-byte page changed; the page the mode does not
// select is unchanged (both pages for the data functions); a drawing call returned the mode; the
// active page is exactly what the call's parameters prescribe (modelled below, independently of
// the library); the pauses and their counting steps, and the mode queries, match the call. Every
// other call has the adapter tell pauses of no steps, so both the animations and their unwatched
// form are checked.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "call_input.hpp"
#include "pc/adapter.hpp"
#include "runtime/host.hpp"
#include "runtime/value.hpp"

namespace scrfx::fuzz {
namespace {

using page_bytes = std::array<std::uint8_t, 4000>;
constexpr int rows = 25, cols = 80;

const call* g_call = nullptr;
// Whether the adapter tells pauses of no steps during the current call.
bool g_zero_pauses_told = true;

// Library calls checked in this process, told at exit: the figure a long run reports.
struct call_tally {
    std::uint64_t calls = 0;
    ~call_tally() {
        std::fprintf(stderr, "fuzz_calls: %llu library calls checked\n", static_cast<unsigned long long>(calls));
    }
} g_tally;

std::string describe(const rt::value& v, int depth = 0) {
    const rt::value& d = v.deref();
    std::string out = v.is_reference() ? "@" : "";
    if (d.is_nil()) return out + "NIL";
    if (const double* n = d.as_number()) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", *n);
        return out + buf;
    }
    if (const bool* b = d.as_logical()) return out + (*b ? ".T." : ".F.");
    if (const rt::date* t = d.as_date()) return out + "date(" + std::to_string(t->yyyymmdd) + ")";
    if (const rt::string_value* s = d.as_string()) {
        std::string shown;
        for (char c : s->view().substr(0, 24)) {
            const auto b = static_cast<unsigned char>(c);
            char buf[8];
            if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
                shown += c;
            } else {
                std::snprintf(buf, sizeof buf, "\\x%02X", b);
                shown += buf;
            }
        }
        return out + "\"" + shown + (s->size() > 24 ? "\"...(" + std::to_string(s->size()) + " bytes)" : "\"");
    }
    if (const rt::array_ptr* a = d.as_array()) {
        out += "{";
        const std::size_t n = *a ? (*a)->size() : 0;
        for (std::size_t k = 0; k < n && k < 4 && depth < 3; ++k)
            out += (k ? ", " : "") + describe((**a)[k], depth + 1);
        return out + (n > 4 ? ", ...(" + std::to_string(n) + " elements)}" : "}");
    }
    return out + "?";
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_calls: %s\n", what);
    if (g_call) {
        std::fprintf(stderr, "  call %s(", function_names[g_call->fn]);
        for (std::size_t k = 0; k < g_call->args.size(); ++k)
            std::fprintf(stderr, "%s%s", k ? ", " : "", describe(g_call->args[k]).c_str());
        std::fprintf(stderr, ") in mode %u\n", g_call->mode);
    }
    std::abort();
}

void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

// Parameter n (from 1) as the host reads it.
const rt::value& arg(const call& c, int n) {
    static const rt::value missing;
    return n >= 1 && static_cast<std::size_t>(n) <= c.args.size() ? c.args[static_cast<std::size_t>(n) - 1].deref()
                                                                  : missing;
}
std::int16_t int_arg(const call& c, int n) {
    const double* d = arg(c, n).as_number();
    return d ? rt::to_int16(*d) : std::int16_t{0};
}
std::uint16_t word_arg(const call& c, int n) { return static_cast<std::uint16_t>(int_arg(c, n)); }
std::uint8_t byte_arg(const call& c, int n) { return static_cast<std::uint8_t>(int_arg(c, n)); }
const rt::string_value* str_arg(const call& c, int n) { return arg(c, n).as_string(); }

// The page as the model expects it: writes land only on cells of the page.
struct model {
    page_bytes p;
    static bool on_page(long long r, long long c) { return r >= 0 && r < rows && c >= 0 && c < cols; }
    static std::size_t at(long long r, long long c) { return static_cast<std::size_t>(r * 160 + c * 2); }
    void both(long long r, long long c, std::uint8_t ch, std::uint8_t a) {
        if (!on_page(r, c)) return;
        p[at(r, c)] = ch;
        p[at(r, c) + 1] = a;
    }
    void chr(long long r, long long c, std::uint8_t ch) {
        if (on_page(r, c)) p[at(r, c)] = ch;
    }
    void attr(long long r, long long c, std::uint8_t a) {
        if (on_page(r, c)) p[at(r, c) + 1] = a;
    }
};

// An inclusive range cut to [0, limit - 1]; empty when lo > hi.
struct span_ll {
    long long lo, hi;
};
span_ll cut(long long lo, long long hi, long long limit) { return {std::max(lo, 0LL), std::min(hi, limit - 1)}; }

using frame = std::array<std::uint8_t, 9>;
constexpr frame default_frame{0xDA, 0xC4, 0xBF, 0xB3, 0xD9, 0xC4, 0xC0, 0xB3, 0x20};

// A script frame of at least one byte: missing positions take the default's character, a
// missing fill is 0.
frame frame_of(const rt::string_value& s) {
    frame f = default_frame;
    f[8] = 0;
    for (std::size_t k = 0; k < 9 && k < s.size(); ++k) f[k] = static_cast<std::uint8_t>(s.data()[k]);
    return f;
}

void shadow(model& m, long long t, long long l, long long b, long long r, int position, std::int16_t sattr) {
    if (position != 1 && position != 3 && position != 7 && position != 9) return;
    const std::uint8_t a = sattr < 0 ? 7 : static_cast<std::uint8_t>(sattr);
    const long long dr = (position == 1 || position == 3) ? 1 : -1;
    const long long dc = (position == 1 || position == 7) ? -1 : 1;
    const span_ll rr = cut(t + dr, b + dr, rows), cc = cut(l + dc, r + dc, cols);
    for (long long y = rr.lo; y <= rr.hi; ++y)
        for (long long x = cc.lo; x <= cc.hi; ++x)
            if (!(y >= t && y <= b && x >= l && x <= r)) m.attr(y, x, a);
}

void model_att(const call& c, model& m) {
    const long long t = word_arg(c, 1), l = word_arg(c, 2), b = word_arg(c, 3), r = word_arg(c, 4);
    const std::uint8_t a = byte_arg(c, 5);
    const rt::string_value* fill = c.args.size() == 6 ? str_arg(c, 6) : nullptr;
    const span_ll rr = cut(t, b, rows), cc = cut(l, r, cols);
    for (long long y = rr.lo; y <= rr.hi; ++y)
        for (long long x = cc.lo; x <= cc.hi; ++x) {
            if (fill) m.both(y, x, static_cast<std::uint8_t>(fill->data()[0]), a);
            else m.attr(y, x, a);
        }
}

void model_prnt(const call& c, model& m) {
    const rt::string_value* text = str_arg(c, 3);
    if (!text) return;
    const std::uint8_t a = byte_arg(c, 4);
    auto off = static_cast<std::uint16_t>(word_arg(c, 1) * 160u + word_arg(c, 2) * 2u);
    for (std::size_t i = 0; i < text->size(); ++i, off = static_cast<std::uint16_t>(off + 2))
        if (off < 4000) {
            m.p[off] = static_cast<std::uint8_t>(text->data()[i]);
            m.p[off + 1u] = a;
        }
}

void model_bxx(const call& c, model& m) {
    const long long t = word_arg(c, 1), l = word_arg(c, 2), b = word_arg(c, 3), r = word_arg(c, 4);
    if (t > b || l > r) return;
    const std::uint8_t a = byte_arg(c, 5);
    const rt::string_value* s = str_arg(c, 8);
    const frame f = (s && s->size() > 0) ? frame_of(*s) : default_frame;
    auto row_run = [&](long long y, std::uint8_t ch) {
        const span_ll cc = cut(l + 1, r - 1, cols);
        for (long long x = cc.lo; x <= cc.hi; ++x) m.both(y, x, ch, a);
    };
    m.both(t, l, f[0], a);
    if (r - l > 1) row_run(t, f[5]);
    m.both(t, r, f[2], a);
    m.both(b, l, f[6], a);
    if (r - l > 1) row_run(b, f[5]);
    m.both(b, r, f[4], a);
    if (b - t > 1) {
        const span_ll rr = cut(t + 1, b - 1, rows);
        for (long long y = rr.lo; y <= rr.hi; ++y) {
            m.both(y, l, f[3], a);
            m.both(y, r, f[3], a);
            row_run(y, f[8]);
        }
    }
    shadow(m, t, l, b, r, int_arg(c, 6), int_arg(c, 7));
}

struct xbxx_box {
    long long t, l, b, r;
};

xbxx_box forced_box(const call& c) {
    std::uint16_t t = word_arg(c, 1), l = word_arg(c, 2), b = word_arg(c, 3), r = word_arg(c, 4);
    if (t > 24) t = 0;
    if (l > 79) l = 0;
    if (b > 24 || b < t) b = 24;
    if (r > 79 || r < l) r = 79;
    return {t, l, b, r};
}

void model_xbxx(const call& c, model& m) {
    const auto [t, l, b, r] = forced_box(c);
    const std::uint8_t a = byte_arg(c, 5);
    const rt::string_value* s = str_arg(c, 8);
    const frame f = (s && s->size() > 0 && s->size() < 32768) ? frame_of(*s) : default_frame;
    for (long long y = t; y <= b; ++y)
        for (long long x = l; x <= r; ++x) {
            if (f[8] != 0) m.chr(y, x, f[8]);
            m.attr(y, x, a);
        }
    m.chr(t, l, f[0]);
    if (r - l > 1)
        for (long long x = l + 1; x < r; ++x) m.chr(t, x, f[1]);
    m.chr(t, r, f[2]);
    m.chr(b, l, f[6]);
    if (r - l > 1)
        for (long long x = l + 1; x < r; ++x) m.chr(b, x, f[5]);
    m.chr(b, r, f[4]);
    if (b - t > 1)
        for (long long y = t + 1; y < b; ++y) {
            m.chr(y, l, f[7]);
            m.chr(y, r, f[3]);
        }
    shadow(m, t, l, b, r, int_arg(c, 6), int_arg(c, 7));
}

struct counts {
    std::uint64_t pauses = 0, steps = 0, mode_queries = 0;
};

counts xbxx_counts(const call& c) {
    const auto [t, l, b, r] = forced_box(c);
    const long long height = b - t + 1, width = r - l + 1;
    const long long rings = std::min((height - 1) / 2, (width - 1) / 2) + ((height % 2 == 0 || width % 2 == 0) ? 1 : 0);
    const double delay = std::max<double>(int_arg(c, 9), 0.0);
    const auto per_pause = static_cast<std::uint64_t>((static_cast<long long>(delay) + 4) / 5);
    counts k;
    k.pauses = per_pause || g_zero_pauses_told ? static_cast<std::uint64_t>(rings) : 0;
    k.steps = k.pauses * per_pause;
    k.mode_queries = 1;
    return k;
}

// IMBOX restores a well-formed rectangle only; each sweep position on the page pauses once,
// and writes its cell when the saved string holds both of its bytes.
counts model_imbox(const call& c, model& m) {
    counts k;
    k.mode_queries = 1;
    const std::uint16_t t = word_arg(c, 1), l = word_arg(c, 2), b = word_arg(c, 3), r = word_arg(c, 4);
    const rt::string_value* saved = str_arg(c, 5);
    const auto nrows = static_cast<std::uint16_t>(b - t + 1), ncols = static_cast<std::uint16_t>(r - l + 1);
    if (t > b || l > r || nrows == 0 || ncols == 0 || !saved) return k;
    const std::int16_t delay = int_arg(c, 6);
    const std::uint64_t row_pause = delay > 0 ? static_cast<std::uint64_t>(delay) : 0;
    const std::uint64_t col_pause = delay / 2 > 0 ? static_cast<std::uint64_t>(delay / 2) : 0;

    const span_ll rr = cut(t, b, rows), cc = cut(l, r, cols);
    const std::uint64_t rows_on = rr.lo <= rr.hi ? static_cast<std::uint64_t>(rr.hi - rr.lo + 1) : 0;
    const std::uint64_t cols_on = cc.lo <= cc.hi ? static_cast<std::uint64_t>(cc.hi - cc.lo + 1) : 0;
    // Column sweeps run in layers 0 .. nrows/2 - 1, and only while the column stays inside.
    const long long layers = std::min<long long>(nrows / 2, ncols);
    const long long left_cols = std::max(0LL, std::min<long long>(cols - 1, l + layers - 1) - l + 1);
    const long long right_lo = r - layers + 1;
    const long long right_cols = std::max(0LL, std::min<long long>(cols - 1, r) - right_lo + 1);
    const std::uint64_t row_positions = rows_on * cols_on;
    const std::uint64_t col_positions = rows_on * static_cast<std::uint64_t>(left_cols + right_cols);
    // Pauses of no steps are told only when the adapter asks for them.
    const bool zero_told = g_zero_pauses_told;
    k.pauses = (row_pause || zero_told ? row_positions : 0) + (col_pause || zero_told ? col_positions : 0);
    k.steps = row_positions * row_pause + col_positions * col_pause;

    for (long long y = rr.lo; y <= rr.hi; ++y)
        for (long long x = cc.lo; x <= cc.hi; ++x) {
            const std::uint64_t src =
                2 * (static_cast<std::uint64_t>(y - t) * ncols + static_cast<std::uint64_t>(x - l));
            if (src + 1 < saved->size())
                m.both(y, x, static_cast<std::uint8_t>(saved->data()[src]),
                       static_cast<std::uint8_t>(saved->data()[src + 1]));
        }
    return k;
}

std::string model_takeout(const call& c) {
    const rt::string_value* text = str_arg(c, 1);
    const rt::string_value* delim = str_arg(c, 2);
    if (!text || !delim) return {};
    const char d = delim->data()[0];
    const auto skip = static_cast<std::uint16_t>(int_arg(c, 3) - 1);
    const std::string_view s = text->view();
    std::size_t start = 0;
    for (std::uint32_t seen = 0; seen < skip; ++seen) {
        const std::size_t at = d == 0 ? std::string_view::npos : s.find(d, start);
        if (at == std::string_view::npos) return {};
        start = at + 1;
    }
    const std::size_t end = d == 0 ? std::string_view::npos : s.find(d, start);
    return std::string(s.substr(start, end == std::string_view::npos ? s.size() - start : end - start));
}

double model_bigelem(const call& c) {
    const rt::array_ptr* a = arg(c, 1).as_array();
    std::size_t best = 0;
    if (a && *a)
        for (const rt::value& e : **a)
            if (rt::base_type_code(e) == 1) best = std::max(best, e.as_string()->size());
    return static_cast<double>(best);
}

// Keeps the IMBOX animation short without changing its kind: negative and small delays stay.
void cap_delay(call& c) {
    if (c.fn != imbox || c.args.size() < 6) return;
    rt::value& v = c.args[5];
    const double* d = v.as_number();
    if (!d) return;
    const std::int16_t n = rt::to_int16(*d);
    if (n <= 40) return;
    const rt::value capped = rt::value::num(n % 41);
    v = v.is_reference() ? rt::value(rt::reference{std::make_shared<rt::value>(capped)}) : capped;
}

void run_call(pc::adapter& screen, rt::host& host, call& c) {
    cap_delay(c);
    g_call = &c;
    screen.set_mode(c.mode);
    const unsigned mode = screen.mode();
    const std::uint16_t active = mode == 7 ? 0xB000 : 0xB800, other = mode == 7 ? 0xB800 : 0xB000;
    model m;
    std::copy_n(screen.page(active), 4000, m.p.begin());
    page_bytes other_before;
    std::copy_n(screen.page(other), 4000, other_before.begin());
    screen.reset_counters();
    g_zero_pauses_told = screen.zero_pauses_told();

    const symbol* fn = rt::host::find(function_names[c.fn]);
    check(fn != nullptr, "function missing from the symbol table");
    const rt::value result = host.call(*fn, c.args);

    check(screen.guards_intact(), "a byte outside the pages changed");
    check(std::equal(other_before.begin(), other_before.end(), screen.page(other)),
          "the page of the segment the mode does not select changed");

    counts want;
    bool check_counts = true;
    switch (c.fn) {
    case att:
        model_att(c, m);
        want.mode_queries = 1;
        break;
    case prnt:
        model_prnt(c, m);
        want.mode_queries = 1;
        break;
    case bxx: {
        model_bxx(c, m);
        want.mode_queries = 1;
        break;
    }
    case xbxx:
        model_xbxx(c, m);
        want = xbxx_counts(c);
        break;
    case imbox: want = model_imbox(c, m); break;
    case takeout: {
        const rt::string_value* got = result.as_string();
        check(got != nullptr, "TAKEOUT did not return a string");
        const rt::string_value* text = str_arg(c, 1);
        check(got->size() <= (text ? text->size() : 0), "TAKEOUT returned more than its text");
        check(got->size() == 0 || (text && text->view().find(got->view()) != std::string_view::npos),
              "TAKEOUT returned bytes that are not in its text");
        check(got->view() == model_takeout(c), "TAKEOUT returned the wrong field");
        break;
    }
    case bigelem: {
        const double* got = result.as_number();
        check(got != nullptr, "BIGELEM did not return a number");
        const double want_len = model_bigelem(c);
        check(*got >= 0 && *got == static_cast<double>(static_cast<long long>(*got)) && *got <= want_len,
              "BIGELEM returned a number outside 0 .. longest element");
        check(*got == want_len, "BIGELEM returned the wrong length");
        break;
    }
    }

    if (c.fn <= imbox) {
        const double* got = result.as_number();
        check(got != nullptr && *got == static_cast<double>(mode), "drawing call did not return the mode");
        check(std::equal(m.p.begin(), m.p.end(), screen.page(active)), "the page is not what the call prescribes");
    } else {
        check(std::equal(m.p.begin(), m.p.end(), screen.page(active)), "a data function changed the page");
    }
    if (check_counts) {
        check(screen.mode_queries() == want.mode_queries, "wrong number of mode queries");
        check(screen.pause_events() == want.pauses, "wrong number of pauses");
        check(screen.pause_steps() == want.steps, "wrong number of counting steps");
    }
    g_call = nullptr;
    ++g_tally.calls;
}

}  // namespace
}  // namespace scrfx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace scrfx;
    pc::adapter screen;
    rt::host host(screen);
    fuzz::decoder dec{fuzz::byte_reader(data, size)};
    for (std::size_t n = 0; n < fuzz::max_calls; ++n) {
        std::optional<fuzz::call> c = fuzz::decode_call(dec);
        if (!c) break;
        screen.keep_zero_pauses(n % 2 == 0);
        fuzz::run_call(screen, host, *c);
    }
    return 0;
}
