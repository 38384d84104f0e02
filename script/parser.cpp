#include <algorithm>
#include <array>
#include <span>
#include <unordered_map>
#include <utility>

#include "hints.hpp"
#include "script/lexer.hpp"
#include "stack_frame.hpp"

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
    parser(lexer& in, std::string_view file, std::size_t source_bytes) : in_(in), file_(file) {
        in_.next(tokens_[0]);
        in_.next(tokens_[1]);
        prog_.file = file_;
        // Room for a node or a constant per three bytes of source, more than calls with short
        // literal arguments take, and a statement per eight, so a long script does not end with
        // a copy of its tables beside the tables themselves. Only what is used is ever touched:
        // the rest of the room is address space, not memory.
        prog_.nodes.reserve(source_bytes / 3 + 1);
        prog_.kids.reserve(source_bytes / 3 + 1);
        prog_.constants.reserve(source_bytes / 3 + 1);
        prog_.statements.reserve(source_bytes / 8 + 1);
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
    // The current token and the one after it take turns in two places: moving on makes the
    // token after next in the place of the one left behind, whose text's storage it reuses.
    const token& cur() const { return tokens_[cur_]; }
    const token& next() const { return tokens_[cur_ ^ 1u]; }
    bool at(token_kind k) const { return cur().kind == k; }
    void take() {
        in_.next(tokens_[cur_]);
        cur_ ^= 1u;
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

    // The ids of a node's children, collected on one stack and copied out when it is made.
    using children = stack_frame<std::uint32_t>;

    void set_children(std::uint32_t id, std::span<const std::uint32_t> ids) {
        prog_.nodes[id].first = static_cast<std::uint32_t>(prog_.kids.size());
        prog_.nodes[id].count = static_cast<std::uint32_t>(ids.size());
        prog_.kids.insert(prog_.kids.end(), ids.begin(), ids.end());
    }

    std::uint32_t make(node_kind kind, position pos) {
        node n;
        n.kind = kind;
        n.pos = pos;
        const std::uint32_t id = add(std::move(n));
        prog_.nodes[id].first = static_cast<std::uint32_t>(prog_.kids.size());
        return id;
    }

    std::uint32_t make(node_kind kind, position pos, const children& c) {
        const std::uint32_t id = make(kind, pos);
        set_children(id, c.items());
        return id;
    }

    std::uint32_t make(node_kind kind, position pos, std::uint32_t child) {
        const std::uint32_t id = make(kind, pos);
        set_children(id, {&child, 1});
        return id;
    }

    std::uint32_t slot(const token& name) {
        const auto [it, fresh] =
            slots_.try_emplace(name_key(name.text), static_cast<std::uint32_t>(prog_.variables.size()));
        if (fresh) prog_.variables.push_back(name.text);
        return it->second;
    }

    void add_statement(statement_kind kind, position pos, std::uint32_t target, std::span<const std::uint32_t> ids) {
        statement s;
        s.kind = kind;
        s.pos = pos;
        s.slot = target;
        s.first = static_cast<std::uint32_t>(prog_.kids.size());
        s.count = static_cast<std::uint32_t>(ids.size());
        prog_.kids.insert(prog_.kids.end(), ids.begin(), ids.end());
        prog_.statements.push_back(s);
    }

    void add_statement(statement_kind kind, position pos, std::uint32_t target, std::uint32_t expr) {
        add_statement(kind, pos, target, {&expr, 1});
    }

    void parse_statement() {
        const position pos = cur().pos;
        if (at(token_kind::question)) {
            take();
            children values(stack_);
            if (!at(token_kind::end_of_line) && !at(token_kind::end_of_file)) {
                values.add(expression());
                while (at(token_kind::comma)) {
                    take();
                    values.add(expression());
                }
            }
            return add_statement(statement_kind::print, pos, 0, values.items());
        }
        if (at(token_kind::identifier)) {
            // DO WHILE, IF x, FOR i := 1 TO n: xBase the language leaves to its host.
            if (is_control_word(cur().text) && next().kind != token_kind::assign)
                fail(cur(), not_in_language("'" + cur().text + "'"));
            if (next().kind == token_kind::assign) {
                const std::uint32_t target = slot(cur());
                take();
                take();
                const std::uint32_t rhs = expression();
                return add_statement(statement_kind::assign, pos, target, rhs);
            }
            if (next().kind == token_kind::lparen) return call_statement(pos);
            if (next().kind == token_kind::equals) fail(next(), "'=' does not assign; write ':='");
            fail(next(), "expected ':=' or '(' after '" + cur().text + "', found " + describe(next()));
        }
        if (at(token_kind::nil) && next().kind == token_kind::assign) fail(cur(), "NIL cannot be assigned");
        fail(cur(), "expected a statement (a call, an assignment or '?'), found " + describe(cur()));
    }

    std::uint32_t expression() { return chain(&parser::term, token_kind::plus, token_kind::minus); }
    std::uint32_t term() { return chain(&parser::unary, token_kind::star, token_kind::slash); }

    // Operators of one precedence, kept as a flat list so that a long line of additions does not
    // become a deep tree.
    std::uint32_t chain(std::uint32_t (parser::*operand)(), token_kind op1, token_kind op2) {
        const std::uint32_t lhs = (this->*operand)();
        if (!at(op1) && !at(op2)) return lhs;
        children parts(stack_);
        parts.add(lhs);
        while (at(op1) || at(op2)) {
            const token_kind kind = cur().kind;
            const position op_pos = cur().pos;
            take();
            const std::uint32_t rhs = (this->*operand)();
            const std::uint32_t a = make(node_kind::apply, op_pos, rhs);
            prog_.nodes[a].op = kind == token_kind::plus    ? '+'
                                : kind == token_kind::minus ? '-'
                                : kind == token_kind::star  ? '*'
                                                            : '/';
            parts.add(a);
        }
        return make(node_kind::chain, prog_.nodes[lhs].pos, parts);
    }

    std::uint32_t unary() {
        if (!at(token_kind::minus)) return primary();
        nesting guard(*this, cur());
        const position op_pos = cur().pos;
        take();
        const std::uint32_t operand = unary();
        return make(node_kind::negate, op_pos, operand);
    }

    std::uint32_t leaf(node_kind kind, position pos, std::uint32_t index) {
        const std::uint32_t id = make(kind, pos);
        prog_.nodes[id].index = index;
        return id;
    }

    std::uint32_t number(position pos, double d) {
        node n;
        n.kind = node_kind::number;
        n.pos = pos;
        n.set_number(d);
        return add(n);
    }

    std::uint32_t add_string(const token& t) { return prog_.strings.add(t.text); }

    std::uint32_t primary() {
        const token& t = cur();
        std::uint32_t id = 0;
        switch (t.kind) {
        case token_kind::number: id = number(t.pos, t.number); break;
        case token_kind::string: id = leaf(node_kind::string, t.pos, add_string(t)); break;
        case token_kind::logical: id = leaf(node_kind::logical, t.pos, t.logical ? 1 : 0); break;
        case token_kind::nil: id = leaf(node_kind::nil, t.pos, 0); break;
        case token_kind::identifier: {
            if (next().kind == token_kind::lparen) return call();
            id = leaf(node_kind::variable, t.pos, slot(t));
            break;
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
        case token_kind::at: fail(t, "'@' passes a variable by reference and may stand only as a call argument");
        default: fail(t, "expected an expression, found " + describe(t));
        }
        take();
        return id;
    }

    std::uint32_t array() {
        nesting guard(*this, cur());
        const position open = cur().pos;
        take();
        children elems(stack_);
        if (!at(token_kind::rbrace)) {
            elems.add(expression());
            while (at(token_kind::comma)) {
                take();
                elems.add(expression());
            }
            if (!at(token_kind::rbrace)) fail(cur(), "expected ',' or '}' in the array, found " + describe(cur()));
        }
        take();
        return make(node_kind::array, open, elems);
    }

    std::uint32_t call() {
        nesting guard(*this, cur());
        const position name_pos = cur().pos;
        const std::uint32_t fn = resolve(cur());
        take();
        take();
        children args(stack_);
        arguments(fn, [&] { args.add(argument()); });
        return make_call(name_pos, fn, args);
    }

    std::uint32_t make_call(position name_pos, std::uint32_t fn, const children& args) {
        const std::uint32_t id = make(node_kind::call, name_pos, args);
        prog_.nodes[id].index = fn;
        return id;
    }

    // The arguments up to and past the closing ')', each read by one().
    template <class F>
    void arguments(std::uint32_t fn, F&& one) {
        if (!at(token_kind::rparen)) {
            while (true) {
                one();
                if (at(token_kind::comma)) {
                    take();
                    continue;
                }
                if (at(token_kind::rparen)) break;
                fail(cur(), "expected ',' or ')' in the arguments of " + prog_.callees[fn].name + ", found " +
                                describe(cur()));
            }
        }
        take();
    }

    // A call as a statement: a constant call while every argument so far is a literal or left
    // out on this line, otherwise a call node as in an expression.
    void call_statement(position pos) {
        nesting guard(*this, cur());
        const std::uint32_t fn = resolve(cur());
        take();
        take();
        const auto first = static_cast<std::uint32_t>(prog_.constants.size());
        bool constant = true;
        children args(stack_);
        arguments(fn, [&] {
            if (constant && constant_argument(pos.line)) return;
            if (constant) {
                constant = false;
                to_nodes(first, pos.line, args);
            }
            args.add(argument());
        });
        if (!at(token_kind::end_of_line) && !at(token_kind::end_of_file))
            fail(cur(), "unexpected " + describe(cur()) + " after the call; a call statement ends with its ')'");
        if (!constant) return add_statement(statement_kind::call, pos, 0, make_call(pos, fn, args));
        statement s;
        s.kind = statement_kind::constant_call;
        s.pos = pos;
        s.slot = fn;
        s.first = first;
        s.count = static_cast<std::uint32_t>(prog_.constants.size() - first);
        prog_.statements.push_back(s);
    }

    // Takes the current argument as a constant if it is one: a literal alone, or nothing.
    bool constant_argument(int line) {
        if (at(token_kind::comma) || at(token_kind::rparen)) {
            prog_.constants.emplace_back(constant_kind::skipped, 0, 0);
            return true;
        }
        const token& t = cur();
        if (!lone_operand() || t.kind == token_kind::identifier || t.pos.line != line ||
            t.pos.column > static_cast<int>(constant::max_column))
            return false;
        switch (t.kind) {
        case token_kind::number:
            // Literals are never negative; NaN fails the range check. Converted to 32 bits
            // and back, a whole number is itself.
            if (t.number >= 0 && t.number <= 4294967295.0 &&
                static_cast<double>(static_cast<std::uint32_t>(t.number)) == t.number) {
                prog_.constants.emplace_back(constant_kind::whole, t.pos.column, static_cast<std::uint32_t>(t.number));
            } else {
                prog_.constants.emplace_back(constant_kind::number, t.pos.column,
                                             static_cast<std::uint32_t>(prog_.numbers.size()));
                prog_.numbers.push_back(t.number);
            }
            break;
        case token_kind::string:
            prog_.constants.emplace_back(constant_kind::string, t.pos.column, add_string(t));
            break;
        case token_kind::logical:
            prog_.constants.emplace_back(constant_kind::logical, t.pos.column, t.logical ? 1 : 0);
            break;
        default: prog_.constants.emplace_back(constant_kind::nil, t.pos.column, 0); break;
        }
        take();
        return true;
    }

    // The constants from first on become the call's first argument nodes.
    void to_nodes(std::uint32_t first, int line, children& args) {
        for (std::size_t k = first; k < prog_.constants.size(); ++k) {
            const constant c = prog_.constants[k];
            const position pos{line, c.column()};
            switch (c.kind()) {
            case constant_kind::skipped: args.add(skipped_); break;
            case constant_kind::nil: args.add(leaf(node_kind::nil, pos, 0)); break;
            case constant_kind::logical: args.add(leaf(node_kind::logical, pos, c.payload)); break;
            case constant_kind::whole: args.add(number(pos, static_cast<double>(c.payload))); break;
            case constant_kind::number: args.add(number(pos, prog_.numbers[c.payload])); break;
            case constant_kind::string: args.add(leaf(node_kind::string, pos, c.payload)); break;
            }
        }
        prog_.constants.erase(prog_.constants.begin() + first, prog_.constants.end());
    }

    // Whether the current token is an argument by itself: a literal or a variable, followed by
    // the end of the argument. Most arguments are, and need no walk down the expression levels.
    bool lone_operand() const {
        const token_kind k = cur().kind, after = next().kind;
        if (after != token_kind::comma && after != token_kind::rparen) return false;
        return k == token_kind::number || k == token_kind::string || k == token_kind::logical || k == token_kind::nil ||
               k == token_kind::identifier;
    }

    // A left-out argument passes NIL and still counts; @name passes the variable itself.
    std::uint32_t argument() {
        if (at(token_kind::comma) || at(token_kind::rparen)) return skipped_;
        if (lone_operand()) return primary();
        if (!at(token_kind::at)) return expression();
        const position at_pos = cur().pos;
        take();
        if (!at(token_kind::identifier) || next().kind == token_kind::lparen)
            fail(cur(), "expected a variable name after '@', found " + describe(cur()));
        const std::uint32_t id = make(node_kind::by_ref, at_pos);
        prog_.nodes[id].index = slot(cur());
        take();
        return id;
    }

    // The library's table first, then the runtime's builtins; an unknown name is an error, but
    // parsing goes on so that one run reports every unknown name.
    // One callee per name as written: a script calls the same few functions on most lines.
    std::uint32_t resolve(const token& name) {
        const auto found = callee_ids_.find(name.text);
        if (found != callee_ids_.end()) {
            const callee& c = prog_.callees[found->second];
            if (!c.library && !c.builtin) errors_.push_back({file_, name.pos, unknown_function(name.text)});
            return found->second;
        }
        callee c;
        c.name = name.text;
        c.library = rt::host::find(name.text);
        if (!c.library) c.builtin = rt::find_builtin(name.text);
        if (!c.library && !c.builtin) errors_.push_back({file_, name.pos, unknown_function(name.text)});
        prog_.callees.push_back(std::move(c));
        const auto id = static_cast<std::uint32_t>(prog_.callees.size() - 1);
        callee_ids_.emplace(name.text, id);
        return id;
    }

    // IIF(c, a, b) and IF(c, a, b) are conditions too, and no slip of a function name.
    static std::string unknown_function(const std::string& name) {
        if (is_control_word(name)) return not_in_language("'" + name + "'");
        return "unknown function " + name + did_you_mean(name);
    }

    lexer& in_;
    std::string file_;
    std::array<token, 2> tokens_;
    unsigned cur_ = 0;
    int depth_ = 0;
    std::uint32_t skipped_ = 0;
    program prog_;
    std::vector<diagnostic> errors_;
    std::unordered_map<std::string, std::uint32_t> slots_;
    std::unordered_map<std::string, std::uint32_t> callee_ids_;
    std::vector<std::uint32_t> stack_;
};

}  // namespace

std::string diagnostic::str() const {
    return file + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column) + ": error: " + message;
}

parse_result parse(std::string_view source, std::string_view filename, source_encoding enc) {
    lexer in(source, filename, enc);
    parse_result parsed = parser(in, filename, source.size()).run();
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
