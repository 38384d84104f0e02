// A parsed script: statements over a flat table of expression nodes, or for a call of literal
// arguments over a table of constants, every variable given a slot and every function name
// already bound to the library or a builtin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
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
    string,    // index: into program::strings
    logical,   // index: 1 for .T., 0 for .F.
    nil,       // the literal NIL
    skipped,   // a left-out call argument: NIL; one node, without a position, serves them all
    array,     // children: the elements
    variable,  // index: variable slot
    by_ref,    // index: variable slot; only as a call argument
    call,      // index: callee; children: the arguments
    negate,    // child: the operand
    chain,     // children: the first operand, then one apply node per operator, left to right
    apply,     // op and the right operand, as its child
};

// 24 bytes, copied as plain bytes.
struct node {
    node_kind kind = node_kind::nil;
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

enum class constant_kind : std::uint8_t {
    skipped,  // a left-out argument: NIL, and no step
    nil,
    logical,  // payload: 1 for .T., 0 for .F.
    whole,    // a whole number 0 to 2^32 - 1: payload
    number,   // any other number: payload indexes program::numbers
    string,   // payload indexes program::strings
};

// An argument of a constant call: a call statement whose arguments are all literals or left
// out, on the statement's own line. Most lines of a generated script are such calls; their
// arguments take 8 bytes each instead of a node, and become values only as the call is made.
struct constant {
    static constexpr std::uint32_t max_column = (1u << 29) - 1;

    constant(constant_kind k, int column, std::uint32_t value)
        : bits(static_cast<std::uint32_t>(k) | static_cast<std::uint32_t>(column) << 3), payload(value) {}

    constant_kind kind() const noexcept { return static_cast<constant_kind>(bits & 7u); }
    // On the statement's line; 0 for a left-out argument.
    int column() const noexcept { return static_cast<int>(bits >> 3); }

    std::uint32_t bits;  // the kind in the low 3 bits, the column above them
    std::uint32_t payload;
};
static_assert(sizeof(constant) == 8);

struct callee {
    std::string name;  // as written, for messages
    const rt::library_function* library = nullptr;
    const rt::builtin* builtin = nullptr;
};

enum class statement_kind : std::uint8_t { call, assign, print, constant_call };

struct statement {
    statement_kind kind = statement_kind::call;
    position pos;
    std::uint32_t slot = 0;   // assign: the target variable; constant_call: the callee
    std::uint32_t first = 0;  // into program::kids: the call, the value, or the values printed;
                              // constant_call: into program::constants, the arguments
    std::uint32_t count = 0;
};

struct program {
    std::string file;
    std::vector<node> nodes;
    std::vector<std::uint32_t> kids;
    std::vector<constant> constants;
    std::vector<statement> statements;
    std::vector<callee> callees;
    std::vector<std::string> variables;  // each slot's name as first written
    std::vector<double> numbers;         // the constants' numbers that are not small and whole
    rt::string_store strings;            // the string literals, lent to every run

    const node& child(const node& n, std::uint32_t k) const { return nodes[kids[n.first + k]]; }
    std::span<const constant> arguments(const statement& s) const { return {constants.data() + s.first, s.count}; }
};

}  // namespace scrfx::script
