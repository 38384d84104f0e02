// Runs script text in memory: what it printed, and its first error as "LINE:COL: message".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pc/adapter.hpp"
#include "runtime/host.hpp"
#include "script/script.hpp"

namespace scrfx::test {

struct script_outcome {
    std::string out;    // each printed line followed by '\n'
    std::string error;  // empty when the script parsed and ran to its end
};

inline std::string where(const script::diagnostic& d) {
    return std::to_string(d.pos.line) + ":" + std::to_string(d.pos.column) + ": " + d.message;
}

struct script_rig {
    pc::adapter screen;
    rt::host host{screen};

    std::span<const std::uint8_t, 4000> page() const { return screen.active_page(); }

    script_outcome run(std::string_view source, script::limits lim = {},
                       script::source_encoding enc = script::source_encoding::utf8) {
        script_outcome o;
        const script::parse_result p = script::parse(source, "t.prg", enc);
        if (!p.ok()) {
            o.error = where(p.errors.front());
            return o;
        }
        const script::run_result r = script::run(
            p.prog, host,
            [&](std::string_view line) {
                o.out.append(line);
                o.out += '\n';
            },
            lim);
        if (r.error) o.error = where(*r.error);
        return o;
    }
};

}  // namespace scrfx::test
