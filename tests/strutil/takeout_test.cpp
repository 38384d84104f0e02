#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "support/page_text.hpp"

namespace scrfx::test {
namespace {

using namespace std::string_view_literals;

// The field as the script receives it: always a character value, never NIL.
std::string takeout(rig& r, std::vector<rt::value> args) {
    const rt::value v = r.call("TAKEOUT", std::move(args));
    const rt::string_value* s = v.as_string();
    EXPECT_NE(s, nullptr) << "TAKEOUT must return a string";
    return s ? std::string(s->view()) : std::string("<not a string>");
}

std::string shown(std::string_view s) {
    std::string out;
    for (char c : s) out += c == '\0' ? std::string("<NUL>") : std::string(1, c);
    return out;
}

TEST(Takeout, FieldTable) {
    constexpr int no_field = 1 << 20;  // marks "no third parameter"
    const struct {
        std::string_view text, delim;
        int field;
        std::string_view want;
        // clang-format off
    } cases[] = {
        {"ab,cd,ef", ",", 1, "ab"},     {"ab,cd,ef", ",", 2, "cd"},   {"ab,cd,ef", ",", 3, "ef"},
        {"ab,cd,ef", ",", 4, ""},       {"ab,cd,ef", ",", 0, ""},     {"ab,cd,ef", ",", -1, ""},
        {"ab,cd,ef", ",", no_field, ""},
        {"abc", ",", 1, "abc"},         {"abc", ",", 2, ""},
        {"", ",", 1, ""},               {"", ",", 2, ""},
        {"a,,b", ",", 1, "a"},          {"a,,b", ",", 2, ""},         {"a,,b", ",", 3, "b"},
        {",b", ",", 1, ""},             {",b", ",", 2, "b"},
        {"a,b,", ",", 2, "b"},          {"a,b,", ",", 3, ""},         {"a,b,", ",", 4, ""},
        {"x;y;z", ";,", 2, "y"},        {"x;y;z", "", 1, "x;y;z"},    {"x;y;z", "", 2, ""},
        {"a,bb,ccc", ",", 3, "ccc"},
        // Bytes compare exactly: no case folding, high bytes are ordinary delimiters.
        {"aXbxc", "x", 2, "c"},         {"a\xB3" "b\xB3" "c", "\xB3", 2, "b"},
        // Field numbers are read as signed 16-bit: 65537 is field 1, 32768 wraps to a huge skip.
        {"ab,cd", ",", 65537, "ab"},    {"ab,cd", ",", 32768, ""},
        // NUL bytes are data: the text ends at its length, and delimiters after a NUL are seen.
        {"ab\0cd,ef"sv, ",", 1, "ab\0cd"sv}, {"ab\0cd,ef"sv, ",", 2, "ef"},
        {"ab\0cd,ef"sv, ",", 3, ""},
        {"\0\0,\0"sv, ",", 2, "\0"sv},
        // A NUL delimiter never matches: field 1 is the whole text, NULs included.
        {"ab\0cd,ef"sv, "", 1, "ab\0cd,ef"sv}, {"ab\0cd,ef"sv, "\0,"sv, 1, "ab\0cd,ef"sv},
        {"ab\0cd,ef"sv, "\0"sv, 2, ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        rig r;
        std::vector<rt::value> args{str(c.text), str(c.delim)};
        if (c.field != no_field) args.push_back(num(c.field));
        EXPECT_EQ(takeout(r, std::move(args)), c.want)
            << "text " << shown(c.text) << " delimiter " << shown(c.delim) << " field " << c.field;
        EXPECT_EQ(r.screen.mode_queries(), 0u) << "TAKEOUT draws nothing and does not ask the mode";
    }
}

TEST(Takeout, FieldsOfAnyLengthComeBackWhole) {
    for (std::size_t n : {999u, 1000u, 5000u, 70000u}) {
        rig r;
        const std::string field(n, 'f');
        EXPECT_EQ(takeout(r, {str("a," + field + ",b"), str(","), num(2)}), field) << n;
        EXPECT_EQ(takeout(r, {str(field), str(","), num(1)}), field) << n;
        EXPECT_EQ(takeout(r, {str(field + ",b"), str(""), num(1)}), field + ",b") << n;
    }
}

// The skip count is the field number minus one as an unsigned 16-bit number, so field 0 is the
// one after 65535 delimiters and -1 the one after 65534.
TEST(Takeout, SkipCountWrapsAsUnsigned16Bit) {
    std::string text;
    for (int k = 1; k <= 65537; ++k) text += std::to_string(k) + ",";
    const struct {
        int field;
        const char* want;
    } cases[] = {{1, "1"},      {32767, "32767"}, {32768, "32768"}, {-32768, "32768"},
                 {-1, "65535"}, {0, "65536"},     {65536, "65536"}, {65537, "1"}};
    rig r;
    for (const auto& c : cases) EXPECT_EQ(takeout(r, {str(text), str(","), num(c.field)}), c.want) << c.field;
}

TEST(Takeout, TextOrDelimiterThatIsNotCharacterGivesTheEmptyString) {
    const struct {
        const char* what;
        std::vector<rt::value> args;
        std::string_view want;
    } cases[] = {
        {"no parameters", {}, ""},
        {"text only", {str("ab,cd")}, ""},
        {"numeric text", {num(12), str(","), num(1)}, ""},
        {"NIL text", {nil(), str(","), num(1)}, ""},
        {"array text", {rt::value::arr({str("ab,cd")}), str(","), num(1)}, ""},
        {"numeric delimiter", {str("ab,cd"), num(44), num(1)}, ""},
        {"logical delimiter", {str("ab,cd"), rt::value(true), num(1)}, ""},
        {"skipped delimiter", {str("ab,cd"), nil(), num(1)}, ""},
        {"text by reference", {by_ref(str("ab,cd")), str(","), num(2)}, "cd"},
        {"delimiter by reference", {str("ab;cd"), by_ref(str(";")), num(2)}, "cd"},
        {"field number by reference", {str("ab,cd"), str(","), by_ref(num(2))}, "cd"},
        {"non-numeric field number reads as 0", {str("ab,cd"), str(","), str("2")}, ""},
        {"extra parameters ignored", {str("ab,cd"), str(","), num(1), num(2)}, "ab"},
    };
    for (const auto& c : cases) {
        rig r;
        EXPECT_EQ(takeout(r, c.args), c.want) << c.what;
    }
}

}  // namespace
}  // namespace scrfx::test
