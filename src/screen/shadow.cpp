#include "screen/internal/shadow.hpp"

#include <array>

#include <scrfx/screen/screen.hpp>

namespace scrfx::detail {

namespace {

// One strip as offsets from the box: each coordinate is a box side plus a delta.
enum side { t, l, b, r };
struct edge {
    side from;
    int delta;
};
struct strip {
    edge top, left, bottom, right;
};
struct shadow_rule {
    int position;
    strip first, second;
};

// The box moved one row and one column towards the corner, minus the box itself.
constexpr std::array<shadow_rule, 4> k_shadows{{
    {1, {{t, +1}, {l, -1}, {b, +1}, {l, -1}}, {{b, +1}, {l, 0}, {b, +1}, {r, -1}}},
    {3, {{t, +1}, {r, +1}, {b, +1}, {r, +1}}, {{b, +1}, {l, +1}, {b, +1}, {r, +1}}},
    {7, {{t, -1}, {l, -1}, {t, -1}, {r, -1}}, {{t, 0}, {l, -1}, {b, -1}, {l, -1}}},
    {9, {{t, -1}, {l, +1}, {t, -1}, {r, +1}}, {{t, 0}, {r, +1}, {b, -1}, {r, +1}}},
}};

void fill_strip(const page_ref& page, const int (&box)[4], const strip& s, word attr) noexcept {
    auto at = [&](edge e) { return box[e.from] + e.delta; };
    int top = at(s.top), left = at(s.left), bottom = at(s.bottom), right = at(s.right);
    if (top < 0) top = 0;
    if (left < 0) left = 0;
    if (bottom > page_rows - 1) bottom = page_rows - 1;
    if (right > page_cols - 1) right = page_cols - 1;
    if (top > bottom || left > right) return;  // nothing of the strip is on the page
    fill_on(page, static_cast<word>(top), static_cast<word>(left), static_cast<word>(bottom), static_cast<word>(right),
            attr, 0);
}

}  // namespace

void draw_shadow(const page_ref& page, word top, word left, word bottom, word right, int position, word attr) noexcept {
    for (const shadow_rule& rule : k_shadows) {
        if (rule.position != position) continue;
        const int box[4] = {top, left, bottom, right};
        fill_strip(page, box, rule.first, attr);
        fill_strip(page, box, rule.second, attr);
        return;
    }
}

}  // namespace scrfx::detail
