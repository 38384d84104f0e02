// fuzz_script: arbitrary bytes as a script file. The whole input is the file's text; it is parsed
// both as UTF-8 and as a legacy code page 437 file, and the first form that parses is run against
// a fresh emulated screen with a step budget. Either the parser reports errors, or the run ends
// (normally, with a runtime error, or stopped by the budget); every error reads
// "fuzz.prg:LINE:COL: error: MESSAGE" on one line, and nothing outside the screen pages changes.
//
// The library's own pauses are not script steps, so a script that asks for long animations is cut
// short: once its pauses have counted more than a few million steps, the run is cancelled at the
// script's next step, as Ctrl-C would.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pc/adapter.hpp"
#include "runtime/host.hpp"
#include "script/script.hpp"

namespace {

constexpr std::string_view file_name = "fuzz.prg";
constexpr std::uint64_t step_budget = 20000;
constexpr std::uint64_t pause_step_budget = 4'000'000;

[[noreturn]] void fail(const char* what, std::string_view detail) {
    std::fprintf(stderr, "fuzz_script: %s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

bool all_digits(std::string_view s) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// FILE:LINE:COL: error: MESSAGE, with LINE and COL from 1, on one line.
void check_diagnostic(const scrfx::script::diagnostic& d) {
    const std::string s = d.str();
    if (s.find('\n') != std::string::npos || s.find('\r') != std::string::npos) fail("diagnostic spans lines", s);
    if (s.rfind(std::string(file_name) + ":", 0) != 0) fail("diagnostic does not start with the file name", s);
    std::string_view rest = std::string_view(s).substr(file_name.size() + 1);
    const std::size_t c1 = rest.find(':');
    const std::size_t c2 = c1 == std::string_view::npos ? c1 : rest.find(':', c1 + 1);
    if (c2 == std::string_view::npos) fail("diagnostic without LINE:COL", s);
    const std::string_view line = rest.substr(0, c1), col = rest.substr(c1 + 1, c2 - c1 - 1);
    if (!all_digits(line) || !all_digits(col) || line[0] == '0' || col[0] == '0') fail("bad LINE:COL", s);
    const std::string_view tail = rest.substr(c2);
    if (tail.rfind(": error: ", 0) != 0 || tail.size() == 9) fail("diagnostic without \": error: MESSAGE\"", s);
}

// Cancels the run once the library's pauses have counted more than the budget.
class pause_cap : public scrfx::pc::observer {
public:
    volatile std::sig_atomic_t cancel = 0;
    void on_pause(const scrfx::pc::adapter&, std::uint32_t steps) override {
        total_ += steps;
        if (total_ > pause_step_budget) cancel = 1;
    }
    bool wants_zero_pauses() const noexcept override { return false; }  // they count nothing

private:
    std::uint64_t total_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace scrfx;
    const std::string_view source(reinterpret_cast<const char*>(data), size);

    const script::parse_result as_utf8 = script::parse(source, file_name, script::source_encoding::utf8);
    const script::parse_result as_cp437 = script::parse(source, file_name, script::source_encoding::cp437);
    for (const auto* parsed : {&as_utf8, &as_cp437}) {
        if (parsed->errors.size() > script::max_errors + 1) fail("too many errors", std::to_string(parsed->errors.size()));
        for (const auto& d : parsed->errors) check_diagnostic(d);
    }
    const script::parse_result* runnable = as_utf8.ok() ? &as_utf8 : as_cp437.ok() ? &as_cp437 : nullptr;
    if (!runnable) return 0;

    pc::adapter screen;
    pause_cap cap;
    screen.add_observer(&cap);
    screen.set_cancel_flag(&cap.cancel);
    std::size_t printed = 0;
    script::run_result result;
    {
        rt::host host(screen);
        const script::output_sink out = [&](std::string_view line) { printed += line.size() + 1; };
        result = script::run(runnable->prog, host, out, script::limits{step_budget, &cap.cancel});
    }
    screen.remove_observer(&cap);

    if (!screen.guards_intact()) fail("a byte outside the pages changed", "");
    if (result.error) check_diagnostic(*result.error);
    if (result.interrupted && !result.error) fail("an interrupted run reported no error", "");
    // A step may build up to 16 MiB of string, counted one more step per 4 KiB.
    if (result.steps > step_budget + 4096 + 1) fail("the step budget was overrun", std::to_string(result.steps));
    (void)printed;
    return 0;
}
