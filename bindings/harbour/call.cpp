// A Harbour call of a library function. Its parameters are read once, each through its
// reference once, before anything is drawn: code a reference runs (an object's ACCESS method)
// then runs whole before the call starts, so a call it makes cannot undo this one, and the
// strings read are held until the call returns, whoever assigns the variables meanwhile. The
// library's host operations answer from that frame.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <scrfx/screen/screen.hpp>
#include <scrfx/strutil/strutil.hpp>

#include "binding.hpp"

#include "hbapicdp.h"
#include "hbapierr.h"
#include "hbapiitm.h"
#include "hbstack.h"
#include "hbvm.h"

namespace scrfx::harbour {

// clang-format off
const function_info att_function{"ATT", scrfx::ATT, true, false, 6,
    {{takes::number, "top row"}, {takes::number, "left column"}, {takes::number, "bottom row"},
     {takes::number, "right column"}, {takes::attribute, "attribute"}, {takes::text, "fill character"}}};
const function_info prnt_function{"PRNT", scrfx::PRNT, true, false, 4,
    {{takes::number, "row"}, {takes::number, "column"}, {takes::text, "text"}, {takes::attribute, "attribute"}}};
const function_info bxx_function{"BXX", scrfx::BXX, true, true, 8,
    {{takes::number, "top row"}, {takes::number, "left column"}, {takes::number, "bottom row"},
     {takes::number, "right column"}, {takes::attribute, "attribute"}, {takes::number, "shadow position"},
     {takes::attribute, "shadow attribute"}, {takes::frame, "frame"}}};
const function_info xbxx_function{"XBXX", scrfx::XBXX, true, true, 9,
    {{takes::number, "top row"}, {takes::number, "left column"}, {takes::number, "bottom row"},
     {takes::number, "right column"}, {takes::attribute, "attribute"}, {takes::number, "shadow position"},
     {takes::attribute, "shadow attribute"}, {takes::frame, "frame"}, {takes::number, "delay"}}};
const function_info imbox_function{"IMBOX", scrfx::IMBOX, true, false, 6,
    {{takes::number, "top row"}, {takes::number, "left column"}, {takes::number, "bottom row"},
     {takes::number, "right column"}, {takes::saved, "saved screen"}, {takes::number, "delay"}}};
const function_info takeout_function{"TAKEOUT", scrfx::TAKEOUT, false, false, 3,
    {{takes::string, "text"}, {takes::string, "delimiter"}, {takes::number, "field number"}}};
const function_info bigelem_function{"BIGELEM", scrfx::BIGELEM, false, false, 1,
    {{takes::array, "array"}}};
// clang-format on

namespace {

constexpr int max_params = 9;

// ---- Items held for calls in progress ----------------------------------------------------------

// Items of this thread that hold the strings and arrays of the calls in progress. Calls nest (a
// reference's code may call the library while a call reads it), so they are taken and given
// back as a stack; each is allocated once and released with the thread.
struct item_pool {
    PHB_ITEM* items;
    int used, cap;
};

void release_pool(void* cargo) {
    auto* pool = static_cast<item_pool*>(cargo);
    for (int k = 0; k < pool->cap; ++k) hb_itemRelease(pool->items[k]);
    if (pool->items) hb_xfree(pool->items);
}

HB_TSD_NEW(s_pool, sizeof(item_pool), nullptr, release_pool);

// ---- The frame -----------------------------------------------------------------------------------

struct arg {
    HB_TYPE hb_type = HB_IT_NIL;  // Harbour's type of the value
    int type = SCRFX_TYPE_NONE;   // the library's type code, by reference included
    std::int16_t number = 0;
    PHB_ITEM held = nullptr;  // a copy of a string or array value, alive until the call returns
    const char* str = nullptr;
    std::size_t len = 0;
};

class frame {
public:
    explicit frame(const function_info& f) noexcept
        : f_(f), pool_(*static_cast<item_pool*>(hb_stackGetTSD(&s_pool))), base_(pool_.used) {}

    frame(const frame&) = delete;
    frame& operator=(const frame&) = delete;

    ~frame() {
        for (int k = base_; k < pool_.used; ++k) hb_itemClear(pool_.items[k]);
        pool_.used = base_;
        if (buffer_) hb_xfree(buffer_);
    }

    const function_info& function() const noexcept { return f_; }
    int count() const noexcept { return count_; }
    arg& at(int n) noexcept { return args_[n - 1]; }
    // Parameter n as the library asks it; those the function never reads answer empty.
    const arg* param(int n) const noexcept { return n >= 1 && n <= read_ ? &args_[n - 1] : nullptr; }

