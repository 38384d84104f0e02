#include "same_file.hpp"

#include <filesystem>
#include <system_error>
#include <vector>

namespace scrfx::cli {

namespace fs = std::filesystem;

namespace {

// Where a name leads once the links of its last part are followed: an existing file to compare
// as a file, or the canonical name a new file would get.
struct place {
    fs::path path;
    bool exists = false;
};

place place_of(const std::string& name) {
    std::error_code ec;
    fs::path p(name);
    for (int k = 0; k < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++k) {
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    if (fs::exists(p, ec)) return {p, true};
    const fs::path canonical = fs::weakly_canonical(p, ec);
    return {ec ? p.lexically_normal() : canonical, false};
}

// Standard input as an input: a file redirected to it is read and could be written over like a
// named one. A pipe or a terminal holds nothing an output could destroy, so it is left out.
place stdin_place() {
#ifdef _WIN32
    return {};
#else
    std::error_code ec;
    if (!fs::is_regular_file("/dev/stdin", ec) || ec) return {};
    return {"/dev/stdin", true};
#endif
}

bool same(const place& a, const place& b) {
    std::error_code ec;
    if (a.exists != b.exists) return false;
    if (a.exists) return fs::equivalent(a.path, b.path, ec) && !ec;
    return a.path == b.path;
}

bool is_null_device([[maybe_unused]] const place& p) {
#ifdef _WIN32
    return false;
#else
    std::error_code ec;
    return p.exists && fs::equivalent(p.path, "/dev/null", ec) && !ec;
#endif
}

}  // namespace

std::optional<std::string> same_file_conflict(std::span<const named_file> files) {
    std::vector<place> places;
    places.reserve(files.size());
    for (const named_file& f : files) {
        if (f.path.empty() || (f.path == "-" && f.output)) places.emplace_back();
        else places.push_back(f.path == "-" ? stdin_place() : place_of(f.path));
    }
    for (std::size_t a = 0; a < files.size(); ++a) {
        if (places[a].path.empty() || is_null_device(places[a])) continue;
        for (std::size_t b = a + 1; b < files.size(); ++b) {
            // The numbered pictures of one option have names of their own by construction.
            if (places[b].path.empty() || (!files[a].output && !files[b].output) || files[a].what == files[b].what)
                continue;
            if (!same(places[a], places[b])) continue;
            const named_file& x = files[a];
            const named_file& y = files[b];
            const auto name = [](const named_file& f) { return f.path == "-" ? std::string("<stdin>") : f.path; };
            const std::string both = std::string(x.what) + " " + name(x) + " and " + std::string(y.what) + " " +
                                     name(y) + " are the same file";
            return both + (x.output && y.output ? ": each output needs a file of its own"
                                                : ": writing the output would destroy what is read");
        }
    }
    return std::nullopt;
}

}  // namespace scrfx::cli
