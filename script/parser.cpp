#include <algorithm>
#include <unordered_map>
#include <utility>

#include "script/lexer.hpp"

namespace scrfx::script {

namespace {

// Thrown to give up on the rest of a line once its error is recorded.
struct line_error {};

std::string name_key(std::string_view name) {
    std::string key(name.substr(0, significant_chars));
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return key;
}

class parser {
public:
    parser(lexer& in, std::string_view file) : in_(in), file_(file), cur_(in.next()), next_(in.next()) {
        prog_.file = file_;
        // f(,,,) costs no node per comma.
        skipped_ = make(node_kind::skipped, {});
    }

    parse_result run() {
        // Once the report is full the program will not run, so the rest is not worth reading.
        while (!at(token_kind::end_of_file) && errors_.size() < max_errors) {
            if (at(token_kind::end_of_line)) {
                take();
                continue;
            }
            const std::size_t errors_before = errors_.size();
            try {
                parse_statement();
                if (!at(token_kind::end_of_line) && !at(token_kind::end_of_file))
                    fail(cur(), "expected the end of the line, found " + describe(cur()));
            } catch (const line_error&) {
                // A line the lexer could not read always fails here; its error is the lexer's.
                if (skip_line()) errors_.resize(errors_before);
            }
        }
        return {std::move(prog_), std::move(errors_)};
    }

private:
    const token& cur() const { return cur_; }
    const token& next() const { return next_; }
    bool at(token_kind k) const { return cur_.kind == k; }
    // Moves on by one token; the token it returns is the one left behind.
    token take() {
        token t = std::exchange(cur_, std::exchange(next_, in_.next()));
        return t;
    }

    [[noreturn]] void fail(const token& t, std::string message) {
        errors_.push_back({file_, t.pos, std::move(message)});
        throw line_error{};
    }

    // Moves to the end of the line; true when the line held text the lexer could not read.
    bool skip_line() {
        bool bad = false;
        for (; !at(token_kind::end_of_line) && !at(token_kind::end_of_file); take()) bad = bad || at(token_kind::bad);
        return bad;
    }

    // Bounds recursion, so no input can exhaust the stack of the parser or the evaluator.
    struct nesting {
        parser& p;
        nesting(parser& owner, const token& t) : p(owner) {
            if (++p.depth_ > max_nesting) {
                --p.depth_;
                p.fail(t, "expression nested more than " + std::to_string(max_nesting) + " levels deep");
            }
        }
        ~nesting() { --p.depth_; }
        nesting(const nesting&) = delete;
        nesting& operator=(const nesting&) = delete;
    };

    std::uint32_t add(node n) {
        prog_.nodes.push_back(std::move(n));
        return static_cast<std::uint32_t>(prog_.nodes.size() - 1);
    }

    void set_children(std::uint32_t id, const std::vector<std::uint32_t>& children) {
        prog_.nodes[id].first = static_cast<std::uint32_t>(prog_.kids.size());
        prog_.nodes[id].count = static_cast<std::uint32_t>(children.size());
        prog_.kids.insert(prog_.kids.end(), children.begin(), children.end());
    }

    std::uint32_t make(node_kind kind, position pos, const std::vector<std::uint32_t>& children = {}) {
        node n;
        n.kind = kind;
        n.pos = pos;
        const std::uint32_t id = add(std::move(n));
        set_children(id, children);
        return id;
    }

    std::uint32_t slot(const token& name) {
        const auto [it, fresh] = slots_.try_emplace(name_key(name.text), static_cast<std::uint32_t>(prog_.variables.size()));
        if (fresh) prog_.variables.push_back(name.text);
        return it->second;
    }

    void add_statement(statement_kind kind, position pos, std::uint32_t target, const std::vector<std::uint32_t>& exprs) {
        statement s;
        s.kind = kind;
        s.pos = pos;
        s.slot = target;
        s.first = static_cast<std::uint32_t>(prog_.kids.size());
        s.count = static_cast<std::uint32_t>(exprs.size());
        prog_.kids.insert(prog_.kids.end(), exprs.begin(), exprs.end());
        prog_.statements.push_back(s);
    }

