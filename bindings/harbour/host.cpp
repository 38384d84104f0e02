// The library's host operations over Harbour's extension interface: parameters by position from
// the VM's stack, Harbour's item types mapped to the library's type codes, results set in place.
#include <cmath>

#include "binding.hpp"

#include "hbapiitm.h"

namespace scrfx::harbour {

namespace {

// Parameter n read through a reference; null past the count (hb_param checks it). n = -1 would
// be the result item and n = 0 the function itself, so those are never asked of Harbour.
PHB_ITEM param(int n) noexcept { return n >= 1 ? hb_param(n, HB_IT_ANY) : nullptr; }

// Parameter n itself (i = 0) or element i of array parameter n; an object is an array.
PHB_ITEM addressed(int n, int i) noexcept {
    PHB_ITEM p = param(n);
    if (!p || i == 0) return p;
    if (i < 0 || !HB_IS_ARRAY(p) || static_cast<HB_SIZE>(i) > hb_arrayLen(p)) return nullptr;
    return hb_arrayGetItemPtr(p, static_cast<HB_SIZE>(i));
}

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

// Item types read with Harbour's own macros, which need no call.
bool is_string(PHB_ITEM v) noexcept { return v && HB_IS_STRING(v); }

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

int op_param_count(void*) { return hb_pcount(); }

int op_param_type(void*, int n) {
    if (n == 0) return hb_pcount();
    if (n < 1 || n > hb_pcount()) return SCRFX_TYPE_NONE;
    // hb_parinfo adds the referenced value's bits to the reference's own.
    const HB_ULONG bits = hb_parinfo(n);
    return type_code(static_cast<HB_TYPE>(bits)) + ((bits & HB_IT_BYREF) ? SCRFX_TYPE_BY_REF : 0);
}

int op_array_elem_type(void*, int n, int i) {
    PHB_ITEM p = param(n);
    if (!p || !HB_IS_ARRAY(p) || i < 0) return 0;
    const HB_SIZE len = hb_arrayLen(p);
    if (i == 0) return len > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(len);
    if (static_cast<HB_SIZE>(i) > len) return SCRFX_TYPE_NONE;
    return type_code(HB_ITEM_TYPE(hb_arrayGetItemPtr(p, static_cast<HB_SIZE>(i))));
}

// A parameter itself through hb_parc and hb_parclen, one call each, which read through a
// reference and answer null or 0 for any other value; n < 1 never reaches them (-1 would be the
// result).
const char* op_param_str(void*, int n, int i) {
    if (i == 0) return n >= 1 ? hb_parc(n) : nullptr;
    PHB_ITEM v = addressed(n, i);
    return is_string(v) ? hb_itemGetCPtr(v) : nullptr;
}

std::size_t op_param_strlen(void*, int n, int i) {
    if (i == 0) return n >= 1 ? hb_parclen(n) : 0;
    PHB_ITEM v = addressed(n, i);
    return is_string(v) ? hb_itemGetCLen(v) : 0;
}

std::int16_t op_param_int(void*, int n, int i) {
    PHB_ITEM v = addressed(n, i);
    if (!v) return 0;
    // Whole numbers are exact in 64 bits; their low 16 bits are the value modulo 65536.
    if (HB_IS_NUMINT(v)) return static_cast<std::int16_t>(static_cast<std::uint16_t>(hb_itemGetNInt(v)));
    if (HB_IS_DOUBLE(v)) return from_double(hb_itemGetND(v));
    return 0;
}

// hb_retclen copies the bytes before it touches the result, so s may point into a parameter.
void op_return_str(void*, const char* s, std::size_t len) { hb_retclen(s ? s : "", s ? len : 0); }

void op_return_int(void*, std::int64_t v) { hb_retnint(static_cast<HB_MAXINT>(v)); }

constexpr scrfx_host_ops k_host_ops = {
    nullptr,         op_param_count, op_param_type, op_array_elem_type, op_param_str,
    op_param_strlen, op_param_int,   op_return_str, op_return_int,
};

}  // namespace

const scrfx_host_ops& host_ops() noexcept { return k_host_ops; }

}  // namespace scrfx::harbour
