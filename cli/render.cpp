#include <algorithm>
#include <filesystem>
#include <variant>

#include <scrfx/scrfx.h>

#include "cast_watcher.hpp"
#include "commands.hpp"
#include "frames_file.hpp"
#include "os/signals.hpp"
#include "pictures.hpp"
#include "same_file.hpp"
#include "picture/font.hpp"
#include "picture/gif.hpp"
#include "picture/png.hpp"
#include "picture/raster.hpp"

namespace scrfx::cli {

namespace {

void report(const std::string& message) { std::fprintf(stderr, "scrfx: %s\n", message.c_str()); }

// How the recorded pages are drawn.
struct look {
    const picture::font& font;
    pc::display display;
    pc::bit7 high_bit;
};

// A render that stopped: the message, and the exit status.
struct stop {
    std::string message;
    int status = exit_failure;
};

std::optional<stop> interrupted() {
    if (!os::stop_requested()) return std::nullopt;
    return stop{"interrupted", os::stop_exit_status()};
}

// The failure of a read: an interrupt says so, with its status.
stop read_stop(std::string message) {
    if (auto s = interrupted()) return *s;
    return stop{std::move(message)};
}

std::optional<std::string> check_request(const options& o) {
    if (o.gif_path.empty() && o.png_path.empty() && o.cast_path.empty())
        return "render needs --gif PATH, --png PATH or --cast PATH to say what to make (try 'scrfx render --help')";
    return std::nullopt;
}

// The records to draw, from 0: all, or those --frame names.
struct span_of_records {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
};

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

// One picture per record, numbered from 1.
std::optional<stop> write_pngs(const std::string& path, frames_file& frames, span_of_records which, const look& l) {
    picture::image img;
    std::optional<stop> stopped;
    const auto read_error = frames.for_each(which.first, which.end, [&](std::uint64_t n, const pc::frame_record& rec) {
        if ((stopped = interrupted())) return false;
        picture::render_page(pc::frame_page(rec), l.font, {l.display, l.high_bit, true}, img);
        if (auto failed = picture::write_png(numbered(path, n + 1, frames.count()), img)) {
            stopped = read_stop(*failed);
            return false;
        }
        return true;
    });
    if (stopped) return stopped;
    if (read_error) return read_stop(*read_error);
    return std::nullopt;
}

// The GIF of the records, timed by the step counts, built whole in memory: a GIF past its limit
// is refused before anything is written.
std::optional<stop> make_gif(const options& o, frames_file& frames, span_of_records which, const look& l,
                             std::vector<std::uint8_t>& bytes) {
    picture::frame_clock clock(gif_step_ns(o));
    picture::gif_recording gif(l.font, l.high_bit);
    pc::frame_record last{};
    std::optional<stop> stopped;
    const auto read_error = frames.for_each(which.first, which.end, [&](std::uint64_t, const pc::frame_record& rec) {
        if ((stopped = interrupted())) return false;
        if (const auto at = clock.pause(pc::frame_steps(rec))) gif.add(pc::frame_page(rec), l.display, *at);
        last = rec;
        return true;
    });
    if (stopped) return stopped;
    if (read_error) return read_stop(*read_error);
    // The last recorded page stays on screen once its pause is over, then is held.
    gif.add(pc::frame_page(last), l.display, clock.now());
    if (auto err = gif.finish(clock.now(), gif_hold_ns(o), bytes))
        return stop{"cannot write GIF to " + o.gif_path + ": " + *err};
    return std::nullopt;
}

// The font and the look of the pages, for pictures.
std::variant<picture::font, stop> load_render_font(const options& o) {
    const std::string font_path = o.font_path.empty() ? picture::default_font_path : o.font_path;
    auto loaded = picture::load_font(font_path);
    if (auto* err = std::get_if<std::string>(&loaded)) return read_stop(*err);
    if (auto warning = picture::missing_glyphs_warning(std::get<picture::font>(loaded), font_path)) report(*warning);
    return std::get<picture::font>(std::move(loaded));
}

// The recording, the font and every output, the numbered pictures one by one.
std::optional<std::string> shared_render_files(const options& o, std::uint64_t count) {
    std::vector<named_file> files{{"the recording", o.operands.at(0), false},
                                  {"--font", o.font_path, false},
                                  {"--gif", o.gif_path, true},
                                  {"--cast", o.cast_path, true}};
    if (!o.png_path.empty())
        for (std::uint64_t n = 1; n <= count; ++n) files.push_back({"--png", numbered(o.png_path, n, count), true});
    return same_file_conflict(files);
}

std::optional<stop> render(const options& o) {
    auto opened = frames_file::open(o.operands.at(0));
    if (auto* err = std::get_if<std::string>(&opened)) return read_stop(*err);
    frames_file& frames = std::get<frames_file>(opened);
    if (auto err = shared_render_files(o, frames.count())) return stop{*err, exit_usage};
    span_of_records which{0, frames.count()};
    if (o.frame_range) {
        if (o.frame_range->first > frames.count())
            return stop{o.operands.at(0) + " holds " + std::to_string(frames.count()) +
                        " pauses, so there is no pause " + std::to_string(o.frame_range->first)};
        which = {o.frame_range->first - 1, std::min(o.frame_range->second, frames.count())};
    }
    std::optional<picture::font> font;
    std::optional<look> l;
    if (!o.png_path.empty() || !o.gif_path.empty()) {
        auto loaded = load_render_font(o);
        if (auto* s = std::get_if<stop>(&loaded)) return *s;
        font = std::get<picture::font>(std::move(loaded));
        l.emplace(look{*font, pc::display_for_mode(o.mode.value_or(3)),
                       o.blink ? pc::bit7::blink : pc::bit7::bright_background});
    }
    // First, as it is the output that can be refused: then nothing else is written either.
    std::vector<std::uint8_t> gif;
    if (!o.gif_path.empty())
        if (auto s = make_gif(o, frames, which, *l, gif)) return s;
    if (!o.cast_path.empty()) {
        if (auto err = render_cast(o, frames, which.first, which.end, o.operands.at(0))) return read_stop(*err);
        if (auto s = interrupted()) return s;
    }
    if (!o.png_path.empty())
        if (auto s = write_pngs(o.png_path, frames, which, *l)) return s;
    if (!o.gif_path.empty()) {
        if (auto s = interrupted()) return s;
        if (auto err = picture::write_gif(o.gif_path, gif)) return read_stop(*err);
    }
    return std::nullopt;
}

}  // namespace

int render_command(const options& o) {
    if (auto err = check_request(o)) {
        report(*err);
        return exit_usage;
    }
    // A FIFO named as the source, the font or a picture blocks in open(); a stop must end it.
    const os::signal_scope signals;
    if (auto s = render(o)) {
        report(s->message);
        return s->status;
    }
    return exit_ok;
}

}  // namespace scrfx::cli
