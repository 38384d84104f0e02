#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <span>
#include <unordered_map>

#include "hints.hpp"
#include "script/script.hpp"
#include "stack_frame.hpp"

namespace scrfx::script {

namespace {

// Thrown to stop the run with a runtime error.
struct failure {
    position pos;
    std::string message;
};

void append_number(std::string& out, double d) {
    char buf[512];
    std::to_chars_result r{};
    if (d == 0) return void(out += '0');  // -0 as well
    // A NaN's sign bit means nothing, and to_chars would show it ("-nan").
    if (std::isnan(d)) return void(out += "nan");
    if (std::isfinite(d) && d == std::trunc(d)) r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    else r = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, r.ptr);
}

void append_date(std::string& out, rt::date d) {
    // The empty date shows as blanks, as the host's DTOS writes it.
    if (d.yyyymmdd == 0) return void(out += "        ");
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08d", static_cast<int>(d.yyyymmdd));
    out += buf;
}

// Appends a value as ? shows it; on_value runs before each value and element, and may throw.
template <class F>
void append_value(std::string& out, const rt::value& v, bool quoted, F&& on_value) {
    on_value(out);
    if (const rt::string_value* s = v.as_string()) {
        if (quoted) out += '"';
        out += s->view();
        if (quoted) out += '"';
    } else if (const double* d = v.as_number()) {
        append_number(out, *d);
    } else if (const bool* b = v.as_logical()) {
        out += *b ? ".T." : ".F.";
    } else if (const rt::date* dt = v.as_date()) {
        append_date(out, *dt);
    } else if (const rt::array_ptr* a = v.as_array()) {
        out += '{';
        if (*a) {
            bool first = true;
            for (const rt::value& e : **a) {
                if (!first) out += ", ";
                first = false;
                append_value(out, e, true, on_value);
            }
        }
        out += '}';
    } else {
        out += "NIL";
    }
}

const char* op_name(char op) {
    switch (op) {
    case '+': return "'+'";
    case '-': return "'-'";
    case '*': return "'*'";
    default: return "'/'";
    }
}

// Where a constant call's arguments are made, each call's over the last one's. Their values
// hold nothing that needs freeing (numbers, logicals, NIL, borrowed strings) and are read only
// through a span of const values, so each ends its life unchanged with nothing to destroy, and
// the room is plain bytes that grows once to the longest such call.
class constant_args {
public:
    rt::value* room(std::size_t n) {
        if (n > size_) {
            slots_.reset(new slot[n]);
            size_ = n;
        }
        return reinterpret_cast<rt::value*>(slots_.get());
    }

private:
    struct alignas(rt::value) slot {
        unsigned char bytes[sizeof(rt::value)];
    };
    std::unique_ptr<slot[]> slots_;
    std::size_t size_ = 0;
};

class evaluator {
public:
    evaluator(const program& p, rt::host& h, const output_sink& out, const limits& lim)
        : p_(p), host_(h), out_(out), lim_(lim), vars_(p.variables.size()) {}

    evaluator(const evaluator&) = delete;
    evaluator& operator=(const evaluator&) = delete;

    std::uint64_t steps() const noexcept { return steps_; }
    // The statement being executed, or the last one.
    position running() const noexcept { return running_; }
    bool interrupted() const noexcept { return interrupted_; }

    void exec(const statement& s) {
        running_ = s.pos;
        if (s.kind == statement_kind::constant_call) {
            constant_call(s);
        } else {
            tick(s.pos);
            switch (s.kind) {
            case statement_kind::call: eval(root(s, 0)); break;
            case statement_kind::assign: assign(s.slot, eval(root(s, 0))); break;
            case statement_kind::print: print(s); break;
            case statement_kind::constant_call: break;
            }
        }
        // A signal during a library call stops its pacing, so the call ends early and nothing
        // after it would notice: not even the last statement may count as having run.
        check_cancel();
    }

private:
    const node& root(const statement& s, std::uint32_t k) const { return p_.nodes[p_.kids[s.first + k]]; }

    [[noreturn]] void fail(position pos, std::string message) { throw failure{pos, std::move(message)}; }

