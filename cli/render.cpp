#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <variant>

#include <scrfx/scrfx.h>

#include "commands.hpp"
#include "pictures.hpp"
#include "picture/font.hpp"
#include "picture/gif.hpp"
#include "picture/png.hpp"
#include "picture/raster.hpp"

namespace scrfx::cli {

namespace {

// One record of a --frames file: the pause's step count, then the page.
constexpr std::size_t record_size = 4 + SCRFX_PAGE_BYTES;

void report(const std::string& message) { std::fprintf(stderr, "scrfx: %s\n", message.c_str()); }

// PATH-0001.png for the first picture of PATH.png: the number before the extension, as wide as
// the count needs and at least four digits.
std::string numbered(const std::string& path, std::uint64_t n, std::uint64_t count) {
    const std::filesystem::path p(path);
    const std::string ext = p.extension().string();
    std::string digits = std::to_string(n);
    const std::size_t width = std::max<std::size_t>(4, std::to_string(count).size());
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return path.substr(0, path.size() - ext.size()) + "-" + digits + ext;
}

}  // namespace

int render_command(const options& o) {
    if (o.gif_path.empty() && o.png_path.empty()) {
        report("render needs --gif PATH or --png PATH to say what to make (try 'scrfx render --help')");
        return exit_usage;
    }
    const std::string& path = o.operands.at(0);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        report("cannot read frames from " + path + ": it is a directory");
        return exit_failure;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        report("cannot read frames from " + path + ": " + std::strerror(errno));
        return exit_failure;
    }
    struct closer {
        std::FILE* f;
        ~closer() { std::fclose(f); }
    } close_it{f};
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size % record_size != 0) {
        report("cannot read frames from " + path + ": its " + std::to_string(size) +
               " bytes are not a whole number of " + std::to_string(record_size) +
               "-byte frames (a 32-bit step count and a page each); is it a --frames file?");
        return exit_failure;
    }
    if (!ec && size == 0) {
        report(path + " holds no frames: the script it recorded never paused, so there is nothing to draw");
        return exit_failure;
    }
    auto loaded = picture::load_font(o.font_path.empty() ? picture::default_font_path : o.font_path);
    if (auto* err = std::get_if<std::string>(&loaded)) {
        report(*err);
        return exit_failure;
    }
    const picture::font& font = std::get<picture::font>(loaded);
    if (auto warning =
            picture::missing_glyphs_warning(font, o.font_path.empty() ? picture::default_font_path : o.font_path))
        report(*warning);
    const pc::display display = pc::display_for_mode(o.mode.value_or(3));
    const pc::bit7 high_bit = o.blink ? pc::bit7::blink : pc::bit7::bright_background;
    const std::uint64_t count = ec ? 0 : size / record_size;

    picture::frame_clock clock(gif_step_ns(o));
    std::unique_ptr<picture::gif_recording> gif;
    if (!o.gif_path.empty()) gif = std::make_unique<picture::gif_recording>(font, high_bit);
    std::array<std::uint8_t, record_size> rec{};
    const picture::page_view page(rec.data() + 4, SCRFX_PAGE_BYTES);
    picture::image img;
    std::uint64_t n = 0;
    for (; std::fread(rec.data(), 1, rec.size(), f) == rec.size(); ++n) {
        const std::uint32_t steps = rec[0] | rec[1] << 8 | rec[2] << 16 | std::uint32_t{rec[3]} << 24;
        if (gif)
            if (const auto at = clock.pause(steps)) gif->add(page, display, *at);
        if (!o.png_path.empty()) {
            picture::render_page(page, font, {display, high_bit, true}, img);
            if (auto err = picture::write_png(numbered(o.png_path, n + 1, count), img)) {
                report(*err);
                return exit_failure;
            }
        }
    }
    if (std::ferror(f) || (count != 0 && n != count)) {
        report("cannot read frames from " + path + ": " +
               (std::ferror(f) ? std::strerror(errno) : "it changed while read"));
        return exit_failure;
    }
    if (gif) {
        // The last recorded page stays on screen once its pause is over, then is held.
        gif->add(page, display, clock.now());
        std::vector<std::uint8_t> bytes;
        if (auto err = gif->finish(clock.now(), gif_hold_ns(o), bytes)) {
            report("cannot write GIF to " + o.gif_path + ": " + *err);
            return exit_failure;
        }
        if (auto err = picture::write_gif(o.gif_path, bytes)) {
            report(*err);
            return exit_failure;
        }
    }
    return exit_ok;
}

}  // namespace scrfx::cli
