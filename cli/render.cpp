#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <span>
#include <variant>

#include <scrfx/scrfx.h>

#include "cast_watcher.hpp"
#include "commands.hpp"
#include "frames_file.hpp"
#include "pictures.hpp"
#include "picture/font.hpp"
#include "picture/gif.hpp"
#include "picture/png.hpp"
#include "picture/raster.hpp"

namespace scrfx::cli {

namespace {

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
    if (o.gif_path.empty() && o.png_path.empty() && o.cast_path.empty()) {
        report("render needs --gif PATH, --png PATH or --cast PATH to say what to make (try 'scrfx render --help')");
        return exit_usage;
    }
    const std::string& path = o.operands.at(0);
    std::vector<recorded_pause> pauses;
    if (auto err = read_frames(path, pauses)) {
        report(*err);
        return exit_failure;
    }
    // The pauses asked for, numbered as in the whole recording.
    std::uint64_t first = 1, last = pauses.size();
    if (o.frame_range) {
        if (o.frame_range->first > pauses.size()) {
            report(path + " holds " + std::to_string(pauses.size()) + " pauses, so there is no pause " +
                   std::to_string(o.frame_range->first));
            return exit_failure;
        }
        first = o.frame_range->first;
        last = std::min<std::uint64_t>(o.frame_range->second, pauses.size());
    }
    const std::span<const recorded_pause> chosen(pauses.data() + (first - 1), last - first + 1);
    const pc::display display = pc::display_for_mode(o.mode.value_or(3));
    if (!o.cast_path.empty())
        if (auto err = render_cast(o, chosen, o.mode.value_or(3), path)) {
            report(*err);
            return exit_failure;
        }
    if (o.gif_path.empty() && o.png_path.empty()) return exit_ok;
    auto loaded = picture::load_font(o.font_path.empty() ? picture::default_font_path : o.font_path);
    if (auto* err = std::get_if<std::string>(&loaded)) {
        report(*err);
        return exit_failure;
    }
    const picture::font& font = std::get<picture::font>(loaded);
    if (auto warning =
            picture::missing_glyphs_warning(font, o.font_path.empty() ? picture::default_font_path : o.font_path))
        report(*warning);
    const pc::bit7 high_bit = o.blink ? pc::bit7::blink : pc::bit7::bright_background;

    picture::frame_clock clock(gif_step_ns(o));
    std::unique_ptr<picture::gif_recording> gif;
    if (!o.gif_path.empty()) gif = std::make_unique<picture::gif_recording>(font, high_bit);
    picture::image img;
    std::uint64_t n = first;
    for (const recorded_pause& p : chosen) {
        if (gif)
            if (const auto at = clock.pause(p.steps)) gif->add(p.view(), display, *at);
        if (!o.png_path.empty()) {
            picture::render_page(p.view(), font, {display, high_bit, true}, img);
            if (auto err = picture::write_png(numbered(o.png_path, n, pauses.size()), img)) {
                report(*err);
                return exit_failure;
            }
        }
        ++n;
    }
    if (gif) {
        // The last recorded page stays on screen once its pause is over, then is held.
        gif->add(chosen.back().view(), display, clock.now());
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
