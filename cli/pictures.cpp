/*
 * Turns a run's screens into a PNG of the final page, an animated GIF of the pages along the way,
 * or both. start has to come first: it loads the font and creates the GIF recording that the later
 * calls draw with. Pauses and call ends add pages at times taken from one frame clock, and finish
 * writes the files. Failures are returned as text.
 */
#include "pictures.hpp"

#include <cstdio>
#include <variant>

#include "picture/font.hpp"
#include "picture/gif.hpp"
#include "picture/output_file.hpp"
#include "picture/png.hpp"
#include "picture/raster.hpp"

namespace scrfx::cli {

namespace {

class picture_recorder final : public run_watcher {
public:
    explicit picture_recorder(const options& o)
        : png_path_(o.png_path),
          gif_path_(o.gif_path),
          font_path_(o.font_path.empty() ? picture::default_font_path : o.font_path),
          high_bit_(o.blink ? pc::bit7::blink : pc::bit7::bright_background),
          clock_(gif_step_ns(o)),
          hold_ns_(gif_hold_ns(o)) {}

    // The output paths are checked before the font is loaded, so a bad path is reported first.
    std::optional<std::string> start(pc::adapter& a) override {
        if (!png_path_.empty())
            if (auto err = picture::check_writable(png_path_, "PNG")) return err;
        if (!gif_path_.empty())
            if (auto err = picture::check_writable(gif_path_, "GIF")) return err;
        auto loaded = picture::load_font(font_path_);
        if (auto* err = std::get_if<std::string>(&loaded)) return *err;
        font_ = std::make_unique<picture::font>(std::get<picture::font>(loaded));
        // A warning, not an error: the picture is still worth having with a few odd glyphs.
        if (auto warning = picture::missing_glyphs_warning(*font_, font_path_))
            std::fprintf(stderr, "scrfx: %s\n", warning->c_str());
        if (!gif_path_.empty()) {
            gif_ = std::make_unique<picture::gif_recording>(*font_, high_bit_);
            // The page at time 0 gives the GIF a first frame even if the script never pauses.
            record(a, 0);
        }
        return std::nullopt;
    }

    void on_pause(const pc::adapter& a, std::uint32_t steps) override {
        if (!gif_) return;
        // The clock gets the step count of each pause, but may return no time for it; the page is
        // then left out.
        if (const auto at = clock_.pause(steps)) record(a, *at);
    }

    void on_call_end(const pc::adapter& a) override {
        if (gif_) record(a, clock_.now());
    }

    std::optional<std::string> finish(const pc::adapter& a, term::run_end how) override {
        // A runtime error keeps the screen as it stood then, as the dump does; an interrupt
        // leaves no picture behind.
        if (how == term::run_end::stopped || !font_) return std::nullopt;
        std::string errors;
        // Collects errors instead of returning at the first, so a failed PNG does not prevent the
        // GIF. Two messages are joined by "; ".
        const auto note = [&errors](std::optional<std::string> err) {
            if (!err) return;
            if (!errors.empty()) errors += "; ";
            errors += *err;
        };
        if (!png_path_.empty()) {
            picture::image img;
            picture::render_page(a.active_page(), *font_, {pc::display_for_mode(a.mode()), high_bit_, true}, img);
            note(picture::write_png(png_path_, img));
        }
        if (gif_) {
            // Adds the page as it stands at the end, which may have changed since the last pause,
            // before the recording is closed.
            record(a, clock_.now());
            std::vector<std::uint8_t> bytes;
            if (auto err = gif_->finish(clock_.now(), hold_ns_, bytes))
                note("cannot write GIF to " + gif_path_ + ": " + *err);
            else note(picture::write_gif(gif_path_, bytes));
        }
        if (!errors.empty()) return errors;
        return std::nullopt;
    }

private:
    // Needs gif_ to be set; the callers test it or have just created it.
    void record(const pc::adapter& a, std::uint64_t at) {
        gif_->add(a.active_page(), pc::display_for_mode(a.mode()), at);
    }

    std::string png_path_;
    std::string gif_path_;
    std::string font_path_;
    pc::bit7 high_bit_;
    picture::frame_clock clock_;
    std::uint64_t hold_ns_;
    // Null until start has loaded the font, which finish tests before drawing. gif_ stays null
    // when no GIF was asked for.
    std::unique_ptr<picture::font> font_;
    std::unique_ptr<picture::gif_recording> gif_;
};

}  // namespace

// Returns null when neither picture was asked for, so the caller must be ready for no watcher.
std::unique_ptr<run_watcher> make_picture_recorder(const options& o) {
    if (o.png_path.empty() && o.gif_path.empty()) return nullptr;
    return std::make_unique<picture_recorder>(o);
}

}  // namespace scrfx::cli
