// The pictures of a Markdown document, checked against the scripts that draw them.
//
// Before each picture stands a marker naming its script (relative to the document) and what of
// the run it shows, then a fenced block:
//
//   <!-- screen: functions/bxx.prg rows 1-8 cols 0-39 -->      the final page as text
//   <!-- attributes: functions/bxx.prg rows 1-8 cols 0-39 -->  its attributes as a map, with a legend
//   <!-- output: functions/takeout.prg -->                     what the script printed with ?
//   <!-- script: functions/bxx.prg -->                         the script itself
//
// rows and cols are optional inclusive ranges (default the whole page); trailing blanks of each
// line are dropped. "frame N" shows the page at the Nth pause of the animations (from 1) instead
// of the final one. Each script runs from the document's folder as `scrfx run SCRIPT --text`,
// then as `scrfx run SCRIPT --quiet --dump FILE --frames FILE`. Every .prg file in the folder named after the document
// must have a marker.
//
// usage: docs_pictures SCRFX DOCUMENT.md [--update]
// With --update (or SCRFX_UPDATE_GOLDENS set and not 0) the blocks are rewritten from the runs.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <scrfx/scrfx.h>

#include "pc/cp437.hpp"

namespace fs = std::filesystem;

namespace {

struct range {
    int first, last;
};

struct picture {
    std::string kind, script;
    range rows{0, SCRFX_PAGE_ROWS - 1}, cols{0, SCRFX_PAGE_COLS - 1};
    int frame = 0;                             // 0: the final page
    std::size_t body_begin = 0, body_end = 0;  // the block's lines, between the fences
    int line = 0;
};

struct run_result {
    std::string output;                   // what the script printed, before the page
    std::vector<std::string> page_lines;  // the page as --text shows it
    std::string dump;                     // the page's bytes
    std::vector<std::string> frames;      // the page's bytes at each pause
};

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t nl = text.find('\n', at);
        const std::size_t end = nl == std::string::npos ? text.size() : nl;
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::string rstrip(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Code points first..last of a UTF-8 line; a line shorter than that gives what it has.
std::string utf8_columns(const std::string& line, range cols) {
    std::string out;
    int col = -1;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto b = static_cast<unsigned char>(line[i]);
        if ((b & 0xC0) != 0x80) ++col;
        if (col > cols.last) break;
        if (col >= cols.first) out += line[i];
    }
    return out;
}

// Runs scrfx with its standard output in a file; the exit code, or -1 when it could not start.
int run_scrfx(const std::string& scrfx, const fs::path& dir, const std::vector<std::string>& args,
              const fs::path& out_file) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int fd = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 1) < 0 || chdir(dir.c_str()) != 0) _exit(127);
        std::vector<char*> argv{const_cast<char*>(scrfx.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(scrfx.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<run_result> run_script(const std::string& scrfx, const fs::path& dir, const std::string& script,
                                     const fs::path& work) {
    const fs::path out = work / "out", dump = work / "dump", frames = work / "frames";
    fs::remove(dump);
    fs::remove(frames);
    // Twice: --dump takes the place of the printed page, and the page is wanted as --text prints it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"run", script, "--text"},
          {"run", script, "--quiet", "--dump", dump.string(), "--frames", frames.string()}}) {
        const fs::path to = args.size() == 3 ? out : work / "quiet";
        if (const int rc = run_scrfx(scrfx, dir, args, to); rc != 0) {
            std::cerr << script << ": scrfx exited with " << rc << "\n" << read_file(to);
            return std::nullopt;
        }
    }
    run_result r;
    std::vector<std::string> lines = split_lines(read_file(out));
    r.dump = read_file(dump);
    if (lines.size() < SCRFX_PAGE_ROWS || r.dump.size() != SCRFX_PAGE_BYTES) {
        std::cerr << script << ": scrfx printed no page\n";
        return std::nullopt;
    }
    const auto page_start = lines.end() - SCRFX_PAGE_ROWS;
    r.page_lines.assign(page_start, lines.end());
    for (auto it = lines.begin(); it != page_start; ++it) r.output += *it + "\n";
    // Each record: the pause's step count (4 bytes), then the page.
    const std::string recorded = read_file(frames);
    for (std::size_t at = 0; at + 4 + SCRFX_PAGE_BYTES <= recorded.size(); at += 4 + SCRFX_PAGE_BYTES)
        r.frames.push_back(recorded.substr(at + 4, SCRFX_PAGE_BYTES));
    return r;
}

const std::array<const char*, 16> colour_names{
    "black",     "blue",       "green",       "cyan",       "red",       "magenta",       "brown",  "light grey",
    "dark grey", "light blue", "light green", "light cyan", "light red", "light magenta", "yellow", "white"};

std::string attribute_name(unsigned a) {
    const unsigned fg = a & 0x0F, bg = a >> 4;
    std::string s = std::string(colour_names[fg]) + " on " + colour_names[bg];
    if (bg >= 8) s += " (or blinking " + std::string(colour_names[fg]) + " on " + colour_names[bg - 8] + ")";
    return s;
}

// One symbol per attribute, in the order they first appear: '.' for the first, then letters.
std::string attribute_map(const std::string& dump, range rows, range cols) {
    static const std::string symbols = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::map<unsigned, char> symbol_of;
    std::vector<unsigned> order;
    std::string map;
    for (int r = rows.first; r <= rows.last; ++r) {
        for (int c = cols.first; c <= cols.last; ++c) {
            const unsigned a =
                static_cast<unsigned char>(dump[static_cast<std::size_t>(r * SCRFX_ROW_BYTES + c * 2 + 1)]);
            auto it = symbol_of.find(a);
            if (it == symbol_of.end()) {
                const char sym = order.size() < symbols.size() ? symbols[order.size()] : '?';
                it = symbol_of.emplace(a, sym).first;
                order.push_back(a);
            }
            map += it->second;
        }
        map += '\n';
    }
    map += '\n';
    for (unsigned a : order) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", a);
        map += std::string(1, symbol_of[a]) + "  " + hex + "  " + attribute_name(a) + "\n";
    }
    return map;
}