    // Reads every parameter the function takes, each once.
    void read() noexcept {
        count_ = hb_pcount();
        read_ = std::min(count_, std::min(f_.count, max_params));
        for (int n = 1; n <= read_; ++n) {
            PHB_ITEM raw = hb_stackItemFromBase(n);
            const bool by_ref = (hb_itemType(raw) & HB_IT_BYREF) != 0;
            take(args_[n - 1], by_ref ? hb_itemUnRef(raw) : raw, by_ref);
        }
    }

    // Element i of array parameter n, read through a reference once; null past the end.
    PHB_ITEM element(int n, int i) noexcept {
        const arg* a = param(n);
        if (!a || !a->held || !(a->hb_type & HB_IT_ARRAY) || i < 1 || static_cast<HB_SIZE>(i) > hb_arrayLen(a->held))
            return nullptr;
        PHB_ITEM e = hb_arrayGetItemPtr(a->held, static_cast<HB_SIZE>(i));
        if (!e || !(hb_itemType(e) & HB_IT_BYREF)) return e;
        if (elem_n_ != n || elem_i_ != i || !elem_) {
            if (!elem_) elem_ = hold();
            hb_itemCopy(elem_, hb_itemUnRef(e));
            elem_n_ = n;
            elem_i_ = i;
        }
        return elem_;
    }

    // A string of an element, alive until the call returns.
    const char* element_str(int n, int i) noexcept {
        PHB_ITEM e = element(n, i);
        if (!e || !HB_IS_STRING(e)) return nullptr;
        PHB_ITEM kept = hold();
        hb_itemCopy(kept, e);
        return hb_itemGetCPtr(kept);
    }

    // Room for len bytes and the NUL after them, alive as long as the frame; one buffer per frame.
    char* scratch(std::size_t len) noexcept {
        if (len < sizeof local_) return local_;
        if (buffer_) hb_xfree(buffer_);
        buffer_ = static_cast<char*>(hb_xgrab(len + 1));
        return buffer_;
    }

private:
    PHB_ITEM hold() noexcept {
        if (pool_.used == pool_.cap) {
            const int cap = pool_.cap ? pool_.cap * 2 : 16;
            const auto bytes = static_cast<HB_SIZE>(cap) * sizeof(PHB_ITEM);
            pool_.items = static_cast<PHB_ITEM*>(pool_.items ? hb_xrealloc(pool_.items, bytes) : hb_xgrab(bytes));
            for (int k = pool_.cap; k < cap; ++k) pool_.items[k] = hb_itemNew(nullptr);
            pool_.cap = cap;
        }
        return pool_.items[pool_.used++];
    }

    void take(arg& a, PHB_ITEM v, bool by_ref) noexcept;

    const function_info& f_;
    item_pool& pool_;
    int base_;
    int count_ = 0, read_ = 0;
    arg args_[max_params];
    PHB_ITEM elem_ = nullptr;
    int elem_n_ = 0, elem_i_ = 0;
    char local_[256];
    char* buffer_ = nullptr;
};

// Harbour's type bits as the library's codes. A memo is a character value and an object an
// array; a timestamp (0x40 without the date bit) and every other kind are no value the library
// reads.
int type_code(HB_TYPE t) noexcept {
    if (t & HB_IT_ARRAY) return SCRFX_TYPE_ARRAY;
    if (t & HB_IT_STRING) return SCRFX_TYPE_CHAR;
    if (t & HB_IT_NUMERIC) return SCRFX_TYPE_NUMERIC;
    if (t & HB_IT_LOGICAL) return SCRFX_TYPE_LOGICAL;
    if (t & HB_IT_DATE) return SCRFX_TYPE_DATE;
    return SCRFX_TYPE_NONE;
}

// The library's 16-bit rule: truncate toward zero, the exact value modulo 65536, NaN and the
// infinities 0. hb_parni would neither wrap nor reach past 64 bits.
std::int16_t from_double(double d) noexcept {
    if (!std::isfinite(d)) return 0;
    if (d > -9.2e18 && d < 9.2e18)
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int64_t>(d)));
    // fmod is exact for doubles, so any magnitude reduces correctly.
    double m = std::fmod(std::trunc(d), 65536.0);
    if (m < 0) m += 65536.0;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(m)));
}

