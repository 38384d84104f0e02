// The playground's way into the runner and the pictures: a run of a whole script kept with
// everything the page shows of it (output, every pause as a frame, the final page, the errors),
// and the page drawn as the VGA shows it, as RGBA for a canvas. Plain C functions, so the page's
// JavaScript calls them with numbers and pointers into the module's memory.
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <emscripten/emscripten.h>

#include "pc/adapter.hpp"
#include "pc/cp437.hpp"
#include "pc/frames.hpp"
#include "picture/font.hpp"
#include "picture/raster.hpp"
#include "runtime/host.hpp"
#include "script/script.hpp"

namespace scrfx::web {

std::string_view vga_font_bytes() noexcept;  // built in from the console font

namespace {

// The pauses kept of one run: far past any real script's animation (the demo pauses 602 times,
// a full-screen IMBOX 2000), and within what a browser tab holds without strain. Past it the
// run goes on and its final screen is shown; the page says the rest was not recorded.
constexpr std::size_t max_frames = 16384;

// Every pause as the scrfx command's --frames records it: the step count, little-endian, and
// the active page at that moment.
class frame_log final : public pc::observer {
public:
    void on_pause(const pc::adapter& a, std::uint32_t steps) override {
        ++count_;
        if (count_ > max_frames) return;
        pc::encode_frame(steps, a.active_page(), record_);
        bytes_.insert(bytes_.end(), record_.begin(), record_.end());
        modes_.push_back(static_cast<std::uint8_t>(a.mode()));
    }
    bool wants_zero_pauses() const noexcept override { return true; }

