#include "term/held_output.hpp"

namespace scrfx::term {

held_output::~held_output() {
    if (file_) std::fclose(file_);
}

void held_output::spill(std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) lost_ = true;
}

void held_output::add(std::string_view line) {
    if (!file_ && !no_file_ && memory_.size() + line.size() + 1 > limit_) {
        file_ = std::tmpfile();
        // Without a temporary file, memory is still better than losing the output.
        no_file_ = file_ == nullptr;
    }
    if (!file_) {
        memory_ += line;
        memory_ += '\n';
        return;
    }
    spill(line);
    spill("\n");
}

bool held_output::write_to(std::FILE* out) {
    bool ok = std::fwrite(memory_.data(), 1, memory_.size(), out) == memory_.size();
    memory_.clear();
    if (file_) {
        std::rewind(file_);  // flushes what is still buffered
        char buf[65536];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, file_)) > 0;)
            if (std::fwrite(buf, 1, n, out) != n) ok = false;
        if (std::ferror(file_)) ok = false;
        std::fclose(file_);
        file_ = nullptr;
    }
    ok = ok && !lost_;
    lost_ = false;
    return ok;
}

}  // namespace scrfx::term
