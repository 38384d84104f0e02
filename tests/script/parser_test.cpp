#include <gtest/gtest.h>

#include "script/lexer.hpp"
#include "script/script.hpp"
#include "script_rig.hpp"

namespace scrfx::script {
namespace {

std::string errors_of(std::string_view src) {
    const parse_result r = parse(src, "t.prg");
    std::string out;
    for (const diagnostic& d : r.errors) {
        if (!out.empty()) out += '\n';
        out += test::where(d);
    }
    return out;
}

TEST(Parser, SyntaxErrorsWithTheirPositions) {
    const struct {
        const char* src;
        const char* errors;
    } cases[] = {
        {"x := 1\n? x, 'a', {1, {2}}, -x, (1 + 2) * 3\nPRNT(1, 2, 'x', 7)\n?\n", ""},
        {"x := (1 + 2", "1:12: expected ')', found end of line"},
        {"? 1,", "1:5: expected an expression, found end of line"},
        {"? 1 2", "1:5: expected the end of the line, found a number"},
        {"x = 1", "1:3: '=' does not assign; write ':='"},
        {"x", "1:2: expected ':=' or '(' after 'x', found end of line"},
        {"NIL := 1", "1:1: NIL cannot be assigned"},
        {"1 + 2", "1:1: expected a statement (a call, an assignment or '?'), found a number"},
        {"PRNT(1) + 1", "1:9: unexpected '+' after the call; a call statement ends with its ')'"},
        {"PRNT(1 2)", "1:8: expected ',' or ')' in the arguments of PRNT, found a number"},
        {"x := {1, 2", "1:11: expected ',' or '}' in the array, found end of line"},
        {"x := {1,, 2}", "1:9: expected an expression, found ','"},
        {"x := @y", "1:6: '@' passes a variable by reference and may stand only as a call argument"},
        {"LEN({@y})", "1:6: '@' passes a variable by reference and may stand only as a call argument"},
        {"LEN(@1)", "1:6: expected a variable name after '@', found a number"},
        {"LEN(@LEN(x))", "1:6: expected a variable name after '@', found 'LEN'"},
        {"x := a := 1", "1:8: expected the end of the line, found ':='"},
        {"? +1", "1:3: expected an expression, found '+'"},
        {"DRAW(1)\nx := 1\nfoo()", "1:1: unknown function DRAW\n3:1: unknown function foo"},
        // every bad line is reported, each once, in order
        {"x := \n? \"a\ny := 2 +\n? é",
         "1:6: expected an expression, found end of line\n"
         "2:3: unterminated string: the closing \" is missing on this line\n"
         "3:9: expected an expression, found end of line\n"
         "4:3: unexpected character 'é' (U+00E9)"},
    };
    for (const auto& c : cases) EXPECT_EQ(errors_of(c.src), c.errors) << c.src;
}

// The first statement's call as "constant sas" or "nodes sas": how it is kept, then one letter
// per argument, s for one left out and a for one given.
std::string call_shape(const program& p) {
    const statement& s = p.statements.at(0);
    std::string got;
    if (s.kind == statement_kind::constant_call) {
        for (const constant& c : p.arguments(s)) got += c.kind() == constant_kind::skipped ? 's' : 'a';
        return "constant " + got;
    }
    const node& call = p.nodes[p.kids[s.first]];
    if (s.kind != statement_kind::call || call.kind != node_kind::call) return "not a call";
    for (std::uint32_t k = 0; k < call.count; ++k) got += p.child(call, k).kind == node_kind::skipped ? 's' : 'a';
    return "nodes " + got;
}

TEST(Parser, SkippedArgumentsPassNilAndCount) {
    const struct {
        const char* src;
        const char* shape;
    } cases[] = {
        {"PRNT()", "constant "},        {"PRNT(1)", "constant a"},        {"PRNT(1,,3)", "constant asa"},
        {"PRNT(1,)", "constant as"},    {"PRNT(,1)", "constant sa"},      {"PRNT(,)", "constant ss"},
        {"PRNT(,,,)", "constant ssss"}, {"PRNT(@x, , 'a')", "nodes asa"}, {"PRNT(1, , x)", "nodes asa"},
    };
    for (const auto& c : cases) {
        const parse_result r = parse(c.src, "t.prg");
        ASSERT_TRUE(r.ok()) << c.src;
        EXPECT_EQ(call_shape(r.prog), c.shape) << c.src;
    }
}

// A call statement is kept as constants only while every argument is a literal alone or left
// out, on the statement's own line, since a constant keeps only its column.
TEST(Parser, CallStatementsOfLiteralsAreConstantCalls) {
    const struct {
        const char* src;
        const char* shape;
    } cases[] = {
        {"PRNT(1, 2.5, 4294967295, 4294967296, 0x1F)", "constant aaaaa"},
        {"PRNT('a', \"\", .T., .f., NIL, nil)", "constant aaaaaa"},
        {"  prnt ( 1 , 'x' ) // a comment", "constant aa"},
        {"PRNT(1, -1)", "nodes aa"},
        {"PRNT(1, 2 + 3)", "nodes aa"},
        {"PRNT(1, (2))", "nodes aa"},
        {"PRNT(1, {2})", "nodes aa"},
        {"PRNT(1, LEN('ab'), 'c')", "nodes aaa"},
        {"PRNT(1, x, 'c')", "nodes aaa"},
        {"PRNT(1, ;\n 2)", "nodes aa"},
        {"PRNT( ;\n 1, 2)", "nodes aa"},
        {"x := PRNT(1, 2)", "not a call"},
    };
    for (const auto& c : cases) {
        const parse_result r = parse(c.src, "t.prg");
        ASSERT_TRUE(r.ok()) << c.src;
        EXPECT_EQ(call_shape(r.prog), c.shape) << c.src;
    }
    // Once an argument is not a constant, those before it become nodes as they were written.
    const parse_result r = parse("PRNT(3, 'ab', , .T., NIL, 2.5, y)", "t.prg");
    ASSERT_TRUE(r.ok());
    const program& p = r.prog;
    EXPECT_TRUE(p.constants.empty());
    const node& call = p.nodes[p.kids[p.statements[0].first]];
    ASSERT_EQ(call.count, 7u);
    const node_kind kinds[] = {node_kind::number, node_kind::string, node_kind::skipped, node_kind::logical,
                               node_kind::nil,    node_kind::number, node_kind::variable};
    const int columns[] = {6, 9, 0, 17, 22, 27, 32};
    for (std::uint32_t k = 0; k < 7; ++k) {
        EXPECT_EQ(p.child(call, k).kind, kinds[k]) << k;
        EXPECT_EQ(p.child(call, k).pos.column, columns[k]) << k;
        if (kinds[k] != node_kind::skipped) {
            EXPECT_EQ(p.child(call, k).pos.line, 1) << k;
        }
    }
    EXPECT_EQ(p.child(call, 0).number(), 3);
    EXPECT_EQ(p.strings.view(p.child(call, 1).index), "ab");
    EXPECT_EQ(p.child(call, 3).index, 1u);
    EXPECT_EQ(p.child(call, 5).number(), 2.5);
}

TEST(Parser, EachNameAsWrittenIsResolvedOnceAndEveryUnknownUseReported) {
    std::string src;
    for (int k = 0; k < 50; ++k) src += "PRNT(1, 2, 'x', 7)\nATT(1, 2, 3, 4, 5)\n";
    const parse_result r = parse(src + "Nope(1)\nNope(2)\nprnt(1)", "t.prg");
    ASSERT_EQ(r.prog.callees.size(), 4u);
    ASSERT_EQ(r.prog.statements.size(), 103u);
    EXPECT_EQ(errors_of("Nope(1)\nx := Nope(Nope(2))"),
              "1:1: unknown function Nope\n2:6: unknown function Nope\n2:11: unknown function Nope");
}

TEST(Parser, NamesAreCaseInsensitiveOnTenCharacters) {
    const parse_result r = parse(
        "prnt(1)\nPrNt(1)\nSaveScreenXYZ()\nsubstr('a', 1)\n"
        "abcdefghij1 := 1\nABCDEFGHIJ2 := 2\nother := 3",
        "t.prg");
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.prog.callees.size(), 4u);
    EXPECT_NE(r.prog.callees[0].library, nullptr);
    EXPECT_EQ(r.prog.callees[0].library, r.prog.callees[1].library);
    ASSERT_NE(r.prog.callees[2].builtin, nullptr);
    EXPECT_STREQ(r.prog.callees[2].builtin->name, "SAVESCREEN");
    EXPECT_STREQ(r.prog.callees[3].builtin->name, "SUBSTR");
    // The first two variable names agree in their first ten characters: one slot.
    EXPECT_EQ(r.prog.variables.size(), 2u);
    // Every letter, the first and the last of the alphabet too.
    const parse_result ends = parse("az := 1\nAZ := 2\nzA := 3\nZa := 4", "t.prg");
    ASSERT_TRUE(ends.ok());
    EXPECT_EQ(ends.prog.variables.size(), 2u);
    // Past ten characters a name is not shortened to a known one.
    EXPECT_EQ(errors_of("SUBSTRING('a', 1)\nPRNTX(1)"),
              "1:1: unknown function SUBSTRING\n2:1: unknown function PRNTX, did you mean PRNT?");
}

// A newcomer's slips: the name meant, when one is near and only one; and for the xBase a script
// cannot have, one message saying what it has and where loops and conditions go.
TEST(Parser, NewcomersAreToldWhatWasMeant) {
    const std::string missing =
        " is not in the script language, which has calls, ':=', '?' and expressions; loops "
        "and conditions belong to the host program (Harbour)";
    const struct {
        const char* src;
        std::string errors;
    } cases[] = {
        {"PRTN(1, 1, 'x', 7)", "1:1: unknown function PRTN, did you mean PRNT?"},
        {"x := savescren(0, 0, 1, 1)", "1:6: unknown function savescren, did you mean SAVESCREEN?"},
        {"TAKEOT('a;b', ';', 2)", "1:1: unknown function TAKEOT, did you mean TAKEOUT?"},
        {"imbx(0, 0, 1, 1, s, 0)", "1:1: unknown function imbx, did you mean IMBOX?"},
        // two names equally near (BXX, XBXX; LTRIM, ALLTRIM), or none near enough: no guess
        {"BXXX(1)", "1:1: unknown function BXXX"},
        {"ALTRIM(' a')", "1:1: unknown function ALTRIM"},
        {"DRAWBOX(1)", "1:1: unknown function DRAWBOX"},
        {"FOR i := 1 TO 10", "1:1: 'FOR'" + missing},
        {"if x", "1:1: 'if'" + missing},
        {"DO WHILE .T.", "1:1: 'DO'" + missing},
        {"ENDIF", "1:1: 'ENDIF'" + missing},
        {"x := IIF(a, 1, 2)", "1:6: 'IIF'" + missing},
        {"IF(a, 1, 2)", "1:1: 'IF'" + missing},
        {"? a == b", "1:5: '=='" + missing},
        {"? a != b", "1:5: '!='" + missing},
        {"? a <= b", "1:5: '<='" + missing},
        {"? a[1]", "1:4: '['" + missing},
        {"? a .and. b", "1:5: '.AND.'" + missing},
        {"b := {|x| x}", "1:7: '|'" + missing},
        // words of the kind are fine as variables
        {"end := 1\n? end", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(errors_of(c.src), c.errors) << c.src;
}

TEST(Parser, NestingIsBoundedWithAClearError) {
    const auto nested = [](int depth, const char* open, const char* close) {
        std::string s = "x := ";
        for (int k = 0; k < depth; ++k) s += open;
        s += "1";
        for (int k = 0; k < depth; ++k) s += close;
        return s;
    };
    const std::string too_deep = "expression nested more than " + std::to_string(max_nesting) + " levels deep";
    EXPECT_EQ(errors_of(nested(max_nesting, "(", ")")), "");
    EXPECT_EQ(errors_of(nested(max_nesting + 1, "(", ")")), "1:" + std::to_string(6 + max_nesting) + ": " + too_deep);
    EXPECT_EQ(errors_of(nested(max_nesting, "{", "}")), "");
    EXPECT_NE(errors_of(nested(max_nesting + 1, "{", "}")).find(too_deep), std::string::npos);
    EXPECT_NE(errors_of(nested(100000, "LEN(", ")")).find(too_deep), std::string::npos);
    EXPECT_NE(errors_of(nested(100000, "-", "")).find(too_deep), std::string::npos);
    // A long line of operators is a flat list, not a deep tree.
    std::string sum = "? 0";
    for (int k = 0; k < 100000; ++k) sum += " + 1";
    test::script_rig r;
    EXPECT_EQ(r.run(sum).out, "100000\n");
}

TEST(Parser, ErrorCountIsCapped) {
    std::string src;
    for (int k = 0; k < 100; ++k) src += "x :=\n";
    EXPECT_EQ(parse(src, "t.prg").errors.size(), max_errors);
}

TEST(Parser, AFloodOfErrorsIsNotReadToTheEnd) {
    // A binary file or a wrong encoding makes an error of every line: once the report is full,
    // neither the lexer nor the parser keeps the rest.
    std::string src;
    for (int k = 0; k < 1000; ++k) src += "x :=\n? `\n";
    src += "x := 1\n";
    EXPECT_EQ(lex(src, "t.prg", source_encoding::utf8).errors.size(), max_errors);
    const parse_result r = parse(src, "t.prg");
    EXPECT_EQ(r.errors.size(), max_errors);
    EXPECT_EQ(test::where(r.errors.back()), "20:3: unexpected character '`'");
    EXPECT_TRUE(r.prog.statements.empty());
}

TEST(Parser, DiagnosticFormat) {
    const parse_result r = parse("\n  ? (", "dir/demo.prg");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].str(), "dir/demo.prg:2:6: error: expected an expression, found end of line");
}

}  // namespace
}  // namespace scrfx::script