    void parse_statement() {
        const token first = cur();
        if (at(token_kind::question)) {
            take();
            std::vector<std::uint32_t> values;
            if (!at(token_kind::end_of_line) && !at(token_kind::end_of_file)) {
                values.push_back(expression());
                while (at(token_kind::comma)) {
                    take();
                    values.push_back(expression());
                }
            }
            return add_statement(statement_kind::print, first.pos, 0, values);
        }
        if (at(token_kind::identifier)) {
            if (next().kind == token_kind::assign) {
                const std::uint32_t target = slot(first);
                take();
                take();
                const std::uint32_t rhs = expression();
                return add_statement(statement_kind::assign, first.pos, target, {rhs});
            }
            if (next().kind == token_kind::lparen) {
                const std::uint32_t c = call();
                if (!at(token_kind::end_of_line) && !at(token_kind::end_of_file))
                    fail(cur(), "unexpected " + describe(cur()) + " after the call; a call statement ends with its ')'");
                return add_statement(statement_kind::call, first.pos, 0, {c});
            }
            if (next().kind == token_kind::equals) fail(next(), "'=' does not assign; write ':='");
            fail(next(), "expected ':=' or '(' after '" + first.text + "', found " + describe(next()));
        }
        if (at(token_kind::nil) && next().kind == token_kind::assign) fail(first, "NIL cannot be assigned");
        fail(first, "expected a statement (a call, an assignment or '?'), found " + describe(first));
    }

    std::uint32_t expression() { return chain(&parser::term, token_kind::plus, token_kind::minus); }
    std::uint32_t term() { return chain(&parser::unary, token_kind::star, token_kind::slash); }

    // Operators of one precedence, kept as a flat list so that a long line of additions does not
    // become a deep tree.
    std::uint32_t chain(std::uint32_t (parser::*operand)(), token_kind op1, token_kind op2) {
        const std::uint32_t lhs = (this->*operand)();
        if (!at(op1) && !at(op2)) return lhs;
        std::vector<std::uint32_t> parts{lhs};
        while (at(op1) || at(op2)) {
            const token op = take();
            const std::uint32_t rhs = (this->*operand)();
            const std::uint32_t a = make(node_kind::apply, op.pos, {rhs});
            prog_.nodes[a].op = op.kind == token_kind::plus    ? '+'
                                : op.kind == token_kind::minus ? '-'
                                : op.kind == token_kind::star  ? '*'
                                                               : '/';
            parts.push_back(a);
        }
        return make(node_kind::chain, prog_.nodes[lhs].pos, parts);
    }

    std::uint32_t unary() {
        if (!at(token_kind::minus)) return primary();
        nesting guard(*this, cur());
        const token op = take();
        const std::uint32_t operand = unary();
        return make(node_kind::negate, op.pos, {operand});
    }

    std::uint32_t literal(const token& t, rt::value v) {
        const std::uint32_t id = make(node_kind::literal, t.pos);
        prog_.nodes[id].literal = std::move(v);
        take();
        return id;
    }

    std::uint32_t primary() {
        const token& t = cur();
        switch (t.kind) {
            case token_kind::number: return literal(t, rt::value::num(t.number));
            case token_kind::string: return literal(t, rt::value::str(t.text));
            case token_kind::logical: return literal(t, rt::value(t.logical));
            case token_kind::nil: return literal(t, rt::value{});
            case token_kind::identifier: {
                if (next().kind == token_kind::lparen) return call();
                const std::uint32_t id = make(node_kind::variable, t.pos);
                prog_.nodes[id].index = slot(t);
                take();
                return id;
            }
            case token_kind::lparen: {
                nesting guard(*this, t);
                take();
                const std::uint32_t inner = expression();
                if (!at(token_kind::rparen)) fail(cur(), "expected ')', found " + describe(cur()));
                take();
                return inner;
            }
            case token_kind::lbrace: return array();
            case token_kind::at:
                fail(t, "'@' passes a variable by reference and may stand only as a call argument");
            default: fail(t, "expected an expression, found " + describe(t));
        }
    }