// A number as the library reads it: whole numbers are exact in 64 bits, and their low 16 bits
// are the value modulo 65536.
std::int16_t number_of(PHB_ITEM v) noexcept {
    if (HB_IS_NUMINT(v)) return static_cast<std::int16_t>(static_cast<std::uint16_t>(hb_itemGetNInt(v)));
    if (HB_IS_DOUBLE(v)) return from_double(hb_itemGetND(v));
    return 0;
}

void frame::take(arg& a, PHB_ITEM v, bool by_ref) noexcept {
    a.hb_type = hb_itemType(v);
    a.type = type_code(a.hb_type) + (by_ref ? SCRFX_TYPE_BY_REF : 0);
    if (a.hb_type & HB_IT_NUMERIC) {
        a.number = number_of(v);
    } else if (HB_IS_STRING(v) && !by_ref) {
        // A string passed by value lies in this call's own stack frame, which no code run
        // meanwhile (another thread while a paced call waits included) can assign: it needs
        // no holding.
        a.str = hb_itemGetCPtr(v);
        a.len = hb_itemGetCLen(v);
    } else if (HB_IS_STRING(v) || HB_IS_ARRAY(v)) {
        a.held = hold();
        hb_itemCopy(a.held, v);
        if (HB_IS_STRING(v)) {
            a.str = hb_itemGetCPtr(a.held);
            a.len = hb_itemGetCLen(a.held);
        }
    }
}

// ---- The host operations over a frame ------------------------------------------------------------

frame& frame_of(void* ctx) noexcept { return *static_cast<frame*>(ctx); }

int op_param_count(void* ctx) { return frame_of(ctx).count(); }

int op_param_type(void* ctx, int n) {
    if (n == 0) return frame_of(ctx).count();
    const arg* a = frame_of(ctx).param(n);
    return a ? a->type : SCRFX_TYPE_NONE;
}

int op_array_elem_type(void* ctx, int n, int i) {
    frame& fr = frame_of(ctx);
    const arg* a = fr.param(n);
    if (!a || !(a->hb_type & HB_IT_ARRAY) || i < 0) return 0;
    if (i == 0) {
        const HB_SIZE len = hb_arrayLen(a->held);
        return len > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(len);
    }
    PHB_ITEM e = fr.element(n, i);
    return e ? type_code(hb_itemType(e)) : SCRFX_TYPE_NONE;
}

const char* op_param_str(void* ctx, int n, int i) {
    frame& fr = frame_of(ctx);
    if (i != 0) return fr.element_str(n, i);
    const arg* a = fr.param(n);
    return a ? a->str : nullptr;
}

// An element's length counts as Len() counts it: characters in a code page that indexes by
// characters (UTF8EX), bytes in any other; BIGELEM's result is a column width.
std::size_t op_param_strlen(void* ctx, int n, int i) {
    frame& fr = frame_of(ctx);
    if (i == 0) {
        const arg* a = fr.param(n);
        return a ? a->len : 0;
    }
    PHB_ITEM e = fr.element(n, i);
    if (!e || !HB_IS_STRING(e)) return 0;
    const HB_SIZE len = hb_itemGetCLen(e);
    PHB_CODEPAGE cdp = hb_vmCDP();
    return cdp && HB_CDP_ISCHARIDX(cdp) ? hb_cdpTextLen(cdp, hb_itemGetCPtr(e), len) : len;
}

std::int16_t op_param_int(void* ctx, int n, int i) {
    frame& fr = frame_of(ctx);
    if (i != 0) {
        PHB_ITEM e = fr.element(n, i);
        return e ? number_of(e) : std::int16_t{0};
    }
    const arg* a = fr.param(n);
    return a ? a->number : std::int16_t{0};
}

// hb_retclen copies the bytes before it touches the result, so s may point into a parameter.
void op_return_str(void*, const char* s, std::size_t len) { hb_retclen(s ? s : "", s ? len : 0); }

void op_return_int(void*, std::int64_t v) { hb_retnint(static_cast<HB_MAXINT>(v)); }

// ---- Strict mode ---------------------------------------------------------------------------------

std::atomic<int> g_strict{-1};  // -1: not yet read from the environment

