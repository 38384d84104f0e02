#include <cstdint>
#include <limits>

#include <scrfx/host/extend.hpp>
#include <scrfx/strutil/strutil.hpp>

namespace scrfx {

void BIGELEM() noexcept {
    std::size_t longest = 0;
    // The array bit alone decides, so an array passed by reference is measured the same.
    if (host_param_type(1) & type_array) {
        // The count is asked again before each element, so the loop never runs past what the host
        // reports now. Counts and lengths are compared in full: 32768 and more are not negative.
        for (int i = 1; i <= host_array_elem_type(1, 0); ++i) {
            // Only plain character elements; nested arrays are not searched.
            if (host_array_elem_type(1, i) == type_char) {
                const std::size_t len = host_param_strlen(1, i);
                if (len > longest) longest = len;
            }
            if (i == std::numeric_limits<int>::max()) break;
        }
    }
    host_return_int(static_cast<std::int64_t>(longest));
}

}  // namespace scrfx