    std::uint32_t array() {
        nesting guard(*this, cur());
        const token open = take();
        std::vector<std::uint32_t> elems;
        if (!at(token_kind::rbrace)) {
            elems.push_back(expression());
            while (at(token_kind::comma)) {
                take();
                elems.push_back(expression());
            }
            if (!at(token_kind::rbrace)) fail(cur(), "expected ',' or '}' in the array, found " + describe(cur()));
        }
        take();
        return make(node_kind::array, open.pos, elems);
    }

    std::uint32_t call() {
        nesting guard(*this, cur());
        const token name = take();
        const std::uint32_t fn = resolve(name);
        take();
        std::vector<std::uint32_t> args;
        if (!at(token_kind::rparen)) {
            while (true) {
                args.push_back(argument());
                if (at(token_kind::comma)) {
                    take();
                    continue;
                }
                if (at(token_kind::rparen)) break;
                fail(cur(), "expected ',' or ')' in the arguments of " + name.text + ", found " + describe(cur()));
            }
        }
        take();
        const std::uint32_t id = make(node_kind::call, name.pos, args);
        prog_.nodes[id].index = fn;
        return id;
    }

    // A left-out argument passes NIL and still counts; @name passes the variable itself.
    std::uint32_t argument() {
        if (at(token_kind::comma) || at(token_kind::rparen)) return skipped_;
        if (!at(token_kind::at)) return expression();
        const token t = take();
        if (!at(token_kind::identifier) || next().kind == token_kind::lparen)
            fail(cur(), "expected a variable name after '@', found " + describe(cur()));
        const std::uint32_t id = make(node_kind::by_ref, t.pos);
        prog_.nodes[id].index = slot(cur());
        take();
        return id;
    }

    // The library's table first, then the runtime's builtins; an unknown name is an error, but
    // parsing goes on so that one run reports every unknown name.
    std::uint32_t resolve(const token& name) {
        callee c;
        c.name = name.text;
        c.library = rt::host::find(name.text);
        if (!c.library) c.builtin = rt::find_builtin(name.text);
        if (!c.library && !c.builtin) errors_.push_back({file_, name.pos, "unknown function " + name.text});
        prog_.callees.push_back(std::move(c));
        return static_cast<std::uint32_t>(prog_.callees.size() - 1);
    }

    lexer& in_;
    std::string file_;
    token cur_;
    token next_;
    int depth_ = 0;
    std::uint32_t skipped_ = 0;
    program prog_;
    std::vector<diagnostic> errors_;
    std::unordered_map<std::string, std::uint32_t> slots_;
};

}  // namespace

std::string diagnostic::str() const {
    return file + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column) + ": error: " + message;
}

parse_result parse(std::string_view source, std::string_view filename, source_encoding enc) {
    lexer in(source, filename, enc);
    parse_result parsed = parser(in, filename).run();
    // Past an invalid UTF-8 sequence the text was not read, so the parser's view of that line
    // proves nothing.
    if (in.fatal_line() != 0)
        std::erase_if(parsed.errors, [&](const diagnostic& d) { return d.pos.line >= in.fatal_line(); });
    std::vector<diagnostic> all = in.errors();
    all.insert(all.end(), parsed.errors.begin(), parsed.errors.end());
    std::stable_sort(all.begin(), all.end(), [](const diagnostic& a, const diagnostic& b) {
        return a.pos.line != b.pos.line ? a.pos.line < b.pos.line : a.pos.column < b.pos.column;
    });
    if (all.size() > max_errors) all.resize(max_errors);
    parsed.errors = std::move(all);
    return parsed;
}

}  // namespace scrfx::script
