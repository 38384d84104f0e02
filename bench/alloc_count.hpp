// Heap allocations made by this process, counted by the benchmark binary's own global
// operator new, so a benchmark can show that a call allocates nothing.
#pragma once

#include <cstdint>

namespace scrfx::bench {

std::uint64_t allocations() noexcept;

// Allocations made while one of these lives are not counted: they belong to the harness.
class uncounted {
public:
    uncounted() noexcept;
    ~uncounted();
    uncounted(const uncounted&) = delete;
    uncounted& operator=(const uncounted&) = delete;
};

}  // namespace scrfx::bench