    // An interrupt names the statement that was running, wherever inside it the run noticed.
    void check_cancel() {
        if (lim_.cancel && *lim_.cancel != 0) {
            interrupted_ = true;
            fail(running_, "interrupted");
        }
    }

    // Whether n more steps would stop the run: the cancel flag, or the budget.
    bool stops_within(std::uint64_t n) const noexcept {
        return (lim_.cancel && *lim_.cancel != 0) || (lim_.max_steps != 0 && steps_ + n > lim_.max_steps);
    }

    void tick(position pos, std::uint64_t n = 1) {
        steps_ += n;
        check_cancel();
        if (lim_.max_steps != 0 && steps_ > lim_.max_steps)
            fail(pos, "step limit of " + std::to_string(lim_.max_steps) + " exceeded");
    }

    // Building strings costs in proportion to their size, so a step budget bounds the time too;
    // and what they hold together is bounded, so no script can exhaust memory.
    void charge(position pos, const rt::value& v) {
        const rt::string_value* s = v.as_string();
        if (!s) return;
        tick(pos, s->size() / 4096);
        if (rt::live_string_bytes() > lim_.max_string_bytes)
            fail(pos, "the script holds more than " + std::to_string(lim_.max_string_bytes) + " bytes of strings");
    }

    const std::string& var_name(std::uint32_t slot) const { return p_.variables[slot]; }

    // A slip of the name of a variable that has a value by now, as ", did you mean 'total'?".
    std::string near_variable(std::uint32_t slot) const {
        std::vector<std::string_view> set;
        for (std::uint32_t k = 0; k < p_.variables.size(); ++k)
            if (k != slot && vars_[k]) set.push_back(p_.variables[k]);
        const auto near = near_name(var_name(slot), set);
        return near ? ", did you mean '" + std::string(*near) + "'?" : std::string();
    }

    const rt::variable& assigned(const node& n) {
        const rt::variable& v = vars_[n.index];
        if (!v)
            fail(n.pos, "variable '" + var_name(n.index) + "' is used before it is assigned" + near_variable(n.index));
        return v;
    }

    void assign(std::uint32_t slot, const rt::value& v) {
        rt::value stored = v.deref();
        if (vars_[slot]) *vars_[slot] = std::move(stored);
        else vars_[slot] = std::make_shared<rt::value>(std::move(stored));
    }

    int depth_of(const rt::value& v) const {
        const rt::array_ptr* a = v.as_array();
        if (!a || !*a) return 0;
        const auto it = depth_.find(a->get());
        return it != depth_.end() ? it->second : 1;
    }

    rt::value eval(const node& n) {
        if (n.kind == node_kind::skipped) return {};  // it has no position to stop at
        tick(n.pos);
        switch (n.kind) {
        case node_kind::skipped:
        case node_kind::number: return rt::value::num(n.number());
        case node_kind::string: return rt::value(p_.strings.borrow(n.index));
        case node_kind::logical: return rt::value(n.index != 0);
        case node_kind::nil: return {};
        case node_kind::variable: return *assigned(n);
        case node_kind::by_ref: return rt::value(rt::reference{assigned(n)});
        case node_kind::array: return array(n);
        case node_kind::call: return call(n);
        case node_kind::negate: {
            const rt::value v = eval(p_.child(n, 0));
            const double* d = v.as_number();
            if (!d) fail(n.pos, std::string("unary '-' needs a number, not ") + rt::type_name(v));
            return rt::value::num(-*d);
        }
        case node_kind::chain: {
            rt::value acc = eval(p_.child(n, 0));
            for (std::uint32_t k = 1; k < n.count; ++k) {
                const node& a = p_.child(n, k);
                tick(a.pos);
                acc = apply(a, acc, eval(p_.child(a, 0)));
            }
            return acc;
        }
        case node_kind::apply: break;
        }
        fail(n.pos, "internal error: misplaced operator");
    }

