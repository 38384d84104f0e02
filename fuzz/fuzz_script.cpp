// fuzz_script: arbitrary bytes as a script file. The whole input is the file's text; it is parsed
// both as UTF-8 and as a legacy code page 437 file, and the first form that parses is run against
// a fresh emulated screen with a step budget. Either the parser reports errors, or the run ends
// (normally, with a runtime error, or stopped by the budget); every error reads
// "fuzz.prg:LINE:COL: error: MESSAGE" on one line, and nothing outside the screen pages changes.
//
// Inputs of an odd number of bytes also run paced, with a step of 1 ns, and must end exactly as
// unpaced: the same pages, printed lines, error, steps and pauses.
//
// The library's own pauses are not script steps, so a script that asks for long animations is cut
// short: once its pauses have counted more than a few million steps, the run is cancelled at the
// script's next step, as Ctrl-C would.
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "pc/adapter.hpp"
#include "runtime/host.hpp"
#include "script/script.hpp"

namespace {

constexpr std::string_view file_name = "fuzz.prg";
constexpr std::uint64_t step_budget = 20000;
constexpr std::uint64_t pause_step_budget = 4'000'000;
// At most 4 ms of pacing for a whole budget of pause steps.
constexpr std::uint64_t paced_step_ns = 1;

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

// What a run leaves behind, to compare a paced run with an unpaced one.
struct outcome {
    std::array<std::uint8_t, SCRFX_PAGE_BYTES> colour{}, mono{};
    std::uint64_t printed_hash = 14695981039346656037u;  // FNV-1a of the printed lines
    std::string error;
    bool interrupted = false;
    std::uint64_t steps = 0, pause_events = 0, pause_steps = 0;
    friend bool operator==(const outcome&, const outcome&) = default;
};

outcome run_once(const scrfx::script::program& prog, std::uint64_t step_ns) {
    using namespace scrfx;
    pc::adapter screen;
    screen.set_step_ns(step_ns);
    pause_cap cap;
    screen.add_observer(&cap);
    screen.set_cancel_flag(&cap.cancel);
    outcome o;
    script::run_result result;
    {
        rt::host host(screen);
        const script::output_sink out = [&](std::string_view line) {
            for (const char c : line) o.printed_hash = (o.printed_hash ^ static_cast<std::uint8_t>(c)) * 1099511628211u;
            o.printed_hash = (o.printed_hash ^ '\n') * 1099511628211u;
        };
        result = script::run(prog, host, out, script::limits{step_budget, &cap.cancel});
    }
    screen.remove_observer(&cap);

    if (!screen.guards_intact()) fail("a byte outside the pages changed", "");
    if (result.error) check_diagnostic(*result.error);
    if (result.interrupted && !result.error) fail("an interrupted run reported no error", "");
    // A step may build up to 16 MiB of string, counted one more step per 4 KiB.
    if (result.steps > step_budget + 4096 + 1) fail("the step budget was overrun", std::to_string(result.steps));
    std::memcpy(o.colour.data(), screen.page(SCRFX_COLOUR_SEGMENT), SCRFX_PAGE_BYTES);
    std::memcpy(o.mono.data(), screen.page(SCRFX_MONO_SEGMENT), SCRFX_PAGE_BYTES);
    if (result.error) o.error = result.error->str();
    o.interrupted = result.interrupted;
    o.steps = result.steps;
    o.pause_events = screen.pause_events();
    o.pause_steps = screen.pause_steps();
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace scrfx;
    const std::string_view source(reinterpret_cast<const char*>(data), size);

    const script::parse_result as_utf8 = script::parse(source, file_name, script::source_encoding::utf8);
    const script::parse_result as_cp437 = script::parse(source, file_name, script::source_encoding::cp437);
    for (const auto* parsed : {&as_utf8, &as_cp437}) {
        if (parsed->errors.size() > script::max_errors + 1)
            fail("too many errors", std::to_string(parsed->errors.size()));
        for (const auto& d : parsed->errors) check_diagnostic(d);
    }
    const script::parse_result* runnable = as_utf8.ok() ? &as_utf8 : as_cp437.ok() ? &as_cp437 : nullptr;
    if (!runnable) return 0;

    const outcome unpaced = run_once(runnable->prog, 0);
    // Odd-sized inputs run a second time paced, with a tiny step so the pacing's clock and sleeps
    // run without slowing the fuzzer: the time a step takes must change nothing else.
    if (size % 2 == 1) {
        const outcome paced = run_once(runnable->prog, paced_step_ns);
        if (!(paced == unpaced)) fail("a paced run ends otherwise than an unpaced one", paced.error);
    }
    return 0;
}
