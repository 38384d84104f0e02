/*
 * Runs short scripts through the parser and evaluator, then compares the printed text, the error
 * with its line and column, and the screen page left behind. Tables of source, output and error go
 * through one helper that gives each case a rig of its own. Tests of budgets and cancelling mostly
 * call parse and run directly, because they need the step count and the interrupted flag as well.
 * Expected errors are matched as whole strings in most places, so a changed wording, column or
 * step cost shows up here as a failure.
 */
#include <algorithm>
#include <array>
#include <csignal>
#include <limits>

#include <gtest/gtest.h>

#include "script_rig.hpp"
#include "support/page_text.hpp"

namespace scrfx::test {
namespace {

// An empty error means that the script must run to its end. The output is a std::string so that it
// can hold a zero byte, as the CHR(0) case needs.
struct script_case {
    const char* src;
    std::string out;
    std::string error;
};

// A new rig for each case keeps variables, video mode and screen page from leaking into the next,
// so cases can be reordered freely. The checks are EXPECTs with the source attached, so one
// failing case does not hide the rest.
void expect_cases(std::initializer_list<script_case> cases) {
    for (const auto& c : cases) {
        script_rig r;
        const script_outcome o = r.run(c.src);
        EXPECT_EQ(o.out, c.out) << c.src;
        EXPECT_EQ(o.error, c.error) << c.src;
    }
}

// Strings are printed bare on their own but quoted inside an array. For the infinity, b starts at
// 1e60 and its sixth power would be 1e360, beyond the largest double of about 1.8e308. The two
// empty dates give 17 blanks: eight each and the space between items. The CHR(0) result is built
// with an explicit length of 3, since a plain literal would end at the zero byte.
TEST(Evaluator, PrintFormats) {
    expect_cases({
        {"? 3, -1, -0, 0 * -1, 65536, 0x1F", "3 -1 0 0 65536 31\n", ""},
        {"? 1.9, 1/3, 0.1 + 0.2, -2.5, 1/1024", "1.9 0.3333333333333333 0.30000000000000004 -2.5 0.0009765625\n", ""},
        {"? 1 / 10000000", "1e-07\n", ""},
        {"? 100000000000000000000 * 1", "100000000000000000000\n", ""},
        // Past the largest number, and a NaN of either sign bit made from it.
        {"b := 1000000000000000000000000000000 * 1000000000000000000000000000000\nb := b * b * b * b * b * b\n"
         "? b, -b, b - b, -(b - b)",
         "inf -inf nan nan\n", ""},
        {"? 'raw', \"\", NIL, .T., .F.", "raw  NIL .T. .F.\n", ""},
        {"? {}, {1, 'a', {NIL, {.T.}}, STOD('20240229')}", "{} {1, \"a\", {NIL, {.T.}}, 20240229}\n", ""},
        {"? STOD(''), STOD('   ')", std::string(17, ' ') + "\n", ""},  // the empty date shows as blanks
        {"?", "\n", ""},
        {"? CHR(0) + CHR(255)", std::string("\0\xFF\n", 3), ""},
        {"? 'x'\n? 'y'", "x\ny\n", ""},
    });
}

TEST(Evaluator, FormatValueShowsAValueAsPrintDoes) {
    EXPECT_EQ(script::format_value(rt::value::arr({str("a"), num(-0.0), rt::value::arr(), nil()})),
              "{\"a\", 0, {}, NIL}");
    EXPECT_EQ(script::format_value(str("a b")), "a b");
    // A reference is shown as the value it refers to, with no mark of its own.
    EXPECT_EQ(script::format_value(by_ref(num(2.5))), "2.5");
    EXPECT_EQ(script::format_value(rt::value(rt::date{19931222})), "19931222");
    EXPECT_EQ(script::format_value(num(std::numeric_limits<double>::quiet_NaN())), "nan");
    EXPECT_EQ(script::format_value(num(-std::numeric_limits<double>::quiet_NaN())), "nan");
}

// A run borrows the program's string literals: every value made from them, in variables,
// arrays, references and results, is gone when the run returns, and the program may go then.
// Under AddressSanitizer, any later use of its literals would fail here.
TEST(Evaluator, LiteralsLentToARunGoWithIt) {
    script_rig r;
    // Taken after the rig is built, so that strings the rig itself may hold count on both sides of
    // the final comparison.
    const std::size_t before = rt::live_string_bytes();
    std::string printed;
    {
        // The parse result lives in this inner block so that the program and its literals are
        // destroyed before the checks below. The printed text is copied into a string outside the
        // block for the same reason.
        const script::parse_result p = script::parse(
            "s := 'lent'\na := {s, 'x', {'y', s}}\nb := a\nLEN(@s)\nPRNT(0, 0, s, 7)\nPRNT(1, 0, 'direct', 7)\n"
            "t := SUBSTR('abcdef', 2, 3) + s\n? s, a, t, LEN(@b)",
            "t.prg");
        ASSERT_TRUE(p.ok());
        EXPECT_GT(rt::live_string_bytes(), before);
        // The callback receives the line without a newline, which is why the expected text below
        // ends at the 3.
        const script::run_result res = script::run(p.prog, r.host, [&](std::string_view line) { printed += line; });
        EXPECT_TRUE(res.ok());
    }
    // SUBSTR takes 3 characters from the second one, so t is 'bcd' followed by 'lent'. LEN(@b)
    // gives 3 because b still holds the whole array.
    EXPECT_EQ(printed, "lent {\"lent\", \"x\", {\"y\", \"lent\"}} bcdlent 3");
    EXPECT_EQ(rt::live_string_bytes(), before);
    // The host and the screen keep nothing of it: the next run reads only its own strings.
    EXPECT_EQ(r.run("PRNT(2, 0, 'again', 7)\n? 'after'").out, "after\n");
    // The rectangle is top, left, bottom, right, with both ends included: three rows of six cells,
    // short texts padded by the blank page. Rows 0 and 1 come from the first run and row 2 from
    // the second, as the page stays between runs on one rig.
    EXPECT_EQ(text_of(r.page(), {0, 0, 2, 5}), "lent  \ndirect\nagain ");
}

// Columns count from 1 and name the operator rather than an operand: in "? 1 + 'a'" the plus sign
// is at column 5. Both operand types are named in source order.
TEST(Evaluator, OperatorsAndTheirErrors) {
    expect_cases({
        {"? 1 + 2 * 3 - 4 / 2, (1 + 2) * 3, -(-2), - 2 * 3, 2 - -1", "5 9 2 -6 3\n", ""},
        {"? 'ab' + 'cd' + ''", "abcd\n", ""},
        {"? 1 + 'a'", "", "1:5: '+' needs two numbers or two strings, not a number and a string"},
        {"? 'a' - 'b'", "", "1:7: '-' needs two numbers, not a string and a string"},
        {"? {} * 2", "", "1:6: '*' needs two numbers, not an array and a number"},
        {"? NIL / 1", "", "1:7: '/' needs two numbers, not NIL and a number"},
        {"? 1 / 0", "", "1:5: division by zero"},
        {"? 1 / (2 - 2)", "", "1:5: division by zero"},
        {"? -'a'", "", "1:3: unary '-' needs a number, not a string"},
        {"? .T. + 1", "", "1:7: '+' needs two numbers or two strings, not a logical and a number"},
    });
}

// Names ignore case and count only up to their tenth character, so abcdefghij1 and ABCDEFGHIJ2 are
// one variable. VIDEOMODE returns the mode in force before the call, and with no argument or NIL
// it changes nothing: starting from 3, the calls with 5, nothing, NIL and 7 print 3 5 5 5.
TEST(Evaluator, VariablesOrderAndRuntimeErrors) {
    expect_cases({
        {"x := 1\nX := x + 1\n? x", "2\n", ""},
        {"abcdefghij1 := 'same'\n? ABCDEFGHIJ2", "same\n", ""},
        {"? 'before'\n? y", "before\n", "2:3: variable 'y' is used before it is assigned"},
        {"LEN(@nothing)", "", "1:5: variable 'nothing' is used before it is assigned"},
        // a slip of a name that has a value by then is pointed at; one assigned later is not
        {"total := 1\n? totl", "", "2:3: variable 'totl' is used before it is assigned, did you mean 'total'?"},
        {"? totl\ntotal := 1", "", "1:3: variable 'totl' is used before it is assigned"},
        // arguments left to right, then the call; a ? line only once every value is known
        {"? VIDEOMODE(5), VIDEOMODE(), VIDEOMODE(NIL), VIDEOMODE(7)", "3 5 5 5\n", ""},
        {"? 'lost', 1 / 0", "", "1:13: division by zero"},
        {"VIDEOMODE(9)\nx := 1 / 0\n? VIDEOMODE()", "", "2:8: division by zero"},
        {"a := {1}\nb := a\na := 2\n? b, a", "{1} 2\n", ""},
        // library functions through the symbol table, the result register with them
        {"? PRNT(0, 0, '', 7), prnt(0, 0, 'x', 7)", "3 3\n", ""},
        {"VIDEOMODE(7)\n? PRNT(0, 0, 'x', 7)", "7\n", ""},
    });
}

// CHR cuts fractions and wraps modulo 256, so -191 becomes 65, the letter A. A negative SUBSTR
// start counts from the end and stops at the first character, so -9 on 'hi' gives all of it, and a
// start of 0 acts as 1. TRIM cuts trailing blanks only. The é is held as the single byte 0x82,
// which UPPER leaves alone.
TEST(Builtins, StringsNumbersAndDates) {
    expect_cases({
        {"? CHR(65), CHR(65 + 256), LEN(CHR(-1)), CHR(-191), CHR(65.9)", "A A 1 A A\n", ""},
        {"? REPLICATE('ab', 3), REPLICATE('x', 0), REPLICATE('x', -2), REPLICATE('', 99999999)", "ababab   \n", ""},
        {"? '[' + SPACE(3) + ']', LEN(SPACE(0)), LEN(SPACE(2.9))", "[   ] 0 2\n", ""},
        {"? LEN('abc'), LEN(''), LEN({1, {2, 3}}), LEN({})", "3 0 2 0\n", ""},
        {"? STOD('20261222'), STOD('20000229'), STOD('19990101')", "20261222 20000229 19990101\n", ""},
        {"? UPPER('aBc1é'), LOWER('AbC')", "ABC1\x82 abc\n", ""},
        {"? LTRIM('  a  ') + '|', RTRIM('  a  ') + '|', ALLTRIM('  a  ') + '|', TRIM(' a ') + '|'",
         "a  |   a| a|  a|\n", ""},
        {"? SUBSTR('hello', 2), SUBSTR('hello', 2, 3), SUBSTR('hello', 0, 2), SUBSTR('hello', -3)", "ello ell he llo\n",
         ""},
        {"? SUBSTR('hello', 9) + '|', SUBSTR('hello', 2, 0) + '|', SUBSTR('hello', 4, 99), SUBSTR('hi', -9)",
         "| | lo hi\n", ""},
        // A negative count takes nothing, from either end.
        {"? SUBSTR('hello', 2, -1) + '|', SUBSTR('hello', -2, -5) + '|'", "| |\n", ""},
    });
}

// Without a width the result is 10 characters with no decimals. Halves round away from zero, as
// -2.5 to -3, and 2.675 gives 2.68 although the nearest double lies slightly below it. A result
// that rounds to zero loses its minus sign. A number that does not fit becomes stars: 1 with two
// decimals needs 4 characters, so width 3 gives three stars.
TEST(Builtins, Str) {
    expect_cases({
        {"? '[' + STR(42) + ']', '[' + STR(-42) + ']', '[' + STR(3.5) + ']', '[' + STR(-2.5) + ']'",
         "[        42] [       -42] [         4] [        -3]\n", ""},
        {"? STR(3.14159, 6, 2), STR(2.675, 5, 2), STR(-0.001, 5, 2), STR(99.995, 6, 2)", "  3.14  2.68  0.00 100.00\n",
         ""},
        {"? STR(12345, 4), STR(-1, 1), STR(1, 1), STR(0.5, 1), STR(1, 3, 2)", "**** * 1 1 ***\n", ""},
        {"? STR(1 / 3, 10, 4), STR(65536, 5), STR(100000000000000000000, 3)", "    0.3333 65536 ***\n", ""},
        {"? STR('1')", "", "1:7: STR needs a number as argument 1, not a string"},
        {"? STR(1, 0)", "", "1:10: STR: the length must be 1 to 255"},
        {"? STR(1, 5, -1)", "", "1:13: STR: the decimals must be 0 to 255"},
    });
}

// A wrong argument count is reported at the function name, a wrong value at the argument itself.
// Empty places count, so CHR(,) has two arguments. The size bound is inclusive: 16777216 bytes
// pass, while 'ab' repeated 8388609 times would be 16777218. The last two cases fix the order of
// evaluation: an unassigned s on the left is reported before the bad UPPER argument to its right.
TEST(Builtins, BadArgumentsAreRuntimeErrorsAtTheArgument) {
    expect_cases({
        {"? CHR()", "", "1:3: CHR takes 1 argument, not 0"},
        {"? CHR(1, 2)", "", "1:3: CHR takes 1 argument, not 2"},
        {"? CHR(,)", "", "1:3: CHR takes 1 argument, not 2"},
        {"? CHR('a')", "", "1:7: CHR needs a number as argument 1, not a string"},
        {"? SUBSTR('a')", "", "1:3: SUBSTR takes 2 to 3 arguments, not 1"},
        {"? REPLICATE('ab', 8388609)", "", "1:19: REPLICATE: the result would be longer than 16777216 bytes"},
        {"? LEN(REPLICATE('x', 16777216))", "16777216\n", ""},
        {"? SPACE(16777217)", "", "1:9: SPACE: the result would be longer than 16777216 bytes"},
        {"? LEN(3)", "", "1:7: LEN needs a string or an array, not a number"},
        {"? LEN()", "", "1:3: LEN takes 1 argument, not 0"},
        {"? STOD('2026122')", "", "1:8: STOD needs a date as \"YYYYMMDD\", not \"2026122\""},
        {"? STOD('20230229')", "", "1:8: STOD needs a date as \"YYYYMMDD\", not \"20230229\""},
        {"? STOD('19001301')", "", "1:8: STOD needs a date as \"YYYYMMDD\", not \"19001301\""},
        {"? STOD('12' + CHR(10) + CHR(201) + '45678')", "",
         "1:8: STOD needs a date as \"YYYYMMDD\", not \"12◙╔45678\""},
        {"? STOD(20261222)", "", "1:8: STOD needs a string as argument 1, not a number"},
        {"? VIDEOMODE(256)", "", "1:13: VIDEOMODE: the mode must be a whole number 0 to 255"},
        {"? VIDEOMODE(-1)", "", "1:13: VIDEOMODE: the mode must be a whole number 0 to 255"},
        {"? VIDEOMODE(3.5)", "", "1:13: VIDEOMODE: the mode must be a whole number 0 to 255"},
        {"? VIDEOMODE('3')", "", "1:13: VIDEOMODE needs a number as argument 1, not a string"},
        {"? 'kept'\nx := s + 'y' + UPPER(1)", "kept\n", "2:6: variable 's' is used before it is assigned"},
        {"s := 'a'\nx := s + 'y' + UPPER(1)", "", "2:22: UPPER needs a string as argument 1, not a number"},
    });
}

TEST(Builtins, AnyArgumentCountIsNamedAsItIs) {
    script_rig r;
    // 1,000,001 commas separate 1,000,002 empty places, and the message must give that count
    // unclipped.
    EXPECT_EQ(r.run("? CHR(" + std::string(1'000'001, ',') + ")").error, "1:3: CHR takes 1 argument, not 1000002");
}

TEST(Builtins, SaveAndRestoreScreen) {
    script_rig r2;
    // A saved screen is a character byte and an attribute byte per cell, row by row. The 2 by 2
    // rectangle therefore takes 8 bytes, with characters at odd positions and attributes at even
    // ones. Left-out edges default to the full screen: 80 * 25 * 2 is 4000 bytes, and bottom 0
    // alone gives one row of 160.
    const script_outcome o2 = r2.run(
        "PRNT(2, 3, 'abc', 0x1F)\n"
        "s := SAVESCREEN(2, 3, 3, 4)\n"
        "? LEN(s), SUBSTR(s, 1, 1) + SUBSTR(s, 3, 1) + SUBSTR(s, 5, 1), SUBSTR(s, 2, 1) + SUBSTR(s, 6, 1)\n"
        "RESTSCREEN(10, 70, 11, 71, s)\n"
        "? LEN(SAVESCREEN()), LEN(SAVESCREEN(24, 79, 24, 79)), LEN(SAVESCREEN(,,0,))\n");
    EXPECT_EQ(o2.error, "");
    EXPECT_EQ(o2.out, "8 ab  \x1F\x07\n4000 2 160\n");
    EXPECT_EQ(text_of(r2.page(), {10, 70, 11, 71}), "ab\n  ");
    EXPECT_EQ(attrs_of(r2.page(), {10, 70, 11, 71}), "1F 1F\n07 07");
    const pc::adapter blank;
    // Row 11 was restored too, but with blanks of attribute 07 like those already there, so only
    // the two cells of row 10 count as changed.
    EXPECT_EQ(changed_cells(blank.active_page(), r2.page()), "2,3 2,4 2,5 10,70 10,71");
}

TEST(Builtins, SaveScreenReadsTheSegmentOfTheCurrentMode) {
    script_rig r;
    // Mode 7 has a text page separate from the colour one, and the colour text survives the
    // switch. Mode 0x87 differs from 7 only in its top bit yet reads the colour page, so the
    // choice goes by the whole mode number.
    const script_outcome o = r.run(
        "PRNT(0, 0, 'colour', 7)\n"
        "VIDEOMODE(7)\n"
        "PRNT(0, 0, 'mono', 7)\n"
        "? SUBSTR(SAVESCREEN(0, 0, 0, 3), 1, 1)\n"
        "VIDEOMODE(0x87)\n"
        "? SUBSTR(SAVESCREEN(0, 0, 0, 3), 1, 1)\n");
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.out, "m\nc\n");
}

// Edges that cross are reported at the second of the pair, the bottom or the right. The 1e+20 case
// holds the range check to numbers far beyond any integer type. A trailing comma supplies a fifth
// argument that is NIL, so it fails on its type and not on the count.
TEST(Builtins, RectangleErrors) {
    expect_cases({
        {"SAVESCREEN(5, 0, 4, 0)", "", "1:18: SAVESCREEN: bottom 4 is above top 5"},
        {"SAVESCREEN(0, 9, 0, 8)", "", "1:21: SAVESCREEN: right 8 is left of left 9"},
        {"SAVESCREEN(25, 0, 25, 0)", "", "1:12: SAVESCREEN: top 25 is off the screen (0 to 24)"},
        {"SAVESCREEN(0, -1, 0, 0)", "", "1:15: SAVESCREEN: left -1 is off the screen (0 to 79)"},
        {"SAVESCREEN(0, 0, 0, 80)", "", "1:21: SAVESCREEN: right 80 is off the screen (0 to 79)"},
        {"SAVESCREEN(100000000000000000000)", "", "1:12: SAVESCREEN: top 1e+20 is off the screen (0 to 24)"},
        {"SAVESCREEN(0, 0 - 0.5)", "", ""},  // fractions are cut toward zero, to 0
        {"SAVESCREEN(0, 0, 0, 79.9)", "", ""},
        {"SAVESCREEN(0, 0, 0, 'a')", "", "1:21: SAVESCREEN needs a number as argument 4, not a string"},
        {"RESTSCREEN(0, 0, 0, 0, 'abc')", "",
         "1:24: RESTSCREEN: the saved screen holds 3 bytes, the rectangle needs 2"},
        {"RESTSCREEN(0, 0, 0, 0, 5)", "", "1:24: RESTSCREEN needs a string as argument 5, not a number"},
        {"RESTSCREEN(0, 0, 0, 0)", "", "1:1: RESTSCREEN takes 5 arguments, not 4"},
        {"RESTSCREEN(0, 0, 0, 0,)", "", "1:1: RESTSCREEN needs a string as argument 5, not NIL"},
    });
}

TEST(Limits, StepBudgetStopsAnyScriptCleanly) {
    script_rig r;
    // The budget runs out within the second line, before its text is printed, while the output of
    // the first line is kept.
    const script_outcome o = r.run("? 'a'\n? 'b'\nx := 1 + 2 + 3", script::limits{5});
    EXPECT_EQ(o.out, "a\n");
    EXPECT_EQ(o.error, "2:1: step limit of 5 exceeded");

    // Strings cost by their size, so copying big strings around cannot run for long either.
    std::string copies = "s := SPACE(16000000)\n";
    // A thousand lines of a few nodes each would not come near 20000 steps if only nodes were
    // counted, so reaching the limit depends on the charge for the 16 MB copied.
    for (int k = 0; k < 1000; ++k) copies += "t := s + ''\n";
    EXPECT_NE(r.run(copies, script::limits{20000}).error.find("step limit of 20000 exceeded"), std::string::npos);
}

// What a run leaves: the page, the steps counted and the error.
struct traced_run {
    std::array<std::uint8_t, SCRFX_PAGE_BYTES> page{};
    std::uint64_t steps = 0;
    std::string error;
    bool interrupted = false;
};

// Parses and runs a source on its own rig, without collecting printed lines. The page is copied
// out because the rig ends with this function. The error text carries its place, as in "1:1:
// interrupted", and is empty when the run succeeded.
traced_run run_traced(std::string_view src, script::limits lim = {}) {
    script_rig r;
    const script::parse_result p = script::parse(src, "t.prg");
    EXPECT_TRUE(p.ok()) << src;
    const script::run_result res = script::run(p.prog, r.host, nullptr, lim);
    traced_run t;
    std::copy(r.page().begin(), r.page().end(), t.page.begin());
    t.steps = res.steps;
    t.error = res.error ? where(*res.error) : "";
    t.interrupted = res.interrupted;
    return t;
}

// A call statement of literals is run from its constants, the same call inside an assignment
// from nodes: both must pass the same values and count the same steps.
TEST(Evaluator, ConstantCallsPassWhatTheirNodesWould) {
    // Each entry has to change at least one cell of a blank page, or the last check in the loop
    // fails. That is why the call printing an empty string is followed by one that draws.
    const char* const calls[] = {
        "PRNT(3, 4, 'abc', 0x1F)",
        "PRNT(1.9, 2.5, 'x', 7.9)",
        "PRNT(65537, 4294967295, 'wraps', 7)",
        "PRNT(4294967296, 3, 'past 32 bits', 7)",
        "PRNT(NIL, .T., 'zero', .F.)",
        "PRNT(3,, 'left out',)",
        "PRNT(0, 0, '', 7)\nPRNT(1, 0, 'after nothing', 7)",
        "PRNT(2, 2, 'é╔\"', 0x4E)",
        "PRNT(24, 79, 'at the end', 0x70)",
        "ATT(1, 1, 3, 10, 0x2F, '░')",
        "BXX(2, 2, 8, 30, 1, 0x1E, 1)",
        "RESTSCREEN(0, 0, 0, 1, 'AbCd')",
        "VIDEOMODE(7)\nPRNT(0, 0, 'mono', 7)",
    };
    for (const char* c : calls) {
        const traced_run constants = run_traced(c);
        std::string assigned = c;
        assigned.insert(0, "x := ");
        // Puts the assignment in front of each further line too, so no statement of a multi-line
        // entry remains a plain call. The search resumes just past the newline it found, which
        // keeps it from finding the same one again.
        for (std::size_t at = assigned.find('\n'); at != std::string::npos; at = assigned.find('\n', at + 1))
            assigned.insert(at + 1, "x := ");
        const traced_run nodes = run_traced(assigned);
        EXPECT_EQ(constants.error, "") << c;
        EXPECT_EQ(nodes.error, "") << c;
        EXPECT_EQ(constants.steps, nodes.steps) << c;
        EXPECT_EQ(changed_cells(nodes.page, constants.page), "") << c;
        // Guards against a hollow match: two runs that both drew nothing would also compare equal.
        EXPECT_NE(changed_cells(pc::adapter().active_page(), constants.page), "") << c;
    }
}

// A constant call counts its steps at once, but a budget it would exceed stops it at the step
// that exceeds it, as each of its parts were counted in turn: statement, call, each argument
// given. Stopped before its call, it draws nothing.
TEST(Limits, StepBudgetStopsAConstantCallAtItsStep) {
    const char* src = "PRNT(1,, 'x', 7)\nPRNT(2, 3, 'y', 7)";
    // The place where a budget of 1, 2, 3 and so on stops the run, which is the place of the step
    // after it. The first call takes 5 steps: statement, call and three arguments, the left-out
    // column costing nothing. The second takes 6. Statement and call share a place, hence 2:1
    // twice; 1:1 appears once because step 1 always fits.
    const char* const stops[] = {"1:1", "1:6", "1:10", "1:15", "2:1", "2:1", "2:6", "2:9", "2:12", "2:17"};
    const pc::adapter blank;
    for (std::uint64_t budget = 1; budget <= 10; ++budget) {
        const traced_run t = run_traced(src, script::limits{budget});
        EXPECT_EQ(t.error, std::string(stops[budget - 1]) + ": step limit of " + std::to_string(budget) + " exceeded");
        // The step that goes over the budget is itself counted.
        EXPECT_EQ(t.steps, budget + 1);
        // From a budget of 5 the first call is fully paid for and draws its x at column 0, the
        // value a left-out column passes. The second call never completes within this loop.
        EXPECT_EQ(changed_cells(blank.active_page(), t.page), budget >= 5 ? "1,0" : "") << budget;
    }
    // 5 and 6 steps make 11, so a budget that is met exactly does not stop the run.
    const traced_run all = run_traced(src, script::limits{11});
    EXPECT_EQ(all.error, "");
    EXPECT_EQ(all.steps, 11u);
    EXPECT_EQ(changed_cells(blank.active_page(), all.page), "1,0 2,3");
}

TEST(Limits, CancelFlagInterrupts) {
    // The flag has the type that a signal handler may write. The limits keep only its address, so
    // it has to outlive the run.
    volatile std::sig_atomic_t flag = 1;
    script_rig r;
    script::limits lim;
    lim.cancel = &flag;
    const script::parse_result p = script::parse("? 1", "t.prg");
    const script::run_result res = script::run(p.prog, r.host, nullptr, lim);
    EXPECT_TRUE(res.interrupted);
    // An ASSERT, because the next line dereferences the error.
    ASSERT_TRUE(res.error);
    EXPECT_EQ(res.error->message, "interrupted");
}

TEST(Limits, CancelFlagStopsAConstantCallBeforeItsCall) {
    volatile std::sig_atomic_t flag = 1;
    script::limits lim;
    lim.cancel = &flag;
    const traced_run t = run_traced("PRNT(0, 0, 'x', 7)", lim);
    EXPECT_TRUE(t.interrupted);
    EXPECT_EQ(t.error, "1:1: interrupted");
    // The flag is seen at the very first step, before the arguments are counted.
    EXPECT_EQ(t.steps, 1u);
    EXPECT_EQ(changed_cells(pc::adapter().active_page(), t.page), "");
}

TEST(Limits, ArraysBuiltThroughVariablesStayShallowAndPrintBounded) {
    script_rig r;
    std::string deep = "a := {}\n";
    for (int k = 0; k < 1000; ++k) deep += "a := {a}\n";
    EXPECT_EQ(r.run(deep).error, std::to_string(script::max_nesting + 1) + ":6: arrays nested more than " +
                                     std::to_string(script::max_nesting) + " levels deep");

    // Each level holds the one below twice: printing it whole would never end.
    std::string doubling = "a := {1}\n";
    for (int k = 0; k < 60; ++k) doubling += "a := {a, a}\n";
    doubling += "? LEN(a)\n? a\n";
    const script_outcome o = r.run(doubling);
    EXPECT_EQ(o.out, "2\n");
    EXPECT_EQ(o.error, "63:1: the line to print is longer than 16777216 bytes");
    // With a smaller budget the same print ends on the step limit instead, so formatting a value
    // is charged while it goes on and not afterwards.
    EXPECT_EQ(r.run(doubling, script::limits{100000}).error, "63:1: step limit of 100000 exceeded");
}

TEST(Limits, StringsHeldAtOnceAreBounded) {
    // Each line keeps another 16 MB: without a bound, a few thousand such lines exhaust memory.
    std::string src = "s := SPACE(16000000)\n";
    for (int k = 1; k <= 10; ++k) src.append("t").append(std::to_string(k)).append(" := s + ''\n");
    script_rig r;
    EXPECT_EQ(r.run(src).error, "9:9: the script holds more than 134217728 bytes of strings");
    // Reassigning frees the old value, so the same lines on one variable run to the end; an
    // array no longer held frees what it holds.
    std::string reuse = "s := SPACE(16000000)\n";
    // Only a handful of these strings are alive at a time, even while a new value is built beside
    // the old one, so the total stays well under the bound.
    for (int k = 1; k <= 10; ++k) reuse += "t := s + ''\na := {SPACE(16000000)}\n";
    EXPECT_EQ(r.run(reuse).error, "");
}

TEST(Limits, ConcatenationIsBounded) {
    // s is exactly at the largest size allowed, so a single further byte has to fail.
    script_rig r;
    EXPECT_EQ(r.run("s := SPACE(16777216)\nt := s + 'x'").error,
              "2:8: '+' would build a string longer than 16777216 bytes");
}

}  // namespace
}  // namespace scrfx::test

namespace scrfx::test {
namespace {

// Counts finished screen calls; pauses are ignored.
struct call_end_counter : pc::observer {
    int ends = 0;
    void on_pause(const pc::adapter&, std::uint32_t) override {}
    void on_call_end(const pc::adapter&) override { ++ends; }
};

TEST(Builtins, ScreenChangesReachObserversLikeLibraryCalls) {
    script_rig r;
    call_end_counter seen;
    r.screen.add_observer(&seen);
    const script_outcome o = r.run(
        "s := SAVESCREEN(0, 0, 0, 0)\n"  // reads only
        "RESTSCREEN(0, 0, 0, 0, s)\n"
        "VIDEOMODE()\n"  // reads only
        "VIDEOMODE(7)\n"
        "PRNT(0, 0, 'x', 7)\n");
    EXPECT_EQ(o.error, "");
    // The three are RESTSCREEN, VIDEOMODE(7) and PRNT. Restoring counts even though it puts back
    // the same cell, while the two reading calls report nothing.
    EXPECT_EQ(seen.ends, 3);
    // The observer was registered by address and is destroyed before the rig, being declared after
    // it, so it is taken off the screen first.
    r.screen.remove_observer(&seen);
}

}  // namespace
}  // namespace scrfx::test
