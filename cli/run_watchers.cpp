#include "cast_watcher.hpp"
#include "frames_recorder.hpp"
#include "run_watcher.hpp"
#include "live_watcher.hpp"
#include "pictures.hpp"

namespace scrfx::cli {

std::vector<std::unique_ptr<run_watcher>> make_run_watchers(const options& o, bool live, std::string_view name) {
    std::vector<std::unique_ptr<run_watcher>> out;
    if (!o.frames_path.empty()) out.push_back(std::make_unique<frames_recorder>(o.frames_path));
    // Before the live view, which holds the final screen: the pictures are written meanwhile.
    if (auto pictures = make_picture_recorder(o)) out.push_back(std::move(pictures));
    if (auto cast = make_cast_recorder(o, name)) out.push_back(std::move(cast));
    // Last, so a recorder has stored a frame before the live view waits on it.
    if (live)
        if (auto view = make_live_watcher(o, name)) out.push_back(std::move(view));
    return out;
}

}  // namespace scrfx::cli
