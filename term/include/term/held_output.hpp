// What a script prints while the live view owns the terminal, kept in order until the terminal
// is given back. Past a little memory it goes to a temporary file: a script that prints without
// end then fills a disk, as it would printing to a file, instead of exhausting memory.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "os/file.hpp"

namespace scrfx::term {

class held_output {
public:
    explicit held_output(std::size_t memory_limit = std::size_t{1} << 20) noexcept : limit_(memory_limit) {}
    held_output(const held_output&) = delete;
    held_output& operator=(const held_output&) = delete;

    // Keeps the line and a newline.
    void add(std::string_view line);
    std::size_t in_memory() const noexcept { return memory_.size(); }
    // Writes everything held to `out`, in order, and forgets it. When some of it was lost, says
    // how much and why: a line is either written whole or counted as lost.
    std::optional<std::string> write_to(std::FILE* out);

private:
    void open_file();
    void spill(std::string_view line);
    void drop(std::size_t lines, int error);
    int copy_spilled(std::FILE* out, int out_error);
    std::optional<std::string> problem(int out_error) const;
    void forget_counts() noexcept;

    std::size_t limit_;
    std::string memory_;
    os::file fd_;              // once open, it holds everything after what is in memory_
    bool no_file_ = false;     // no temporary file could be made
    std::size_t spilled_ = 0;  // bytes of whole lines in the file
    std::size_t spilled_lines_ = 0;
    std::size_t lines_ = 0;  // lines added since the last write_to
    std::size_t lost_lines_ = 0;
    int held_error_ = 0;       // why the file took no more
    int read_back_error_ = 0;  // why it could not be read back
};

}  // namespace scrfx::term
