/*
 * Turns a run, or a saved frames file, into an asciinema recording by feeding pages to
 * term::cast_recording. A run spreads this over the watcher calls: start, then pauses and call
 * ends, then finish; render_cast does the same in one loop over the frames. Both probe the path
 * first and write the text only at the end, and both remember whether the probe made the file, so
 * that a stop can remove it.
 */
#include "cast_watcher.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "pictures.hpp"
#include "os/file.hpp"
#include "os/signals.hpp"
#include "term/cast.hpp"

namespace scrfx::cli {

namespace {

class cast_recorder final : public run_watcher {
public:
    cast_recorder(const options& o, std::string_view name)
        : path_(o.cast_path), recording_(cast_colours(o), gif_step_ns(o), name), hold_ns_(gif_hold_ns(o)) {}

    std::optional<std::string> start(pc::adapter& a) override {
        if (auto err = check_cast_path(path_, created_)) return err;
        recording_.start(a);
        return std::nullopt;
    }
    void on_pause(const pc::adapter& a, std::uint32_t steps) override { recording_.on_pause(a, steps); }
    void on_call_end(const pc::adapter& a) override { recording_.on_call_end(a); }

    std::optional<std::string> finish(const pc::adapter& a, term::run_end how) override {
        // As the pictures: a runtime error keeps the screen as it stood, an interrupt nothing.
        if (how == term::run_end::stopped) {
            std::error_code ec;
            // A file that was there before the run has created_ false and stays with its old
            // contents, as nothing has been written to it yet.
            if (created_) std::filesystem::remove(path_, ec);
            return std::nullopt;
        }
        return write_cast(path_, recording_.finish(a, hold_ns_));
    }

private:
    std::string path_;
    term::cast_recording recording_;
    std::uint64_t hold_ns_;
    bool created_ = false;
};

}  // namespace

term::colour_options cast_colours(const options& o) noexcept {
    return {true, o.blink ? term::bit7::blink : term::bit7::bright_background, term::truecolor_supported()};
}

std::optional<std::string> check_cast_path(const std::string& path, bool& created) {
    std::error_code ec;
    // Asked before fopen, which makes a missing file; asked later, the answer would be yes for a
    // new file too.
    const bool existed = std::filesystem::exists(path, ec);
    if (auto why = os::directory_refusal(path)) return "cannot write asciicast to " + path + ": " + *why;
    // Opened to append, so an existing file is left as it is until the recording is written.
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return "cannot write asciicast to " + path + ": " + os::error_text(errno);
    std::fclose(f);
    // Set only once the open has worked, so a caller that starts with false and gets an error has
    // nothing to remove.
    created = !existed;
    return std::nullopt;
}

std::optional<std::string> write_cast(const std::string& path, std::string_view text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "cannot write asciicast to " + path + ": " + os::error_text(errno);
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Saved before fclose, which can set errno itself and hide why fwrite fell short.
    const int write_error = errno;
    // stdio buffers the text, so a full disk may show only here, even when fwrite took every byte.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed)
        return "cannot write asciicast to " + path + ": " + os::error_text(written ? errno : write_error);
    return std::nullopt;
}

std::optional<std::string> render_cast(const options& o, frames_file& frames, std::uint64_t first, std::uint64_t end,
                                       std::string_view name) {
    bool created = false;
    if (auto err = check_cast_path(o.cast_path, created)) return err;
    const auto fail = [&](std::string why) {
        std::error_code ec;
        if (created) std::filesystem::remove(o.cast_path, ec);
        return why;
    };
    // Each page put on an adapter as the run had it, so the recording follows the live view's
    // rule of frames exactly; the last page ends it as a call's end does.
    pc::adapter screen;
    screen.set_mode(o.mode.value_or(3));
    term::cast_recording recording(cast_colours(o), gif_step_ns(o), name);
    bool interrupted = false;
    const auto err = frames.for_each(first, end, [&](std::uint64_t n, const pc::frame_record& rec) {
        if ((interrupted = os::stop_requested())) return false;
        const pc::page_view page = pc::frame_page(rec);
        std::copy(page.begin(), page.end(), screen.page(screen.active_segment()));
        // Comes after the copy, so that start is given a screen already holding the first page.
        if (n == first) recording.start(screen);
        recording.on_pause(screen, pc::frame_steps(rec));
        return true;
    });
    // Tested apart from err: for_each returns nothing when the callback stops it, so without this
    // a stopped render would be written as if complete.
    if (interrupted) return fail("interrupted");
    if (err) return fail(*err);
    return write_cast(o.cast_path, recording.finish(screen, gif_hold_ns(o)));
}

std::unique_ptr<run_watcher> make_cast_recorder(const options& o, std::string_view name) {
    if (o.cast_path.empty()) return nullptr;
    return std::make_unique<cast_recorder>(o, name);
}

}  // namespace scrfx::cli