const char* type_name(HB_TYPE t) noexcept {
    if (t & HB_IT_ARRAY) return "an array";
    if (t & HB_IT_STRING) return "a string";
    if (t & HB_IT_NUMERIC) return "a number";
    if (t & HB_IT_LOGICAL) return "a logical";
    if (t & HB_IT_DATE) return "a date";
    if (t & HB_IT_TIMESTAMP) return "a timestamp";
    if (t & HB_IT_BLOCK) return "a code block";
    if (t & HB_IT_HASH) return "a hash";
    if (t & HB_IT_POINTER) return "a pointer";
    if (t & HB_IT_SYMBOL) return "a symbol";
    return "a value of another kind";
}

bool fits(takes kind, HB_TYPE t) noexcept {
    switch (kind) {
    case takes::number:
    case takes::attribute: return (t & HB_IT_NUMERIC) != 0;
    case takes::array: return (t & HB_IT_ARRAY) != 0;
    default: return (t & HB_IT_STRING) != 0;
    }
}

// Up to 24 characters of a string, quotes and bytes that are no printable ASCII shown as '?'.
void quoted(char* out, std::size_t room, const arg& a) noexcept {
    std::size_t k = 0;
    for (; k < a.len && k < 24 && k + 1 < room; ++k) {
        const auto b = static_cast<unsigned char>(a.str[k]);
        out[k] = b >= 0x20 && b < 0x7F && b != '"' ? static_cast<char>(b) : '?';
    }
    out[k] = '\0';
}

// Parameter n as the library reads a coordinate.
std::uint16_t word_of(const frame& fr, int n) noexcept {
    return static_cast<std::uint16_t>(fr.param(n) ? fr.param(n)->number : 0);
}

// The rectangle of IMBOX's first four parameters as the library reads them: its cells, or 0
// for an empty or reversed one.
std::uint64_t rectangle_cells(const frame& fr) noexcept {
    const std::uint16_t top = word_of(fr, 1), left = word_of(fr, 2), bottom = word_of(fr, 3), right = word_of(fr, 4);
    if (top > bottom || left > right) return 0;
    return (std::uint64_t{bottom} - top + 1) * (std::uint64_t{right} - left + 1);
}

// Raises the error for parameter n; false when the call is not to go on (the error block
// substituted a result, or broke out).
bool raise(const char* as_name, int n, const char* description) noexcept {
    PHB_ITEM error =
        hb_errRT_New(ES_ERROR, "SCRFX", EG_ARG, static_cast<HB_ERRCODE>(n), description, as_name, 0, EF_CANSUBSTITUTE);
    PHB_ITEM args = hb_arrayBaseParams();
    hb_errPutArgsArray(error, args);
    hb_itemRelease(args);
    if (PHB_ITEM result = hb_errLaunchSubst(error)) hb_itemReturnRelease(result);
    hb_itemRelease(error);
    return false;
}

// In strict mode, the first parameter present of a type its function cannot use raises
// SCRFX/EG_ARG; NIL and parameters left out never do.
bool strictly_fine(frame& fr, const char* as_name) noexcept {
    const function_info& f = fr.function();
    char description[256];
    for (int n = 1; n <= std::min(fr.count(), f.count); ++n) {
        const arg& a = fr.at(n);
        const parameter& p = f.params[n - 1];
        if (a.hb_type == HB_IT_NIL) continue;
        if (!fits(p.kind, a.hb_type)) {
            const char* what = "a string";
            switch (p.kind) {
            case takes::number:
            case takes::attribute: what = "a number"; break;
            case takes::frame: what = "a string of frame characters"; break;
            case takes::saved: what = "a string as SaveScreen() returns it"; break;
            case takes::array: what = "an array"; break;
            default: break;
            }
            if (p.kind == takes::attribute && (a.hb_type & HB_IT_STRING)) {
                char shown[32];
                quoted(shown, sizeof shown, a);
                std::snprintf(description, sizeof description,
                              "parameter %d (%s) takes a number, not the string \"%s\": hb_ColorToN( \"%s\" ) gives "
                              "the number of a colour string",
                              n, p.role, shown, shown);
            } else {
                std::snprintf(description, sizeof description, "parameter %d (%s) takes %s, not %s", n, p.role, what,
                              type_name(a.hb_type));
            }
            return raise(as_name, n, description);
        }
        if (p.kind == takes::saved) {
            const std::uint64_t cells = rectangle_cells(fr);
            if (cells != 0 && a.len < 2 * cells) {
                std::snprintf(description, sizeof description,
                              "parameter %d (%s) holds %llu bytes; the rectangle's %llu cells take %llu (2 a cell) or "
                              "%llu (as the GT saves them)",
                              n, p.role, static_cast<unsigned long long>(a.len), static_cast<unsigned long long>(cells),
                              static_cast<unsigned long long>(2 * cells), static_cast<unsigned long long>(4 * cells));
                return raise(as_name, n, description);
            }
        }
    }
    return true;
}