    std::uint64_t count() const noexcept { return count_; }
    std::uint64_t kept() const noexcept { return count_ < max_frames ? count_ : max_frames; }
    const std::vector<std::uint8_t>& bytes() const noexcept { return bytes_; }
    // The video mode at each kept pause, which decides how its page is shown.
    const std::vector<std::uint8_t>& modes() const noexcept { return modes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::vector<std::uint8_t> modes_;
    std::uint64_t count_ = 0;
    pc::frame_record record_{};
};

enum class status : int { done = 0, syntax_error = 1, runtime_error = 2 };

struct run_record {
    status how = status::done;
    std::string output;                         // what ? printed, each line ending in a newline, as bytes
    std::vector<std::uint32_t> output_at;       // for each line, the pauses recorded before it
    std::string errors;                         // "FILE:LINE:COL: error: MESSAGE" lines, UTF-8
    std::vector<std::int32_t> error_positions;  // line and column of each error
    frame_log frames;
    std::array<std::uint8_t, SCRFX_PAGE_BYTES> page{};
    unsigned mode = 3;
    std::uint64_t steps = 0;
};

std::unique_ptr<run_record> last_run;

void add_error(run_record& r, const script::diagnostic& d) {
    r.errors += d.str();
    r.errors += '\n';
    r.error_positions.push_back(d.pos.line);
    r.error_positions.push_back(d.pos.column);
}

void run_script(run_record& r, std::string_view source, std::string_view name, int mode, bool cp437,
                std::uint64_t max_steps) {
    const script::parse_result parsed =
        script::parse(source, name, cp437 ? script::source_encoding::cp437 : script::source_encoding::utf8);
    if (!parsed.ok()) {
        r.how = status::syntax_error;
        for (const script::diagnostic& d : parsed.errors) add_error(r, d);
        return;
    }
    pc::adapter screen;
    if (mode >= 0) screen.set_mode(static_cast<unsigned>(mode));
    // The page paces the frames itself, so the run goes at full speed.
    screen.set_step_ns(0);
    screen.add_observer(&r.frames);
    try {
        rt::host host(screen);
        const script::output_sink out = [&](std::string_view line) {
            r.output.append(line);
            r.output += '\n';
            r.output_at.push_back(static_cast<std::uint32_t>(r.frames.kept()));
        };
        const script::run_result result = script::run(parsed.prog, host, out, script::limits{max_steps});
        r.steps = result.steps;
        if (!result.ok()) {
            r.how = status::runtime_error;
            add_error(r, *result.error);
        }
    } catch (const std::exception& e) {
        // Memory ran out: the message has no place in the script, so it has none.
        r.how = status::runtime_error;
        r.errors += std::string(name) + ": error: " + e.what() + "\n";
        r.error_positions.insert(r.error_positions.end(), {0, 0});
    }
    screen.remove_observer(&r.frames);
    std::memcpy(r.page.data(), screen.active_page().data(), SCRFX_PAGE_BYTES);
    r.mode = screen.mode();
}

const picture::font* vga_font() {
    static const std::optional<picture::font> f = [] {
        const std::string_view b = vga_font_bytes();
        auto parsed = picture::font::parse({reinterpret_cast<const std::uint8_t*>(b.data()), b.size()});
        if (auto* font = std::get_if<picture::font>(&parsed)) return std::optional<picture::font>(*font);
        return std::optional<picture::font>();
    }();
    return f ? &*f : nullptr;
}

std::array<std::uint8_t, SCRFX_PAGE_BYTES> page_in{};
picture::image picture_out;
std::vector<std::uint8_t> rgba_out;
std::string text_out;

}  // namespace

}  // namespace scrfx::web

using namespace scrfx;
using namespace scrfx::web;

extern "C" {

// Runs a script of `length` bytes; mode < 0 keeps the adapter's mode 3. The result stays until
// the next run. Returns 0 done, 1 syntax errors, 2 a runtime error.
EMSCRIPTEN_KEEPALIVE int scrfx_web_run(const char* source, std::size_t length, const char* name, int mode, int cp437,
                                       double max_steps) {
    last_run = std::make_unique<run_record>();
    run_script(*last_run, {source, length}, name, mode, cp437 != 0,
               max_steps > 0 ? static_cast<std::uint64_t>(max_steps) : 0);
    return static_cast<int>(last_run->how);
}

EMSCRIPTEN_KEEPALIVE const char* scrfx_web_output() { return last_run->output.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t scrfx_web_output_size() { return last_run->output.size(); }
EMSCRIPTEN_KEEPALIVE const std::uint32_t* scrfx_web_output_at() { return last_run->output_at.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t scrfx_web_output_lines() { return last_run->output_at.size(); }
EMSCRIPTEN_KEEPALIVE const char* scrfx_web_errors() { return last_run->errors.c_str(); }
EMSCRIPTEN_KEEPALIVE std::size_t scrfx_web_errors_size() { return last_run->errors.size(); }
EMSCRIPTEN_KEEPALIVE const std::int32_t* scrfx_web_error_positions() { return last_run->error_positions.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t scrfx_web_error_count() { return last_run->error_positions.size() / 2; }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* scrfx_web_frames() { return last_run->frames.bytes().data(); }
EMSCRIPTEN_KEEPALIVE std::size_t scrfx_web_frames_size() { return last_run->frames.bytes().size(); }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* scrfx_web_frame_modes() { return last_run->frames.modes().data(); }
EMSCRIPTEN_KEEPALIVE double scrfx_web_pauses() { return static_cast<double>(last_run->frames.count()); }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* scrfx_web_page() { return last_run->page.data(); }
EMSCRIPTEN_KEEPALIVE unsigned scrfx_web_mode() { return last_run->mode; }
EMSCRIPTEN_KEEPALIVE double scrfx_web_steps() { return static_cast<double>(last_run->steps); }

// Where the page to draw is put before scrfx_web_render.
EMSCRIPTEN_KEEPALIVE std::uint8_t* scrfx_web_page_in() { return page_in.data(); }

// Draws page_in as the VGA shows it in `mode`, with bit 7 as blink (and the blink's visible or
// hidden half) or as a bright background; RGBA rows of scrfx_web_render_width pixels, or null
// when the built-in font is unusable.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* scrfx_web_render(unsigned mode, int blink, int blink_visible) {
    const picture::font* f = vga_font();
    if (!f) return nullptr;
    const picture::render_options o{pc::display_for_mode(mode), blink ? pc::bit7::blink : pc::bit7::bright_background,
                                    blink_visible != 0};
    picture::render_page(picture::page_view(page_in), *f, o, picture_out);
    static const auto palette = picture::picture_palette();
    rgba_out.resize(picture_out.pixels.size() * 4);
    std::uint8_t* p = rgba_out.data();
    for (std::uint8_t index : picture_out.pixels) {
        const std::uint32_t c = palette[index];
        *p++ = static_cast<std::uint8_t>(c >> 16);
        *p++ = static_cast<std::uint8_t>(c >> 8);
        *p++ = static_cast<std::uint8_t>(c);
        *p++ = 0xFF;
    }
    return rgba_out.data();
}
EMSCRIPTEN_KEEPALIVE unsigned scrfx_web_render_width() { return picture_out.width; }
EMSCRIPTEN_KEEPALIVE unsigned scrfx_web_render_height() { return picture_out.height; }

// Whether page_in has a cell that blinks in `mode` with blink on, so its picture changes.
EMSCRIPTEN_KEEPALIVE int scrfx_web_page_blinks(unsigned mode) {
    return picture::page_blinks(picture::page_view(page_in), pc::display_for_mode(mode), pc::bit7::blink) ? 1 : 0;
}

// Code page 437 bytes as UTF-8, each byte by its glyph; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* scrfx_web_cp437_to_utf8(const char* bytes, std::size_t length) {
    text_out = pc::cp437_to_utf8({bytes, length});
    return text_out.c_str();
}
EMSCRIPTEN_KEEPALIVE std::size_t scrfx_web_text_size() { return text_out.size(); }

}  // extern "C"