// The page's characters as the terminal shows them, one line per row.
std::vector<std::string> page_text(const std::string& page) {
    std::vector<std::string> lines;
    for (int r = 0; r < SCRFX_PAGE_ROWS; ++r) {
        std::string line;
        for (int c = 0; c < SCRFX_PAGE_COLS; ++c)
            scrfx::pc::append_utf8(line, scrfx::pc::cp437_glyph(static_cast<std::uint8_t>(
                                             page[static_cast<std::size_t>(r * SCRFX_ROW_BYTES + c * 2)])));
        lines.push_back(line);
    }
    return lines;
}

std::optional<std::string> render(const picture& p, const run_result& r, const fs::path& dir) {
    if (p.kind == "script") {
        std::string text = read_file(dir / p.script);
        if (!text.empty() && text.back() != '\n') text += '\n';
        return text;
    }
    if (p.kind == "output") return r.output;
    if (p.frame > static_cast<int>(r.frames.size())) {
        std::cerr << p.script << ": no frame " << p.frame << ", the script paused " << r.frames.size() << " times\n";
        return std::nullopt;
    }
    const std::string& page = p.frame ? r.frames[static_cast<std::size_t>(p.frame - 1)] : r.dump;
    if (p.kind == "attributes") return attribute_map(page, p.rows, p.cols);
    const std::vector<std::string> lines = p.frame ? page_text(page) : r.page_lines;
    std::string text;
    for (int row = p.rows.first; row <= p.rows.last; ++row)
        text += rstrip(utf8_columns(lines[static_cast<std::size_t>(row)], p.cols)) + "\n";
    return text;
}

bool parse_range(const std::string& s, int limit, range& out) {
    const std::regex re(R"((\d{1,2})-(\d{1,2}))");
    std::smatch m;
    if (!std::regex_match(s, m, re)) return false;
    out = {std::stoi(m[1]), std::stoi(m[2])};
    return out.first <= out.last && out.last < limit;
}

