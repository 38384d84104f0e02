// Tokens of a script. The lexer decodes the source (UTF-8 or code page 437), turns string
// literals into code page 437 bytes and records every position in characters.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "script/script.hpp"

namespace scrfx::script {

enum class token_kind : std::uint8_t {
    end_of_line,
    end_of_file,
    bad,  // the rest of a line the lexer could not read; its error is already recorded
    identifier,
    nil,
    number,
    string,
    logical,
    lparen,
    rparen,
    lbrace,
    rbrace,
    comma,
    assign,  // :=
    equals,  // = alone, only to point at a likely mistake
    plus,
    minus,
    star,
    slash,
    at,
    question,
};

struct token {
    token_kind kind = token_kind::end_of_file;
    position pos;
    std::string text;  // identifier as written, or the string's code page 437 bytes
    double number = 0;
    bool logical = false;
};

struct lex_result {
    std::vector<token> tokens;  // always ends with end_of_file
    std::vector<diagnostic> errors;
    int fatal_line = 0;  // line of an error that stopped the lexer (invalid UTF-8), or 0
};

// Hands out the tokens of a script one at a time, so parsing holds only the few it looks at,
// however long the file or its lines.
class lexer {
public:
    lexer(std::string_view source, std::string_view filename, source_encoding enc);

    // The next token; end_of_file once the text is used up, and again on every later call.
    token next();
    // The same into out, whose text's storage the lexer takes over for later tokens: a parser
    // that keeps passing the same few tokens makes no allocation per token.
    void next(token& out);

    // The errors so far, in source order, at most max_errors of them.
    const std::vector<diagnostic>& errors() const noexcept { return errors_; }
    // Line of an error that stopped the lexer (invalid UTF-8), or 0.
    int fatal_line() const noexcept { return fatal_line_; }

private:
    struct decoded;

    unsigned char byte(std::size_t ahead = 0) const;
    position here() const { return {line_, col_}; }
    bool at_line_end() const;
    decoded current() const;
    void advance(int len);
    token& emit(token_kind k, position p, std::string_view text = {});
    void error(position p, std::string message);
    void invalid_utf8();
    void skip_line();
    void fail_line(position p, std::string message);
    std::string describe_char(decoded d) const;
    void start();
    void finish();
    void step();
    bool continue_line();
    std::string_view missing_operator() const;
    bool starts_with_word(std::string_view word) const;
    void identifier(position p);
    void number(position p);
    void string(position p, char quote);

    std::string_view src_;
    std::string file_;
    source_encoding enc_;
    std::size_t i_ = 0;
    int line_ = 1;
    int col_ = 1;
    bool started_ = false;
    bool at_line_start_ = true;
    bool fatal_ = false;
    int fatal_line_ = 0;
    // Made by the last step (at most two), from taken_ on not handed out; their texts keep their
    // storage from token to token.
    std::array<token, 2> pending_;
    std::size_t made_ = 0;
    std::size_t taken_ = 0;
    token* direct_ = nullptr;  // where the token next() is making goes, until it is made
    std::string scratch_;      // a string literal's bytes as they are read
    std::vector<diagnostic> errors_;
};

// Every token of a script at once.
lex_result lex(std::string_view source, std::string_view filename, source_encoding enc);

// How a token is named in messages: 'name', "+", end of line.
std::string describe(const token& t);

}  // namespace scrfx::script