    rt::value apply(const node& op, const rt::value& a, const rt::value& b) {
        const double* x = a.as_number();
        const double* y = b.as_number();
        if (op.op == '+') {
            const rt::string_value* s = a.as_string();
            const rt::string_value* t = b.as_string();
            if (s && t) {
                if (s->size() + t->size() > rt::max_string_size)
                    fail(op.pos,
                         "'+' would build a string longer than " + std::to_string(rt::max_string_size) + " bytes");
                std::string joined;
                joined.reserve(s->size() + t->size());
                joined.append(s->view()).append(t->view());
                rt::value r = rt::value::str(joined);
                charge(op.pos, r);
                return r;
            }
            if (x && y) return rt::value::num(*x + *y);
            fail(op.pos, std::string("'+' needs two numbers or two strings, not ") + rt::type_name(a) + " and " +
                             rt::type_name(b));
        }
        if (!x || !y)
            fail(op.pos, std::string(op_name(op.op)) + " needs two numbers, not " + rt::type_name(a) + " and " +
                             rt::type_name(b));
        switch (op.op) {
        case '-': return rt::value::num(*x - *y);
        case '*': return rt::value::num(*x * *y);
        default:
            if (*y == 0) fail(op.pos, "division by zero");
            return rt::value::num(*x / *y);
        }
    }

    rt::value array(const node& n) {
        rt::array elems;
        elems.reserve(n.count);
        int depth = 1;
        for (std::uint32_t k = 0; k < n.count; ++k) {
            elems.push_back(eval(p_.child(n, k)));
            depth = std::max(depth, 1 + depth_of(elems.back()));
        }
        if (depth > max_nesting) fail(n.pos, "arrays nested more than " + std::to_string(max_nesting) + " levels deep");
        auto a = std::make_shared<rt::array>(std::move(elems));
        // A freed array's address may come back for a new one: the entry is replaced.
        depth_.insert_or_assign(a.get(), depth);
        return rt::value(std::move(a));
    }

    // A call's arguments lie on one stack shared by all calls (see stack_frame).
    using arg_frame = stack_frame<rt::value>;

    rt::value call(const node& n) {
        const arg_frame frame(args_);
        for (std::uint32_t k = 0; k < n.count; ++k) {
            // Literals, most arguments, go onto the stack in place.
            const node& a = p_.child(n, k);
            switch (a.kind) {
            case node_kind::skipped: args_.emplace_back(); break;
            case node_kind::number:
                tick(a.pos);
                args_.emplace_back(a.number());
                break;
            case node_kind::string:
                tick(a.pos);
                args_.emplace_back(p_.strings.borrow(a.index));
                break;
            default: {
                rt::value v = eval(a);
                args_.push_back(std::move(v));
            }
            }
        }
        return invoke(p_.callees[n.index], n.pos, frame.items(), [&](std::uint32_t k) {
            const node& a = p_.child(n, k);
            return a.kind == node_kind::skipped ? n.pos : a.pos;
        });
    }

    // A call statement of constants: the statement, its call and each argument given are a
    // step each, as they are for a call of nodes. They are counted at once, and one by one only
    // when the budget or the cancel flag is to stop the statement, so that it stops where and
    // as it would have.
    void constant_call(const statement& s) {
        const std::span<const constant> given = p_.arguments(s);
        rt::value* const out = constant_args_.room(given.size());
        std::uint64_t steps = 2;
        for (std::size_t k = 0; k < given.size(); ++k) {
            const constant c = given[k];
            // Whole numbers and strings are nearly every argument: tested first, they cost
            // a predictable branch rather than a jump through the table.
            if (c.kind() == constant_kind::whole) {
                ::new (out + k) rt::value(static_cast<double>(c.payload));
                ++steps;
                continue;
            }
            if (c.kind() == constant_kind::string) {
                ::new (out + k) rt::value(p_.strings.borrow(c.payload));
                ++steps;
                continue;
            }
            switch (c.kind()) {
            case constant_kind::skipped: ::new (out + k) rt::value(); continue;
            case constant_kind::nil: ::new (out + k) rt::value(); break;
            case constant_kind::logical: ::new (out + k) rt::value(c.payload != 0); break;
            case constant_kind::whole: ::new (out + k) rt::value(static_cast<double>(c.payload)); break;
            case constant_kind::number: ::new (out + k) rt::value(p_.numbers[c.payload]); break;
            case constant_kind::string: ::new (out + k) rt::value(p_.strings.borrow(c.payload)); break;
            }
            ++steps;
        }
        const auto at = [&](std::uint32_t k) {
            const constant& c = given[k];
            return c.kind() == constant_kind::skipped ? s.pos : position{s.pos.line, c.column()};
        };
        if (stops_within(steps)) {
            tick(s.pos);
            tick(s.pos);
            for (std::uint32_t k = 0; k < s.count; ++k)
                if (given[k].kind() != constant_kind::skipped) tick(at(k));
        } else {
            steps_ += steps;
        }
        invoke(p_.callees[s.slot], s.pos, {std::launder(out), given.size()}, at);
    }

