/*
 * Calls BIGELEM through a fresh rig and checks that it gives the length of the longest string
 * directly inside its first argument. Anything else, whether a missing argument, a non-array or an
 * array without strings, must still give the number 0, not NIL.
 */
#include <string>

#include <gtest/gtest.h>

#include "support/page_text.hpp"

namespace scrfx::test {
namespace {

rt::value arr(rt::array elems) { return rt::value::arr(std::move(elems)); }

TEST(Bigelem, LongestCharacterElement) {
    // The six-character string sits one level down, so a search that descended would give 6; only
    // "ab" counts, giving 2.
    const rt::value nested = arr({arr({str("sixsix")}), str("ab")});
    const struct {
        const char* what;
        std::vector<rt::value> args;
        double want;
    } cases[] = {
        {"no parameter", {}, 0},
        {"a string instead of an array", {str("0123456789")}, 0},
        {"a string by reference", {by_ref(str("0123456789"))}, 0},
        {"a number", {num(12345678)}, 0},
        {"NIL", {nil()}, 0},
        {"empty array", {arr({})}, 0},
        {"blanks count, numbers do not", {arr({str("ab"), str("abcd "), num(12345678)})}, 5},
        {"leading blanks count", {arr({str("   a"), str("ab")})}, 4},
        {"two empty strings", {arr({str(""), str("")})}, 0},
        {"nested array not searched", {nested}, 2},
        {"same array by reference", {by_ref(nested)}, 2},
        {"numbers, dates, logicals, NIL", {arr({num(1), rt::value(rt::date{20261222}), rt::value(true), nil()})}, 0},
        {"longest found anywhere", {arr({str("a"), num(7), str("abc"), str("ab")})}, 3},
        {"further parameters ignored", {arr({str("abc")}), arr({str("abcdefgh")})}, 3},
        {"an element of 32768", {arr({str(std::string(32768, 'x')), str("abcde")})}, 32768},
        {"an element of 40000", {arr({str("ab"), str(std::string(40000, 'x'))})}, 40000},
    };
    // A rig per case keeps the mode-query count to that case's own call. A result that is not a
    // number ends the whole test, since the next line dereferences it.
    for (const auto& c : cases) {
        rig r;
        const rt::value v = r.call("BIGELEM", c.args);
        ASSERT_NE(v.as_number(), nullptr) << c.what;
        EXPECT_EQ(*v.as_number(), c.want) << c.what;
        EXPECT_EQ(r.screen.mode_queries(), 0u) << c.what;
    }
}

TEST(Bigelem, ArraysPast32767ElementsAreMeasuredInFull) {
    rt::array elems(40000, str("x"));
    elems[32767] = str("abcdef");  // element 32768
    // The lengths tell where a scan stopped: 1 means before element 32768, 6 before the last, 8
    // that all 40000 were measured.
    elems.back() = str("abcdefgh");
    rig r;
    const rt::value v = r.call("BIGELEM", {arr(std::move(elems))});
    ASSERT_NE(v.as_number(), nullptr);
    EXPECT_EQ(*v.as_number(), 8);
}

}  // namespace
}  // namespace scrfx::test
