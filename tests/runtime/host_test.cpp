#include <cmath>
#include <cstdio>
#include <limits>

#include <gtest/gtest.h>

#include <scrfx/host/extend.hpp>
#include <scrfx/screen/screen.hpp>
#include "support/page_text.hpp"

namespace scrfx::test {
namespace {

TEST(HostConversion, IntegerParametersTruncateAndWrapToSigned16) {
    const struct {
        double in;
        int out;
        // clang-format off
    } cases[] = {
        {0, 0},           {-1.9, -1},        {1.9, 1},          {32767, 32767},        {32768, -32768},
        {65535, -1},      {65536, 0},        {65537, 1},        {-32769, 32767},       {-65536, 0},
        {4294967296.0 + 5, 5},
        {9007199254740994.0, 2},  // 2^53 + 2
        {9223372036854779904.0, 4096},  // 2^63 + 2^12: past a 64-bit integer, still exact
        {-9223372036854779904.0, -4096},
        {std::numeric_limits<double>::quiet_NaN(), 0},          {std::numeric_limits<double>::infinity(), 0},
        {-std::numeric_limits<double>::infinity(), 0},          {-0.0, 0},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(rt::to_int16(c.in), c.out) << "input " << c.in;
}

// A probe entry point that records what the host operations answer.
struct probe_result {
    int count = -1, type[6]{}, elem0 = -1, elem[4]{};
    int ints[4]{};
    std::size_t lens[4]{};
    bool str_null[4]{};
} g_probe;

void probe() noexcept {
    g_probe.count = host_param_count();
    for (int n = 0; n < 6; ++n) g_probe.type[n] = host_param_type(n);
    g_probe.elem0 = host_array_elem_type(1, 0);
    for (int i = 0; i < 4; ++i) g_probe.elem[i] = host_array_elem_type(1, i + 1);
    for (int n = 0; n < 4; ++n) {
        g_probe.ints[n] = host_param_int(n + 2);
        g_probe.lens[n] = host_param_strlen(n + 2);
        g_probe.str_null[n] = host_param_str(n + 2) == nullptr;
    }
}

TEST(HostParameters, TypeCodesCountsAndReadsThroughReferences) {
    rig r;
    rt::array elems{str("ab"), num(1), rt::value::arr({str("x")}), by_ref(str("zz"))};
    std::vector<rt::value> args{rt::value::arr(elems), by_ref(str("hello")), num(-1.9), rt::value(true),
                                rt::value(rt::date{20261222})};
    r.host.call(&probe, args);
    EXPECT_EQ(g_probe.count, 5);
    EXPECT_EQ(g_probe.type[0], 5);
    EXPECT_EQ(g_probe.type[1], type_array);
    EXPECT_EQ(g_probe.type[2], type_char + type_by_ref);
    EXPECT_EQ(g_probe.type[3], type_numeric);
    EXPECT_EQ(g_probe.type[4], type_logical);
    EXPECT_EQ(g_probe.type[5], type_date);
    EXPECT_EQ(g_probe.elem0, 4);
    // Elements never carry the reference bit, even one stored as a reference.
    EXPECT_EQ(g_probe.elem[0], type_char);
    EXPECT_EQ(g_probe.elem[1], type_numeric);
    EXPECT_EQ(g_probe.elem[2], type_array);
    EXPECT_EQ(g_probe.elem[3], type_char);
    // A string by reference is a string for every purpose.
    EXPECT_EQ(g_probe.lens[0], 5u);
    EXPECT_FALSE(g_probe.str_null[0]);
    EXPECT_EQ(g_probe.ints[1], -1);
    // Parameter 5 is past the count: empty.
    EXPECT_EQ(g_probe.ints[3], 0);
    EXPECT_EQ(g_probe.lens[3], 0u);
    EXPECT_TRUE(g_probe.str_null[3]);
}

void probe_strings() noexcept {
    const char* s = host_param_str(1);
    const char* e = host_param_str(2, 2);
    g_probe.lens[0] = host_param_strlen(1);
    g_probe.lens[1] = host_param_strlen(2, 2);
    g_probe.lens[2] = host_param_strlen(2, 9);
    g_probe.str_null[0] = s == nullptr || s[g_probe.lens[0]] != '\0';
    g_probe.str_null[1] = e == nullptr || e[0] != 'q';
    host_return_str(s, g_probe.lens[0]);
}

TEST(HostParameters, StringsCarryNulBytesAndAZeroAfterTheirLength) {
    rig r;
    const std::string bytes("a\0b", 3);
    const rt::value v = r.host.call(&probe_strings, {{str(bytes), rt::value::arr({num(1), str("qq")})}});
    EXPECT_EQ(g_probe.lens[0], 3u);
    EXPECT_EQ(g_probe.lens[1], 2u);
    EXPECT_EQ(g_probe.lens[2], 0u);
    EXPECT_FALSE(g_probe.str_null[0]);
    EXPECT_FALSE(g_probe.str_null[1]);
    ASSERT_NE(v.as_string(), nullptr);
    EXPECT_EQ(v.as_string()->view(), bytes);
}

// A store lends its strings to calls: read through the host as any string is, with no count
// of references, and counted in the live total once, for as long as the store (or the one it
// was moved to) holds them.
TEST(StringStore, LendsItsStringsAndCountsThemOnceWhileHeld) {
    const std::size_t before = rt::live_string_bytes();
    {
        rt::string_store kept;
        const std::string bytes("a\0b", 3);
        std::uint32_t k = 0, qq = 0, empty = 0;
        {
            rt::string_store store;
            k = store.add(bytes);
            qq = store.add("qq");
            empty = store.add("");
            EXPECT_EQ(rt::live_string_bytes(), before + 4 + 3 + 1);
            const rt::value lent(store.borrow(k));
            const rt::value copy = lent;
            ASSERT_NE(copy.as_string(), nullptr);
            EXPECT_TRUE(copy.as_string()->is_borrowed());
            EXPECT_EQ(copy.as_string()->data(), store.view(k).data());
            EXPECT_FALSE(str("held").as_string()->is_borrowed());
            EXPECT_EQ(rt::live_string_bytes(), before + 8);
            rig r;
            {
                const rt::value v =
                    r.host.call(&probe_strings, {{copy, rt::value::arr({num(1), rt::value(store.borrow(qq))})}});
                EXPECT_EQ(g_probe.lens[0], 3u);
                EXPECT_EQ(g_probe.lens[1], 2u);
                EXPECT_FALSE(g_probe.str_null[0]);
                EXPECT_FALSE(g_probe.str_null[1]);
                // The result is the host's own copy.
                ASSERT_NE(v.as_string(), nullptr);
                EXPECT_EQ(v.as_string()->view(), bytes);
                EXPECT_FALSE(v.as_string()->is_borrowed());
            }
            kept = std::move(store);
        }
        EXPECT_EQ(rt::live_string_bytes(), before + 8);
        EXPECT_EQ(kept.size(), 3u);
        EXPECT_EQ(kept.view(k), bytes);
        EXPECT_EQ(kept.view(empty), "");
        EXPECT_EQ(kept.view(empty).data()[0], '\0');
    }
    EXPECT_EQ(rt::live_string_bytes(), before);
}

// A string longer than a block gets a block of its own; the strings around it stay whole.
TEST(StringStore, AStringLongerThanABlockKeepsItsNeighboursWhole) {
    rt::string_store store;
    std::string big(200'000, 'x');
    big.back() = 'y';
    const std::uint32_t before = store.add("before");
    const std::uint32_t k = store.add(big);
    const std::uint32_t after = store.add("after");
    EXPECT_EQ(store.view(before), "before");
    EXPECT_EQ(store.view(k), big);
    EXPECT_EQ(store.view(after), "after");
    EXPECT_EQ(store.view(k).data()[big.size()], '\0');
}

#if defined(__SANITIZE_ADDRESS__)
#define SCRFX_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCRFX_TEST_ASAN 1
#endif
#endif
#if defined(SCRFX_TEST_ASAN)
// The bytes after each string's zero are poisoned, so reading past it is caught, also when the
// string and its zero fill their granules of shadow memory exactly ("abcdefg").
TEST(StringStoreDeathTest, AReadPastTheZeroByteIsCaught) {
    for (const char* text : {"abc", "abcdefg", ""}) {
        rt::string_store store;
        const std::uint32_t k = store.add(text);
        store.add("next");
        const std::size_t past = std::string_view(text).size() + 1;
        EXPECT_DEATH(
            {
                const volatile char* p = store.view(k).data();
                std::printf("%d\n", p[past]);
            },
            "AddressSanitizer: (use-after-poison|unknown-crash)")
            << text;
    }
}
#endif

// Element i of array parameter n for i >= 1, the parameter itself for i = 0, empty otherwise.
struct element_reads {
    int ints[6]{};
    std::size_t lens[6]{};
    int types[6]{};
} g_elements;

void probe_elements() noexcept {
    const int index[6] = {0, 1, 2, 3, -1, 1};
    const int param[6] = {1, 1, 1, 1, 1, 2};
    for (int k = 0; k < 6; ++k) {
        g_elements.ints[k] = host_param_int(param[k], index[k]);
        g_elements.lens[k] = host_param_strlen(param[k], index[k]);
        g_elements.types[k] = host_array_elem_type(param[k], index[k]);
    }
}

TEST(HostParameters, AnElementIndexAddressesOneElementOfAnArrayParameter) {
    rig r;
    r.host.call(&probe_elements, {{by_ref(rt::value::arr({num(65537), str("abc")})), num(9)}});
    // i = 0: the array itself (no number, no characters; the element count as its "type").
    EXPECT_EQ(g_elements.ints[0], 0);
    EXPECT_EQ(g_elements.lens[0], 0u);
    EXPECT_EQ(g_elements.types[0], 2);
    // Elements 1 and 2, read through the reference; element 3 and -1 do not exist.
    EXPECT_EQ(g_elements.ints[1], 1);
    EXPECT_EQ(g_elements.types[1], type_numeric);
    EXPECT_EQ(g_elements.lens[2], 3u);
    EXPECT_EQ(g_elements.types[2], type_char);
    for (int k : {3, 4}) {
        EXPECT_EQ(g_elements.ints[k], 0) << k;
        EXPECT_EQ(g_elements.lens[k], 0u) << k;
        EXPECT_EQ(g_elements.types[k], type_none) << k;
    }
    // A number has no elements.
    EXPECT_EQ(g_elements.ints[5], 0);
    EXPECT_EQ(g_elements.types[5], type_none);
}

void returns_nothing() noexcept {}
void returns_null_string() noexcept { host_return_str(nullptr, 5); }
void returns_int_then_none() noexcept { host_return_int(40000); }

TEST(HostParameters, TypeOfParameterZeroIsTheCountTheLibraryGivesItself) {
    // A host whose param_type would answer 0 wrongly, and that counts what it is asked: the
    // host is told n = 0 is never asked.
    static int type_questions = 0, zero_questions = 0;
    scrfx_host_ops ops{};
    ops.param_count = [](void*) { return 3; };
    ops.param_type = [](void*, int n) {
        ++type_questions;
        if (n == 0) ++zero_questions;
        return n == 0 ? 99 : SCRFX_TYPE_NUMERIC;
    };
    rig r;  // its own binding is put back after
    scrfx_bind(&ops, r.screen.ops());
    const int zero = host_param_type(0), first = host_param_type(1);
    scrfx_bind(r.host.ops(), r.screen.ops());
    EXPECT_EQ(zero, 3);
    EXPECT_EQ(first, SCRFX_TYPE_NUMERIC);
    EXPECT_EQ(zero_questions, 0);
    EXPECT_EQ(type_questions, 1);
}

TEST(HostResult, StartsAsNilAndKeepsTheLastResult) {
    rig r;
    EXPECT_TRUE(r.host.call(&returns_nothing, {}).is_nil());
    const rt::value v = r.host.call(&returns_int_then_none, {});
    ASSERT_NE(v.as_number(), nullptr);
    EXPECT_EQ(*v.as_number(), 40000.0);
    EXPECT_TRUE(r.host.call(&returns_nothing, {}).is_nil());
    // No characters with a length is the empty string: the length of nothing is never read.
    const rt::value none = r.host.call(&returns_null_string, {});
    ASSERT_NE(none.as_string(), nullptr);
    EXPECT_EQ(none.as_string()->view(), "");
}

// Once a call has returned its frame is gone: the host answers as outside any call.
TEST(HostResult, AfterACallTheHostHasNoParameters) {
    rig r;
    r.host.call(&returns_nothing, {{num(1), str("two"), num(3)}});
    EXPECT_EQ(host_param_count(), 0);
    EXPECT_EQ(host_param_type(1), SCRFX_TYPE_NONE);
    EXPECT_EQ(host_param_str(2), nullptr);
    EXPECT_EQ(host_param_int(1), 0);
}

TEST(SymbolTable, LooksUpIgnoringCaseOnTenSignificantCharacters) {
    const struct {
        const char* name;
        const char* found;
    } cases[] = {
        {"PRNT", "PRNT"},   {"prnt", "PRNT"},   {"Takeout", "TAKEOUT"}, {"bigelem", "BIGELEM"},
        {"imbox", "IMBOX"}, {"XBXX", "XBXX"},   {"BXX", "BXX"},         {"att", "ATT"},
        {"PRN", nullptr},   {"PRNTX", nullptr}, {"", nullptr},          {"NOSUCHFUNC", nullptr},
    };
    for (const auto& c : cases) {
        const symbol* s = rt::host::find(c.name);
        if (c.found == nullptr) EXPECT_EQ(s, nullptr) << c.name;
        else EXPECT_TRUE(s && std::string_view(s->name) == c.found) << c.name;
    }
    EXPECT_TRUE(same_symbol_name("SAVESCREEN", "savescreenx"));
    EXPECT_TRUE(same_symbol_name("ABCDEFGHIJKL", "abcdefghijXY"));
    EXPECT_FALSE(same_symbol_name("ABCDEFGHI", "ABCDEFGHIJ"));
    EXPECT_EQ(scrfx_lookup("prnt", 4), &PRNT);
    EXPECT_EQ(scrfx_lookup(nullptr, 3), nullptr);
}

}  // namespace
}  // namespace scrfx::test