    // Calls fn at pos; arg_pos(k) is where argument k (from 0) stands, for a builtin's error.
    template <class F>
    rt::value invoke(const callee& fn, position pos, std::span<const rt::value> args, F&& arg_pos) {
        rt::value result = fn.library ? host_.call(*fn.library, args) : call_builtin(fn, pos, args, arg_pos);
        charge(pos, result);
        return result;
    }

    template <class F>
    rt::value call_builtin(const callee& fn, position pos, std::span<const rt::value> args, F&& arg_pos) {
        if (!fn.builtin) fail(pos, "unknown function " + fn.name);
        try {
            return rt::call_builtin(*fn.builtin, host_, args);
        } catch (const rt::builtin_error& e) {
            const int k = e.argument();
            const bool at_argument = k >= 1 && static_cast<std::size_t>(k) <= args.size();
            fail(at_argument ? arg_pos(static_cast<std::uint32_t>(k - 1)) : pos, e.what());
        }
    }

    void print(const statement& s) {
        std::vector<rt::value> values;
        values.reserve(s.count);
        for (std::uint32_t k = 0; k < s.count; ++k) values.push_back(eval(root(s, k)));
        std::string line;
        // Each value printed is a step and the line is bounded, so an array that holds the same
        // array many times over cannot print for ever.
        const auto on_value = [&](const std::string& so_far) {
            tick(s.pos);
            if (so_far.size() > rt::max_string_size)
                fail(s.pos, "the line to print is longer than " + std::to_string(rt::max_string_size) + " bytes");
        };
        for (std::size_t k = 0; k < values.size(); ++k) {
            if (k != 0) line += ' ';
            append_value(line, values[k], false, on_value);
        }
        if (line.size() > rt::max_string_size)
            fail(s.pos, "the line to print is longer than " + std::to_string(rt::max_string_size) + " bytes");
        tick(s.pos, line.size() / 4096);
        if (out_) out_(line);
    }

    const program& p_;
    rt::host& host_;
    const output_sink& out_;
    limits lim_;
    std::vector<rt::variable> vars_;
    std::vector<rt::value> args_;
    constant_args constant_args_;
    // The nesting depth of every array built, by address. Every array comes from here and nests
    // at most max_nesting deep, so freeing one recurses no deeper than that.
    std::unordered_map<const rt::array*, int> depth_;
    std::uint64_t steps_ = 0;
    position running_;  // the statement being executed
    bool interrupted_ = false;
};

}  // namespace

run_result run(const program& prog, rt::host& host, const output_sink& out, const limits& lim) {
    run_result result;
    evaluator ev(prog, host, out, lim);
    try {
        for (const statement& s : prog.statements) ev.exec(s);
    } catch (const failure& f) {
        result.error = diagnostic{prog.file, f.pos, f.message};
    } catch (const std::bad_alloc&) {
        result.error = diagnostic{prog.file, ev.running(), "out of memory"};
    }
    result.interrupted = ev.interrupted();
    result.steps = ev.steps();
    return result;
}

std::string format_value(const rt::value& v) {
    std::string out;
    append_value(out, v, false, [](const std::string&) {});
    return out;
}

}  // namespace scrfx::script
