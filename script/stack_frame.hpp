// The items one node or call pushes on a stack shared by all of them, above those of the ones
// still open around it; leaving the scope drops them again, so once the stack has grown to the
// script's deepest nesting nothing is allocated per node or per call.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace scrfx::script {

template <class T>
class stack_frame {
public:
    explicit stack_frame(std::vector<T>& s) : stack_(s), base_(s.size()) {}
    ~stack_frame() { stack_.resize(base_); }
    stack_frame(const stack_frame&) = delete;
    stack_frame& operator=(const stack_frame&) = delete;

    void add(T item) { stack_.push_back(std::move(item)); }
    // Valid until the next push on the stack.
    std::span<const T> items() const { return {stack_.data() + base_, stack_.size() - base_}; }

private:
    std::vector<T>& stack_;
    std::size_t base_;
};

}  // namespace scrfx::script
