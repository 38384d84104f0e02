#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>

#include "commands.hpp"
#include "run_watcher.hpp"
#include "live_watcher.hpp"
#include "os/file.hpp"
#include "os/signals.hpp"
#include "page_output.hpp"
#include "pictures.hpp"
#include "platform.hpp"
#include "runtime/host.hpp"
#include "same_file.hpp"
#include "script/script.hpp"
#include "term/snapshot.hpp"

namespace scrfx::cli {

namespace {

// Scripts are small, and parsing keeps some tens of bytes per byte of text (a node for every
// skipped argument of f(,,,)): a few MiB is far past any real script and keeps a wrong or
// hostile file from taking gigabytes.
constexpr std::uintmax_t max_script_size = std::uintmax_t{4} << 20;

void report(std::string_view message) {
    std::fprintf(stderr, "scrfx: %.*s\n", static_cast<int>(message.size()), message.data());
}

// The operand that names standard input, and its name in messages.
constexpr std::string_view stdin_operand = "-";
constexpr std::string_view stdin_name = "<stdin>";

// Reads the whole script from `f`, refusing it once it grows past the limit; `name` is for
// the messages.
std::optional<std::string> read_all(int fd, std::string_view name, std::string& out) {
    const std::string what = "cannot read " + std::string(name) + ": ";
    if (const int err = os::read_up_to(fd, max_script_size, out)) {
        if (err == EFBIG) return what + "larger than " + std::to_string(max_script_size >> 20) + " MiB";
        return what + os::error_text(err);
    }
    return std::nullopt;
}

std::optional<std::string> read_file(const std::string& path, std::string& out) {
    if (path == stdin_operand) {
        platform::binary_stdin();
        return read_all(STDIN_FILENO, stdin_name, out);
    }
    if (auto why = os::directory_refusal(path)) return "cannot read " + path + ": " + *why;
    const os::file f = os::file::open(path, O_RDONLY);
    if (!f) return "cannot read " + path + ": " + os::error_text(errno);
    // Room for the whole file at once: growing by doubling would hold two copies at the end.
    std::error_code ec;
    if (const std::uintmax_t size = std::filesystem::file_size(path, ec); !ec)
        out.reserve(static_cast<std::size_t>(std::min(size, max_script_size) + 1));
    return read_all(f.get(), path, out);
}

void write_stdout(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

// The page the run left, as the options ask: the dump, and the page as text unless the live view
// showed it or the dump replaces it.
int write_page(const options& o, bool live, pc::page_view page, pc::display display) {
    if (!o.dump_path.empty()) {
        if (auto err = write_dump(o.dump_path, page)) {
            report(*err);
            return exit_failure;
        }
    }
    // A dump replaces the text page that would be printed by default, not one asked for by name.
    if (o.page == options::page_format::ansi) {
        // Asked for by name, so colour even under NO_COLOR.
        const term::colour_options colours{true, o.blink ? term::bit7::blink : term::bit7::bright_background,
                                           term::truecolor_supported()};
        write_stdout(term::ansi_text(page, colours, display));
    } else if (o.page == options::page_format::text ||
               (o.page == options::page_format::automatic && !o.quiet && !live && o.dump_path.empty())) {
        write_stdout(term::plain_text(page));
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        report("cannot write to standard output");
        return exit_failure;
    }
    return exit_ok;
}

// The watchers of one run. Every one that started is finished, whatever happens, so a live view
// always gives the terminal back; their messages wait until all are finished, or they would
// land in the picture.
class watchers {
public:
    watchers(pc::adapter& screen, std::vector<std::unique_ptr<run_watcher>> all)
        : screen_(screen), all_(std::move(all)) {}
    ~watchers() { finish(term::run_end::stopped); }
    watchers(const watchers&) = delete;
    watchers& operator=(const watchers&) = delete;

    // Starts them in order; the error of the first that refuses, once those before it are finished.
    std::optional<std::string> start() {
        for (auto& w : all_) {
            if (auto err = w->start(screen_)) {
                finish(term::run_end::stopped);
                return err;
            }
            screen_.add_observer(w.get());
            ++started_;
        }
        return std::nullopt;
    }

    // A printed line goes to the first watcher that takes it, else to standard output.
    void print(std::string_view line) {
        for (auto& w : all_)
            if (w->take_output(line)) return;
        write_stdout(line);
        write_stdout("\n");
    }

    // Tells every started watcher how the run ended and reports their errors; the exit status.
    int finish(term::run_end how) {
        std::vector<std::string> errors;
        for (std::size_t k = 0; k < started_; ++k) {
            screen_.remove_observer(all_[k].get());
            if (auto err = all_[k]->finish(screen_, how)) errors.push_back(std::move(*err));
        }
        started_ = 0;
        for (const std::string& e : errors) report(e);
        return errors.empty() ? exit_ok : exit_failure;
    }

private:
    pc::adapter& screen_;
    std::vector<std::unique_ptr<run_watcher>> all_;
    std::size_t started_ = 0;
};

// What running the program came to.
struct outcome {
    script::run_result result;
    std::optional<std::string> failure;  // the run itself failed (out of memory)

    // A runtime error keeps the screen as it stood then, as a finished run keeps its last one:
    // it is what shows what went wrong. An interrupt keeps nothing.
    term::run_end how() const noexcept {
        if (failure || result.interrupted) return term::run_end::stopped;
        return result.ok() ? term::run_end::completed : term::run_end::error;
    }
};

std::optional<script::program> parsed_or_reported(const options& o, std::string_view source, std::string_view name) {
    script::parse_result parsed =
        script::parse(source, name, o.cp437 ? script::source_encoding::cp437 : script::source_encoding::utf8);
    if (parsed.ok()) return std::move(parsed.prog);
    for (const script::diagnostic& d : parsed.errors) std::fprintf(stderr, "%s\n", d.str().c_str());
    return std::nullopt;
}

// Whether the run shows the live view, once the options are known to be possible here.
std::optional<live_plan> plan_or_reported(const options& o) {
    if (auto err = check_pictures(o)) {
        report(*err);
        return std::nullopt;
    }
    live_plan live = plan_live(o);
    if (live.error) {
        report(*live.error);
        return std::nullopt;
    }
    return live;
}

void set_up(pc::adapter& screen, const options& o, bool live) {
    if (o.mode) screen.set_mode(*o.mode);
    // Unpaced, an animation is over before a terminal could show it. A GIF and a cast keep their
    // own paced clock, so a recording without the live view does not wait.
    if (live) screen.set_step_ns(o.step_ns.value_or(term::live_step_ns));
    else screen.set_step_ns(o.gif_path.empty() && o.cast_path.empty() ? o.step_ns.value_or(0) : 0);
}

outcome run_program(const script::program& prog, pc::adapter& screen, watchers& w,
                    const volatile std::sig_atomic_t* cancel) {
    outcome out;
    try {
        rt::host host(screen);
        const script::output_sink print = [&w](std::string_view line) { w.print(line); };
        out.result = script::run(prog, host, print, script::limits{0, cancel});
    } catch (const std::exception& e) {
        out.failure = e.what();
    }
    return out;
}

// The messages and the page once the watchers are done; the exit status.
int report_end(const options& o, const live_plan& live, const pc::adapter& screen, const outcome& r, int status) {
    if (r.failure) {
        report(*r.failure);
        return exit_failure;
    }
    std::fflush(stdout);
    const auto say_error = [&] {
        if (!r.result.ok()) std::fprintf(stderr, "%s\n", r.result.error->str().c_str());
    };
    if (r.how() == term::run_end::stopped) {
        say_error();
        return os::stop_signal() ? os::stop_exit_status() : exit_interrupted;
    }
    if (status == exit_ok) status = write_page(o, live.live, screen.active_page(), pc::display_for_mode(screen.mode()));
    say_error();
    if (!r.result.ok()) return exit_failure;
    return status;
}

}  // namespace

std::optional<std::string> shared_run_files(const options& o, const std::string& script) {
    const named_file files[] = {
        {"the script", script, false}, {"--font", o.font_path, false}, {"--png", o.png_path, true},
        {"--gif", o.gif_path, true},   {"--dump", o.dump_path, true},  {"--frames", o.frames_path, true},
        {"--cast", o.cast_path, true},
    };
    return same_file_conflict(files);
}

int run_command(const options& o) {
    if (auto err = shared_run_files(o, o.operands.at(0))) {
        report(*err);
        return exit_usage;
    }
    std::string source;
    if (auto err = read_file(o.operands.at(0), source)) {
        report(*err);
        return os::stop_requested() ? os::stop_exit_status() : exit_failure;
    }
    const std::string& file = o.operands.at(0);
    return run_script(o, source, file == stdin_operand ? stdin_name : std::string_view(file));
}

int run_script(const options& o, std::string_view source, std::string_view name) {
    const std::optional<script::program> prog = parsed_or_reported(o, source, name);
    if (!prog) return exit_failure;
    const std::optional<live_plan> live = plan_or_reported(o);
    if (!live) return exit_failure;

    pc::adapter screen;
    set_up(screen, o, live->live);
    const os::signal_scope signals;
    screen.set_cancel_flag(os::stop_flag());
    watchers w(screen, make_run_watchers(o, live->live, name));
    if (auto err = w.start()) {
        report(*err);
        // A FIFO named as an output or the font blocks in open() until a stop ends it.
        return os::stop_requested() ? os::stop_exit_status() : exit_failure;
    }
    const outcome r = run_program(*prog, screen, w, os::stop_flag());
    const int status = w.finish(r.how());
    const int end = report_end(o, *live, screen, r, status);
    // A write that a stop cut short (a FIFO nobody reads) fails as the stop; a stop that only
    // ended the hold of the final screen is a key, and changes nothing.
    return end != exit_ok && os::stop_requested() ? os::stop_exit_status() : end;
}

}  // namespace scrfx::cli
