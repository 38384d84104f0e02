#include "script/lexer.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

#include "hints.hpp"
#include "pc/cp437.hpp"

namespace scrfx::script {

namespace {

bool is_ident_start(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_ident_char(unsigned char c) { return is_ident_start(c) || is_digit(c); }
bool is_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
bool is_hex_digit(unsigned char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

struct utf8_char {
    char32_t cp = 0;
    int len = 1;
    bool ok = true;
};

// One UTF-8 sequence; overlong forms, surrogates and values past U+10FFFF are invalid.
utf8_char decode_utf8(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    const unsigned b0 = b(0);
    if (b0 < 0x80) return {b0, 1, true};
    int len = 0;
    char32_t cp = 0;
    unsigned lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) len = 2, cp = b0 & 0x1F;
    else if (b0 >= 0xE0 && b0 <= 0xEF)
        len = 3, cp = b0 & 0x0F, lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
    else if (b0 >= 0xF0 && b0 <= 0xF4)
        len = 4, cp = b0 & 0x07, lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
    else return {0, 1, false};
    for (int k = 1; k < len; ++k) {
        const unsigned c = b(static_cast<std::size_t>(k));
        if (c < (k == 1 ? lo : 0x80u) || c > (k == 1 ? hi : 0xBFu)) return {0, 1, false};
        cp = (cp << 6) | (c & 0x3F);
    }
    return {cp, len, true};
}

std::string hex2(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", v & 0xFFu);
    return buf;
}

std::string code_point(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

}  // namespace

// The lexer's name for a character it reads, whichever the encoding.
struct lexer::decoded : utf8_char {};

lexer::lexer(std::string_view source, std::string_view filename, source_encoding enc)
    : src_(source), file_(filename), enc_(enc) {}

token lexer::next() {
    token t;
    next(t);
    return t;
}

void lexer::next(token& out) {
    if (taken_ == made_) {
        // The next token is made straight into out; a step that makes two keeps the second.
        made_ = 0;
        taken_ = 0;
        direct_ = &out;
        while (direct_ && made_ == 0) {
            if (!started_) start();
            else if (fatal_ || i_ >= src_.size()) finish();
            else step();
        }
        if (!direct_) return;
        direct_ = nullptr;
    }
    // After the last line only end_of_file is left, for as often as it is asked for.
    if (pending_[taken_].kind == token_kind::end_of_file) {
        out = pending_[taken_];
        return;
    }
    std::swap(out, pending_[taken_++]);
}

void lexer::start() {
    started_ = true;
    // DOS editors end a text file with a Ctrl-Z byte.
    if (src_.ends_with('\x1A')) src_.remove_suffix(1);
    if (enc_ == source_encoding::utf8 && src_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
    if (enc_ == source_encoding::cp437 && src_.substr(0, 3) == "\xEF\xBB\xBF")
        fail_line({1, 1}, "the file starts with a UTF-8 byte-order mark; read it as UTF-8, without --cp437");
}

void lexer::finish() {
    if (!at_line_start_) emit(token_kind::end_of_line, here());
    emit(token_kind::end_of_file, here());
}

unsigned char lexer::byte(std::size_t ahead) const {
    return i_ + ahead < src_.size() ? static_cast<unsigned char>(src_[i_ + ahead]) : 0;
}

// A line ends at LF, CRLF, or a lone CR as old editors wrote it.
bool lexer::at_line_end() const { return byte() == '\n' || byte() == '\r'; }

// The character at the cursor; in code page 437 mode every byte is one character.
lexer::decoded lexer::current() const {
    if (enc_ == source_encoding::cp437) return {{byte(), 1, true}};
    return {decode_utf8(src_, i_)};
}

void lexer::advance(int len) {
    i_ += static_cast<std::size_t>(len);
    ++col_;
}

token& lexer::emit(token_kind k, position p, std::string_view text) {
    token& t = direct_ ? *std::exchange(direct_, nullptr) : pending_[made_++];
    t.kind = k;
    t.pos = p;
    // Most tokens have no text: clearing is inline, assigning is a call.
    if (text.empty()) t.text.clear();
    else t.text.assign(text);
    t.number = 0;
    t.logical = false;
    at_line_start_ = k == token_kind::end_of_line;
    return t;
}

// Past max_errors nobody reads them: the rest are not kept.
void lexer::error(position p, std::string message) {
    if (errors_.size() < max_errors) errors_.push_back({file_, p, std::move(message)});
}

void lexer::invalid_utf8() {
    error(here(), "invalid UTF-8 (byte " + hex2(byte()) + "); for a file in code page 437, run with --cp437");
    fatal_ = true;
    fatal_line_ = line_;
}

// Skips to the end of the line, still checking that the text is UTF-8.
void lexer::skip_line() {
    while (i_ < src_.size() && !at_line_end()) {
        const decoded d = current();
        if (!d.ok) return invalid_utf8();
        advance(d.len);
    }
}

// Records an error and gives up on the rest of its line, which the parser then skips.
void lexer::fail_line(position p, std::string message) {
    error(p, std::move(message));
    skip_line();
    if (!fatal_) emit(token_kind::bad, p);
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "'" + std::string at -O2.
std::string lexer::describe_char(decoded d) const {
    const bool legacy = enc_ == source_encoding::cp437 && d.cp >= 0x80;
    if (!legacy && (d.cp < 0x20 || d.cp == 0x7F || (d.cp >= 0x80 && d.cp < 0xA0))) return code_point(d.cp);
    std::string s = "'";
    pc::append_utf8(s, legacy ? pc::cp437_glyph(static_cast<std::uint8_t>(d.cp)) : d.cp);
    s += '\'';
    if (legacy) s += " (byte " + hex2(d.cp) + ")";
    else if (d.cp >= 0x80) s += " (" + code_point(d.cp) + ")";
    return s;
}

void lexer::step() {
    // Blanks are passed over on the way to what follows them, not in a step of their own.
    while (is_blank(byte())) advance(1);
    if (i_ >= src_.size()) return;
    const unsigned char c = byte();
    if (c == '\r' && byte(1) == '\n') {
        ++i_;  // part of the line end: no column
        return;
    }
    if (c == '\n' || c == '\r') {
        emit(token_kind::end_of_line, here());
        ++i_;
        ++line_;
        col_ = 1;
        return;
    }
    if ((c == '/' && byte(1) == '/') || (c == '&' && byte(1) == '&') || (c == '*' && at_line_start_))
        return skip_line();
    const position p = here();
    if (is_ident_start(c)) return identifier(p);
    if (is_digit(c) || (c == '.' && is_digit(byte(1)))) return number(p);
    if (c == '"' || c == '\'') return string(p, static_cast<char>(c));
    if (c == '.') {
        const char v = ascii_upper(static_cast<char>(byte(1)));
        if ((v == 'T' || v == 'F') && byte(2) == '.') {
            for (int k = 0; k < 3; ++k) advance(1);
            emit(token_kind::logical, p).logical = v == 'T';
            return;
        }
        for (std::string_view op : {".AND.", ".OR.", ".NOT."})
            if (starts_with_word(op)) return fail_line(p, not_in_language('\'' + std::string(op) + '\''));
        return fail_line(p, "unexpected '.'; the logical values are .T. and .F.");
    }
    if (c == ':') {
        if (byte(1) == '=') {
            advance(1);
            advance(1);
            emit(token_kind::assign, p);
            return;
        }
        return fail_line(p, "unexpected ':'; assignment is written ':='");
    }
    token_kind k;
    switch (c) {
    case '(': k = token_kind::lparen; break;
    case ')': k = token_kind::rparen; break;
    case '{': k = token_kind::lbrace; break;
    case '}': k = token_kind::rbrace; break;
    case ',': k = token_kind::comma; break;
    case '=':
        if (byte(1) == '=') return fail_line(p, not_in_language("'=='"));
        k = token_kind::equals;
        break;
    case '+': k = token_kind::plus; break;
    case '-': k = token_kind::minus; break;
    case '*': k = token_kind::star; break;
    case '/': k = token_kind::slash; break;
    case '@': k = token_kind::at; break;
    case '?': k = token_kind::question; break;
    case ';':
        if (continue_line()) return;
        return fail_line(p, "unexpected ';'; a ';' continues a statement only at the end of a line");
    default: {
        // Looked for only here, past the bytes that are tokens, so a valid script pays nothing for it.
        if (const std::string_view op = missing_operator(); !op.empty())
            return fail_line(p, not_in_language('\'' + std::string(op) + '\''));
        const decoded d = current();
        if (!d.ok) return invalid_utf8();
        return fail_line(p, "unexpected character " + describe_char(d));
    }
    }
    advance(1);
    emit(k, p);
}

// The comparison, index, macro and code block operators of xBase at the current byte, longest
// first, or "": a line that uses one is told the language has none, not that a byte is odd.
std::string_view lexer::missing_operator() const {
    static constexpr std::string_view ops[] = {"==", "!=", "<>", "<=", ">=", "<", ">", "!",
                                               "#",  "$",  "%",  "^",  "[",  "]", "|", "&"};
    for (std::string_view op : ops)
        if (src_.substr(i_, op.size()) == op) return op;
    return {};
}

// True when the text from the current byte starts with `word`, ignoring case.
bool lexer::starts_with_word(std::string_view word) const {
    for (std::size_t k = 0; k < word.size(); ++k)
        if (ascii_upper(static_cast<char>(byte(k))) != word[k]) return false;
    return true;
}

// A ';' with nothing after it on its line but blanks or a comment joins the next line to the
// statement, as xBase source breaks long calls. False for any other ';'.
bool lexer::continue_line() {
    std::size_t k = 1;
    while (is_blank(byte(k))) ++k;
    const bool comment = (byte(k) == '/' && byte(k + 1) == '/') || (byte(k) == '&' && byte(k + 1) == '&');
    if (!comment && i_ + k < src_.size() && byte(k) != '\n' && byte(k) != '\r') return false;
    for (std::size_t n = 0; n < k; ++n) advance(1);
    skip_line();  // the comment, still checked as UTF-8
    if (fatal_ || i_ >= src_.size()) return true;
    if (byte() == '\r' && byte(1) == '\n') ++i_;
    ++i_;
    ++line_;
    col_ = 1;
    return true;
}

void lexer::identifier(position p) {
    const std::size_t start = i_;
    while (is_ident_char(byte())) advance(1);
    const std::string_view text = src_.substr(start, i_ - start);
    const bool is_nil =
        text.size() == 3 && ascii_upper(text[0]) == 'N' && ascii_upper(text[1]) == 'I' && ascii_upper(text[2]) == 'L';
    emit(is_nil ? token_kind::nil : token_kind::identifier, p, text);
}

void lexer::number(position p) {
    const std::size_t start = i_;
    const bool hex = byte() == '0' && (byte(1) == 'x' || byte(1) == 'X');
    std::size_t digits_at = start;
    // Whole numbers of up to 15 digits, nearly every number a script holds, are exact as they
    // are summed up while they are read.
    bool whole = !hex;
    std::uint64_t n = 0;
    if (hex) {
        advance(1);
        advance(1);
        digits_at = i_;
        while (is_hex_digit(byte())) advance(1);
        if (i_ == digits_at) return fail_line(p, "malformed number: '0x' needs hex digits");
    } else {
        for (unsigned char d = byte(); is_digit(d); d = byte()) {
            n = n * 10 + (d - '0');
            advance(1);
        }
        if (byte() == '.' && is_digit(byte(1))) {
            whole = false;
            advance(1);
            while (is_digit(byte())) advance(1);
        }
    }
    if (is_ident_char(byte()) || (byte() == '.' && is_digit(byte(1)))) return fail_line(p, "malformed number");
    if (whole && i_ - start <= 15) {
        emit(token_kind::number, p).number = static_cast<double>(n);
        return;
    }
    double v = 0;
    const char* first = src_.data() + digits_at;
    const char* last = src_.data() + i_;
    const auto res = hex ? std::from_chars(first, last, v, std::chars_format::hex)
                         : std::from_chars(first, last, v, std::chars_format::fixed);
    if (res.ec != std::errc() || res.ptr != last) return fail_line(p, "number out of range");
    emit(token_kind::number, p).number = v;
}

void lexer::string(position p, char quote) {
    advance(1);
    std::string& bytes = scratch_;
    bytes.clear();
    while (true) {
        if (i_ >= src_.size() || at_line_end())
            return fail_line(p, std::string("unterminated string: the closing ") + quote + " is missing on this line");
        const unsigned char c = byte();
        if (c == static_cast<unsigned char>(quote)) break;
        // Plain ASCII is itself in either encoding, one character a byte: a run of it, most
        // of any literal, is taken at once.
        const auto plain = [quote](unsigned char b) {
            return b >= 0x20 && b < 0x7F && b != static_cast<unsigned char>(quote);
        };
        if (plain(c)) {
            std::size_t end = i_ + 1;
            while (end < src_.size() && plain(static_cast<unsigned char>(src_[end]))) ++end;
            bytes.append(src_.data() + i_, end - i_);
            col_ += static_cast<int>(end - i_);
            i_ = end;
            continue;
        }
        const position at = here();
        const decoded d = current();
        if (!d.ok) return invalid_utf8();
        if (enc_ == source_encoding::cp437) {
            bytes += static_cast<char>(d.cp);
        } else if (const auto b = pc::unicode_to_cp437(d.cp)) {
            bytes += static_cast<char>(*b);
        } else {
            return fail_line(at, "character " + describe_char(d) + " has no code page 437 form");
        }
        advance(d.len);
    }
    advance(1);
    emit(token_kind::string, p, bytes);
}

lex_result lex(std::string_view source, std::string_view filename, source_encoding enc) {
    lexer lx(source, filename, enc);
    lex_result out;
    do out.tokens.push_back(lx.next());
    while (out.tokens.back().kind != token_kind::end_of_file);
    out.errors = lx.errors();
    out.fatal_line = lx.fatal_line();
    return out;
}

std::string describe(const token& t) {
    switch (t.kind) {
    case token_kind::end_of_line: return "end of line";
    case token_kind::end_of_file: return "end of file";
    case token_kind::bad: return "unreadable text";
    case token_kind::identifier: return "'" + t.text + "'";
    case token_kind::nil: return "NIL";
    case token_kind::number: return "a number";
    case token_kind::string: return "a string";
    case token_kind::logical: return t.logical ? ".T." : ".F.";
    case token_kind::lparen: return "'('";
    case token_kind::rparen: return "')'";
    case token_kind::lbrace: return "'{'";
    case token_kind::rbrace: return "'}'";
    case token_kind::comma: return "','";
    case token_kind::assign: return "':='";
    case token_kind::equals: return "'='";
    case token_kind::plus: return "'+'";
    case token_kind::minus: return "'-'";
    case token_kind::star: return "'*'";
    case token_kind::slash: return "'/'";
    case token_kind::at: return "'@'";
    case token_kind::question: return "'?'";
    }
    return "a token";
}

}  // namespace scrfx::script
