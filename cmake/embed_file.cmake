# Script mode: writes OUT, a C++ file defining std::string_view FUNCTION() with the bytes of IN.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" n)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX MATCH "^(.*)::([^:]+)$" _ "${FUNCTION}")
set(ns ${CMAKE_MATCH_1})
set(fn ${CMAKE_MATCH_2})
math(EXPR size "${n} / 2")
file(WRITE ${OUT}.tmp "// Generated from ${IN}; edit that file instead.
#include <string_view>

namespace ${ns} {

namespace {
constexpr char embedded_bytes[${size} + 1] = {
    ${bytes}'\\0'};
}  // namespace

std::string_view ${fn}() noexcept { return {embedded_bytes, ${size}}; }

}  // namespace ${ns}
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