// ---- Text in the program's code page -------------------------------------------------------------

// The character the page byte for wc is: the byte of the page's code page that is wc itself, a
// control character as its own byte, anything else '?'.
std::uint8_t page_byte(PHB_CODEPAGE page_cp, HB_WCHAR wc) noexcept {
    const HB_UCHAR b = hb_cdpGetUC(page_cp, wc, 0);
    if (hb_cdpGetU16(page_cp, b) == wc && (b != 0 || wc == 0)) return b;
    return wc < 0x20 ? static_cast<std::uint8_t>(wc) : std::uint8_t{'?'};
}

// A text parameter as the page's bytes: each character of the code page the program's own
// @ SAY (or DispBox, for frames) reads it in, one byte each.
void to_page(frame& fr, arg& a, PHB_CODEPAGE from, PHB_CODEPAGE page_cp) noexcept {
    if (!a.str || from == page_cp || !from || !page_cp) return;
    char* out = fr.scratch(a.len);
    std::size_t k = 0;
    HB_SIZE at = 0;
    HB_WCHAR wc = 0;
    while (at < a.len && HB_CDPCHAR_GET(from, a.str, a.len, &at, &wc))
        out[k++] = static_cast<char>(page_byte(page_cp, wc));
    out[k] = '\0';
    a.str = out;
    a.len = k;
}

// IMBOX of a string in the GT's own form (4 bytes a cell, its length for the rectangle tells):
// the page gets the cells through its code page, and the GT the saved cells themselves.
void saved_to_page(frame& fr, arg& a, screen& s) noexcept {
    const std::uint64_t cells = rectangle_cells(fr);
    if (!a.str || cells == 0 || a.len != 4 * cells || !s.cdp) return;
    char* out = fr.scratch(a.len / 2);
    const auto* in = reinterpret_cast<const unsigned char*>(a.str);
    for (std::size_t c = 0; c < cells; ++c) {
        const auto wc = static_cast<HB_WCHAR>(in[4 * c] | in[4 * c + 1] << 8);
        out[2 * c] = static_cast<char>(page_byte(s.cdp, wc));
        out[2 * c + 1] = static_cast<char>(in[4 * c + 2]);
    }
    out[2 * cells] = '\0';
    s.saved = {a.str, static_cast<std::size_t>(cells), word_of(fr, 1), word_of(fr, 2),
               word_of(fr, 4) - word_of(fr, 2) + 1};
    a.str = out;
    a.len = 2 * cells;
}

void prepare_drawing(frame& fr, screen& s) noexcept {
    if (!s.gt) return;
    const function_info& f = fr.function();
    for (int n = 1; n <= std::min(fr.count(), f.count); ++n) {
        arg& a = fr.at(n);
        switch (f.params[n - 1].kind) {
        case takes::text: to_page(fr, a, HB_GTSELF_HOSTCP(s.gt), s.cdp); break;
        case takes::frame: to_page(fr, a, HB_GTSELF_BOXCP(s.gt), s.cdp); break;
        case takes::saved: saved_to_page(fr, a, s); break;
        default: break;
        }
    }
}

// ---- TAKEOUT with a delimiter of several bytes ----------------------------------------------------

// The length of the first character of a string in the program's code page.
HB_SIZE first_char_len(const char* s, HB_SIZE len) noexcept {
    PHB_CODEPAGE cdp = hb_vmCDP();
    if (!cdp || !HB_CDP_ISCUSTOM(cdp) || len == 0) return len == 0 ? 0 : 1;
    HB_SIZE at = 0;
    HB_WCHAR wc = 0;
    return HB_CDPCHAR_GET(cdp, s, len, &at, &wc) ? at : 1;
}

