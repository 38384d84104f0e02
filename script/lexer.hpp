// Tokens of a script. The lexer decodes the source (UTF-8 or code page 437), turns string
// literals into code page 437 bytes and records every position in characters.
#pragma once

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

lex_result lex(std::string_view source, std::string_view filename, source_encoding enc);

// How a token is named in messages: 'name', "+", end of line.
std::string describe(const token& t);

}  // namespace scrfx::script
