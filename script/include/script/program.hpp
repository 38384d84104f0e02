// A parsed script: statements over a flat table of expression nodes, every variable given a
// slot and every function name already bound to the library or a builtin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/builtins.hpp"
#include "runtime/host.hpp"
#include "runtime/value.hpp"

namespace scrfx::script {

// Line and column from 1; columns count characters, not bytes.
struct position {
    int line = 0;
    int column = 0;
};

enum class node_kind : std::uint8_t {
    number,    // a number literal: number()
    literal,   // index: into program::literals, any other literal
    skipped,   // a left-out call argument: NIL; one node, without a position, serves them all
    array,     // children: the elements
    variable,  // index: variable slot
    by_ref,    // index: variable slot; only as a call argument
    call,      // index: callee; children: the arguments
    negate,    // child: the operand
    chain,     // children: the first operand, then one apply node per operator, left to right
    apply,     // op and the right operand, as its child
};

// 24 bytes, copied as plain bytes: a long script is mostly these, one per literal.
struct node {
    node_kind kind = node_kind::literal;
    char op = 0;
    std::uint32_t index = 0;
    position pos;
    // A number literal keeps its value in the place of the children it has none of.
    std::uint32_t first = 0;  // into program::kids
    std::uint32_t count = 0;

    double number() const noexcept {
        double d;
        std::memcpy(&d, reinterpret_cast<const char*>(this) + offsetof(node, first), sizeof d);
        return d;
    }
    void set_number(double d) noexcept {
        std::memcpy(reinterpret_cast<char*>(this) + offsetof(node, first), &d, sizeof d);
    }
};
static_assert(offsetof(node, count) == offsetof(node, first) + 4 && sizeof(node) == offsetof(node, first) + 8);

struct callee {
    std::string name;  // as written, for messages
    const rt::library_function* library = nullptr;
    const rt::builtin* builtin = nullptr;
};

enum class statement_kind : std::uint8_t { call, assign, print };

struct statement {
    statement_kind kind = statement_kind::call;
    position pos;
    std::uint32_t slot = 0;   // assign: the target variable
    std::uint32_t first = 0;  // into program::kids: the call, the value, or the values printed
    std::uint32_t count = 0;
};

struct program {
    std::string file;
    std::vector<node> nodes;
    std::vector<rt::value> literals;  // the literals other than numbers
    std::vector<std::uint32_t> kids;
    std::vector<statement> statements;
    std::vector<callee> callees;
    std::vector<std::string> variables;  // each slot's name as first written

    const node& child(const node& n, std::uint32_t k) const { return nodes[kids[n.first + k]]; }
};

}  // namespace scrfx::script