bool update_requested(int argc, char** argv) {
    if (argc > 3 && std::string(argv[3]) == "--update") return true;
    const char* env = std::getenv("SCRFX_UPDATE_GOLDENS");
    return env && *env && std::string(env) != "0";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: docs_pictures SCRFX DOCUMENT.md [--update]\n";
        return 2;
    }
    const std::string scrfx = fs::absolute(argv[1]).string();
    const fs::path doc = fs::absolute(argv[2]);
    const fs::path dir = doc.parent_path();
    const bool update = update_requested(argc, argv);
    const fs::path work = fs::temp_directory_path() / ("scrfx_docs_" + std::to_string(getpid()));
    fs::create_directories(work);

    std::vector<std::string> lines = split_lines(read_file(doc));
    const std::regex marker(
        R"(^<!-- (screen|attributes|output|script): (\S+\.prg)((?: (?:rows \d+-\d+|cols \d+-\d+|frame \d+))*) -->$)");
    std::vector<picture> pictures;
    int errors = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (lines[i].rfind("<!-- ", 0) != 0 || lines[i].find(".prg") == std::string::npos) continue;
        picture p;
        p.line = static_cast<int>(i + 1);
        if (!std::regex_match(lines[i], m, marker)) {
            std::cerr << doc.filename().string() << ":" << p.line << ": not a picture marker: " << lines[i] << "\n";
            ++errors;
            continue;
        }
        p.kind = m[1];
        p.script = m[2];
        std::istringstream opts(m[3]);
        for (std::string key, value; opts >> key >> value;) {
            bool ok = true;
            if (key == "frame") ok = value.size() <= 6 && (p.frame = std::stoi(value)) >= 1;
            else
                ok = key == "rows" ? parse_range(value, SCRFX_PAGE_ROWS, p.rows)
                                   : parse_range(value, SCRFX_PAGE_COLS, p.cols);
            if (!ok) {
                std::cerr << doc.filename().string() << ":" << p.line << ": bad range " << key << " " << value << "\n";
                ++errors;
            }
        }
        std::size_t close = i + 2;
        while (close < lines.size() && lines[close].rfind("```", 0) != 0) ++close;
        if (i + 1 >= lines.size() || lines[i + 1].rfind("```", 0) != 0 || close >= lines.size()) {
            std::cerr << doc.filename().string() << ":" << p.line << ": the marker is not followed by a fenced block\n";
            ++errors;
            continue;
        }
        p.body_begin = i + 2;
        p.body_end = close;
        pictures.push_back(p);
        i = close;
    }

    // A script with no picture is a picture someone forgot to put in, or one left behind.
    std::set<std::string> used;
    for (const picture& p : pictures) used.insert(fs::path(p.script).lexically_normal().string());
    const fs::path scripts = dir / doc.stem();
    if (fs::is_directory(scripts))
        for (const auto& e : fs::directory_iterator(scripts))
            if (e.path().extension() == ".prg") {
                const std::string rel = e.path().lexically_relative(dir).string();
                if (!used.count(rel)) {
                    std::cerr << rel << ": no picture in " << doc.filename().string() << " shows this script\n";
                    ++errors;
                }
            }

    std::map<std::string, std::optional<run_result>> runs;
    std::vector<std::string> out_lines;
    std::size_t copied = 0;
    int stale = 0;
    for (const picture& p : pictures) {
        auto it = runs.find(p.script);
        if (it == runs.end()) it = runs.emplace(p.script, run_script(scrfx, dir, p.script, work)).first;
        if (!it->second) {
            ++errors;
            continue;
        }
        const std::optional<std::string> drawn = render(p, *it->second, dir);
        if (!drawn) {
            ++errors;
            continue;
        }
        const std::string& want = *drawn;
        std::string have;
        for (std::size_t k = p.body_begin; k < p.body_end; ++k) have += lines[k] + "\n";
        out_lines.insert(out_lines.end(), lines.begin() + static_cast<std::ptrdiff_t>(copied),
                         lines.begin() + static_cast<std::ptrdiff_t>(p.body_begin));
        for (const std::string& l : split_lines(want)) out_lines.push_back(l);
        copied = p.body_end;
        if (have != want) {
            ++stale;
            if (!update)
                std::cerr << doc.filename().string() << ":" << p.line << ": the " << p.kind << " of " << p.script
                          << " differs from its block.\n---- in the document:\n"
                          << have << "---- drawn now:\n"
                          << want << "----\n";
        }
    }
    out_lines.insert(out_lines.end(), lines.begin() + static_cast<std::ptrdiff_t>(copied), lines.end());
    fs::remove_all(work);

    if (update && errors == 0 && stale != 0) {
        std::ofstream out(doc, std::ios::binary | std::ios::trunc);
        for (const std::string& l : out_lines) out << l << "\n";
        std::cout << "rewrote " << stale << " of " << pictures.size() << " pictures in " << doc.string() << "\n";
        return 0;
    }
    if (pictures.empty()) {
        std::cerr << doc.filename().string() << ": no picture markers\n";
        ++errors;
    }
    if (errors || stale) {
        if (stale)
            std::cerr << stale << " of " << pictures.size()
                      << " pictures are out of date; to rewrite them from the scripts, run\n"
                      << "  SCRFX_UPDATE_GOLDENS=1 ctest --preset default -R docs.functions\n";
        return 1;
    }
    std::cout << pictures.size() << " pictures match their scripts\n";
    return 0;
}
