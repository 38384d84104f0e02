#include <gtest/gtest.h>

#include "script/lexer.hpp"

namespace scrfx::script {
namespace {

std::string kinds(std::string_view src) {
    const lex_result r = lex(src, "t.prg", source_encoding::utf8);
    std::string out;
    for (const token& t : r.tokens) {
        if (t.kind == token_kind::end_of_file) break;
        if (!out.empty()) out += ' ';
        out += t.kind == token_kind::end_of_line ? "EOL" : describe(t);
        out += '@' + std::to_string(t.pos.line) + ':' + std::to_string(t.pos.column);
    }
    return out;
}

TEST(Lexer, TokensAndTheirPositionsInCharacters) {
    const struct {
        const char* src;
        const char* tokens;
    } cases[] = {
        {"x := 1", "'x'@1:1 ':='@1:3 a number@1:6 EOL@1:7"},
        {"? \"╔═╗\", y", "'?'@1:1 a string@1:3 ','@1:8 'y'@1:10 EOL@1:11"},  // columns count characters
        {"?  \"ab╔cd\"  ,\t y", "'?'@1:1 a string@1:4 ','@1:13 'y'@1:16 EOL@1:17"},
        {"\xEF\xBB\xBFPRNT()", "'PRNT'@1:1 '('@1:5 ')'@1:6 EOL@1:7"},  // the byte-order mark is skipped
        {"a\r\nb", "'a'@1:1 EOL@1:2 'b'@2:1 EOL@2:2"},
        {"a\rb\r\rc", "'a'@1:1 EOL@1:2 'b'@2:1 EOL@2:2 EOL@3:1 'c'@4:1 EOL@4:2"},  // a lone CR ends a line too
        {"* note\r? 1", "EOL@1:7 '?'@2:1 a number@2:3 EOL@2:4"},
        {"a\x1A", "'a'@1:1 EOL@1:2"},  // a DOS editor's end-of-file byte
        {"a\r\n\x1A", "'a'@1:1 EOL@1:2"},
        {"* whole-line comment\n  // also\n&& and this", "EOL@1:21 EOL@2:10"},
        {"f(1) // trailing\ng() && trailing",
         "'f'@1:1 '('@1:2 a number@1:3 ')'@1:4 EOL@1:17 'g'@2:1 '('@2:2 ')'@2:3 EOL@2:16"},
        {"x := 2 * 3", "'x'@1:1 ':='@1:3 a number@1:6 '*'@1:8 a number@1:10 EOL@1:11"},  // * inside a line multiplies
        {".T. .f. nil NIL Nil", ".T.@1:1 .F.@1:5 NIL@1:9 NIL@1:13 NIL@1:17 EOL@1:20"},
        {"nile nilly ni", "'nile'@1:1 'nilly'@1:6 'ni'@1:12 EOL@1:14"},  // names that start like NIL
        {"{@a, -b}", "'{'@1:1 '@'@1:2 'a'@1:3 ','@1:4 '-'@1:6 'b'@1:7 '}'@1:8 EOL@1:9"},
        // A ';' ending a line continues the statement on the next, whatever the line end and
        // with blanks or a comment after it; the joined line keeps its own positions.
        {"f(1, ;\n  2)", "'f'@1:1 '('@1:2 a number@1:3 ','@1:4 a number@2:3 ')'@2:4 EOL@2:5"},
        {"a ;\r\nb ;\rc", "'a'@1:1 'b'@2:1 'c'@3:1 EOL@3:2"},
        {"a ; \t// why\n+ b", "'a'@1:1 '+'@2:1 'b'@2:3 EOL@2:4"},
        {"a ;&& why\n* b", "'a'@1:1 '*'@2:1 'b'@2:3 EOL@2:4"},  // a joined line starts no comment
        {"a ;\n\nb", "'a'@1:1 EOL@2:1 'b'@3:1 EOL@3:2"},        // an empty line still ends it
        {"a ;", "'a'@1:1 EOL@1:4"},
        {"? \"a;\"\n", "'?'@1:1 a string@1:3 EOL@1:7"},  // inside a string it is a character
        {"x := 1 && a;\ny", "'x'@1:1 ':='@1:3 a number@1:6 EOL@1:13 'y'@2:1 EOL@2:2"},  // and in a comment
    };
    for (const auto& c : cases) EXPECT_EQ(kinds(c.src), c.tokens) << c.src;
}

TEST(Lexer, NumberLiterals) {
    const struct {
        const char* src;
        double value;
    } cases[] = {{"12", 12},
                 {"1.9", 1.9},
                 {".5", 0.5},
                 {"65536", 65536},
                 {"0x1F", 31},
                 {"0XfF", 255},
                 {"007", 7},
                 {"4294967301", 4294967301.0},
                 // Past 19 digits a whole number no longer fits 64 bits: read as a real, not wrapped.
                 {"99999999999999999999", 1e20},
                 {"123456789012345678901234", 123456789012345678901234.0}};
    for (const auto& c : cases) {
        const lex_result r = lex(c.src, "t.prg", source_encoding::utf8);
        ASSERT_TRUE(r.errors.empty()) << c.src;
        ASSERT_EQ(r.tokens[0].kind, token_kind::number) << c.src;
        EXPECT_EQ(r.tokens[0].number, c.value) << c.src;
    }
}

std::string bytes_of(std::string_view src, source_encoding enc = source_encoding::utf8) {
    const lex_result r = lex(src, "t.prg", enc);
    EXPECT_TRUE(r.errors.empty()) << src;
    EXPECT_EQ(r.tokens[0].kind, token_kind::string) << src;
    return r.tokens[0].text;
}

TEST(Lexer, StringLiteralsBecomeCodePage437Bytes) {
    EXPECT_EQ(bytes_of("\"╔═╗║╝═╚║ \""), "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA\x20");
    EXPECT_EQ(bytes_of("'┌─┐│┘─└│'"), "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3");
    EXPECT_EQ(bytes_of("\"a\tb\""), "a\tb");         // a tab stays 0x09
    EXPECT_EQ(bytes_of("\"☺♥⌂\""), "\x01\x03\x7F");  // the control-code glyphs map to their bytes
    EXPECT_EQ(bytes_of("\"░▒▓█ÇüαΩ\u00A0\""), "\xB0\xB1\xB2\xDB\x80\x81\xE0\xEA\xFF");
    EXPECT_EQ(bytes_of("'say \"hi\"'"), "say \"hi\"");  // no escapes: the other quote is a character
    EXPECT_EQ(bytes_of("\"\""), "");
    EXPECT_EQ(bytes_of("\"ab╔cd ☺ ef\""),
              "ab\xC9"
              "cd \x01 ef");  // plain runs around the others
    EXPECT_EQ(bytes_of(std::string_view("\"a\0b\"", 5)), std::string("a\0b", 3));
    // --cp437 takes the file's bytes as they stand.
    EXPECT_EQ(bytes_of("\"\xC9\xCD\xBB\x80\xFF\"", source_encoding::cp437), "\xC9\xCD\xBB\x80\xFF");
}

std::string first_error(std::string_view src, source_encoding enc = source_encoding::utf8) {
    const lex_result r = lex(src, "t.prg", enc);
    if (r.errors.empty()) return "";
    const diagnostic& d = r.errors.front();
    return std::to_string(d.pos.line) + ":" + std::to_string(d.pos.column) + ": " + d.message;
}

TEST(Lexer, ErrorsPointAtTheOffendingCharacter) {
    const std::string hint = "; for a file in code page 437, run with --cp437";
    const struct {
        std::string src;
        std::string error;
    } cases[] = {
        {"? \"ab", "1:3: unterminated string: the closing \" is missing on this line"},
        {"? \"a\rb\"", "1:3: unterminated string: the closing \" is missing on this line"},
        {"? 'ab\n'", "1:3: unterminated string: the closing ' is missing on this line"},
        {"? \"x€\"", "1:5: character '€' (U+20AC) has no code page 437 form"},
        {"? \"é\", \"✓\"", "1:9: character '✓' (U+2713) has no code page 437 form"},
        {"x := é", "1:6: unexpected character 'é' (U+00E9)"},
        {"x := 1 ; y", "1:8: unexpected ';'; a ';' continues a statement only at the end of a line"},
        {"f(1, ;\n? \"\xC9\")", "2:4: invalid UTF-8 (byte 0xC9)" + hint},  // the joined line is checked
        {"f(1) ; // \xFF\n", "1:11: invalid UTF-8 (byte 0xFF)" + hint},
        {"x := \x01", "1:6: unexpected character U+0001"},
        {"x := 1\x1A"
         "\n",
         "1:7: unexpected character U+001A"},  // only as the last byte does it end the file
        {"? \"\xC9\"", "1:4: invalid UTF-8 (byte 0xC9)" + hint},
        {"x := 1\n? \"ab\xC0\x80\"", "2:6: invalid UTF-8 (byte 0xC0)" + hint},  // overlong
        {"? \"\xED\xA0\x80\"", "1:4: invalid UTF-8 (byte 0xED)" + hint},        // surrogate
        {"? \"\xE2\x94\"", "1:4: invalid UTF-8 (byte 0xE2)" + hint},            // cut short
        {"* comment \xFF\n", "1:11: invalid UTF-8 (byte 0xFF)" + hint},         // comments too
        {"x := 0x", "1:6: malformed number: '0x' needs hex digits"},
        {"x := 12ab", "1:6: malformed number"},
        {"x := 1.2.3", "1:6: malformed number"},
        {"x := 0xG", "1:6: malformed number: '0x' needs hex digits"},
        {"x := 1" + std::string(400, '0'), "1:6: number out of range"},
        {"x : 1", "1:3: unexpected ':'; assignment is written ':='"},
        {"x := .X.", "1:6: unexpected '.'; the logical values are .T. and .F."},
        {"\xEF\xBB\xBFx := 1", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(first_error(c.src), c.error) << c.src;
    EXPECT_EQ(first_error("\xEF\xBB\xBF? 1", source_encoding::cp437),
              "1:1: the file starts with a UTF-8 byte-order mark; read it as UTF-8, without --cp437");
    EXPECT_EQ(first_error("x := \xC9", source_encoding::cp437), "1:6: unexpected character '╔' (byte 0xC9)");
}

TEST(Lexer, InvalidUtf8StopsReadingButEarlierErrorsStay) {
    const lex_result r = lex("x := $\n? \"\xC9\"\ny := $", "t.prg", source_encoding::utf8);
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0].pos.line, 1);
    EXPECT_EQ(r.errors[1].pos.line, 2);
    EXPECT_EQ(r.fatal_line, 2);
}

}  // namespace
}  // namespace scrfx::script
