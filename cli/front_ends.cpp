/*
 * Builds the list of front ends from the options: a frames_recorder when frames_path is set,
 * otherwise none.
 */
#include "cli/frames_recorder.hpp"
#include "cli/front_end.hpp"

namespace scrfx::cli {

std::vector<std::unique_ptr<front_end>> make_front_ends(const options& o) {
    std::vector<std::unique_ptr<front_end>> out;
    if (!o.frames_path.empty()) out.push_back(std::make_unique<frames_recorder>(o.frames_path));
    return out;
}

}  // namespace scrfx::cli