// The field after field - 1 delimiters (an unsigned 16-bit count, as the library's), where the
// delimiter is the first character of parameter 2 and that character takes several bytes: the
// library's own rule with a delimiter longer than one byte.
bool takeout_multibyte(frame& fr) noexcept {
    const arg* text = fr.param(1);
    const arg* delim = fr.param(2);
    if (!text || !delim || !text->str || !delim->str) return false;
    const HB_SIZE dlen = first_char_len(delim->str, delim->len);
    if (dlen <= 1) return false;
    const std::string_view t(text->str, text->len), d(delim->str, dlen);
    const auto skip = static_cast<std::uint16_t>((fr.param(3) ? fr.param(3)->number : 0) - 1);
    std::size_t start = 0;
    for (std::uint16_t passed = 0; passed != skip; ++passed) {
        const std::size_t at = t.find(d, start);
        if (at == std::string_view::npos) {
            hb_retc_null();
            return true;
        }
        start = at + dlen;
    }
    const std::size_t end = t.find(d, start);
    hb_retclen(text->str + start, (end == std::string_view::npos ? t.size() : end) - start);
    return true;
}

// TAKEOUT as nearly every program calls it: two strings and a number, each passed by value.
// Values of the call's own stack frame run no code when read, cannot be assigned by anyone while
// the call runs and are of the types strict mode asks for, so the field is cut from them in
// place, without the frame. A delimiter character of several bytes, a reference or a value of
// another type takes the frame. False when the call is not of this form.
bool takeout_by_value() noexcept {
    if (hb_pcount() < 3) return false;
    PHB_ITEM text = hb_stackItemFromBase(1);
    PHB_ITEM delim = hb_stackItemFromBase(2);
    PHB_ITEM field = hb_stackItemFromBase(3);
    if (!HB_IS_STRING(text) || !HB_IS_STRING(delim) || !HB_IS_NUMERIC(field)) return false;
    const char* d = hb_itemGetCPtr(delim);
    const HB_SIZE dlen = hb_itemGetCLen(delim);
    if (dlen > 1 && first_char_len(d, dlen) > 1) return false;
    if (hb_vmRequestQuery() != 0) return true;
    const std::string_view found =
        takeout_field(std::string_view(hb_itemGetCPtr(text), hb_itemGetCLen(text)), d[0], number_of(field));
    hb_retclen(found.empty() ? "" : found.data(), found.size());
    return true;
}

// ---- Running the library -------------------------------------------------------------------------

// What this thread's library calls are bound to, so a call made inside another one's parameter
// reading gives the outer call its binding back.
thread_local const scrfx_host_ops* t_host = nullptr;
thread_local const scrfx_screen_ops* t_screen = nullptr;

void run(frame& fr, const scrfx_screen_ops* screen_ops) noexcept {
    const scrfx_host_ops ops{&fr,          op_param_count,  op_param_type, op_array_elem_type,
                             op_param_str, op_param_strlen, op_param_int,  op_return_str,
                             op_return_int};
    const scrfx_host_ops* const outer_host = t_host;
    const scrfx_screen_ops* const outer_screen = t_screen;
    t_host = &ops;
    t_screen = screen_ops;
    scrfx_bind(&ops, screen_ops);
    fr.function().entry();
    t_host = outer_host;
    t_screen = outer_screen;
    scrfx_bind(outer_host, outer_screen);
}

}  // namespace

bool strict() noexcept {
    int on = g_strict.load(std::memory_order_relaxed);
    if (on < 0) {
        const char* v = std::getenv("SCRFX_STRICT");
        int expected = -1;
        on = v && std::strcmp(v, "1") == 0 ? 1 : 0;
        if (!g_strict.compare_exchange_strong(expected, on, std::memory_order_relaxed)) on = expected;
    }
    return on != 0;
}

void set_strict(bool on) noexcept { g_strict.store(on ? 1 : 0, std::memory_order_relaxed); }

namespace {

// Kept out of call() so that TAKEOUT's plain calls pay nothing of the frame's own set-up.
[[gnu::noinline]] void call_with_frame(const function_info& f, const char* as_name) noexcept {
    frame fr(f);
    fr.read();
    // Code a reference ran may have asked to break out or quit: the call then does nothing.
    if (hb_vmRequestQuery() != 0) return;
    if (strict() && !strictly_fine(fr, as_name)) return;
    if (!f.draws) {
        if (f.entry == scrfx::TAKEOUT && takeout_multibyte(fr)) return;
        run(fr, nullptr);
        return;
    }
    screen& s = this_thread_screen();
    begin_drawing(s);
    s.box = f.box;
    prepare_drawing(fr, s);
    run(fr, &s.ops);
    end_drawing(s);
    s.box = false;
    s.saved = {};
}

}  // namespace

void call(const function_info& f, const char* as_name) noexcept {
    if (f.entry == scrfx::TAKEOUT && takeout_by_value()) return;
    call_with_frame(f, as_name);
}

}  // namespace scrfx::harbour
