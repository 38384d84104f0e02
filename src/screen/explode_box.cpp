#include "screen/internal/cells.hpp"
#include "screen/internal/explode.hpp"
#include "screen/internal/pause.hpp"
#include "screen/internal/routines.hpp"
#include "screen/internal/words.hpp"

namespace scrfx {

namespace {

// XBXX never asks for more; a longer pause would need a 16-bit counter past 65535.
constexpr double max_delay = 32767.0;

void outline(const detail::page_ref& p, const detail::rect& r, word attr, word fill) noexcept {
    detail::fill_on(p, r.top, r.left, r.top, r.right, attr, fill);
    detail::fill_on(p, r.top, r.left, r.bottom, r.left, attr, fill);
    detail::fill_on(p, r.bottom, r.left, r.bottom, r.right, attr, fill);
    detail::fill_on(p, r.top, r.right, r.bottom, r.right, attr, fill);
}

// Only on-page boxes animate, so every loop of the animation is bounded by the page.
bool animates(word top, word left, word bottom, word right) noexcept {
    return top <= bottom && left <= right && bottom < page_rows && right < page_cols;
}

}  // namespace

void explode_box(word top, word left, word bottom, word right, word attr, double delay, const char* frame) noexcept {
    if (animates(top, left, bottom, right))
        detail::explode_on(detail::call_page(), top, left, bottom, right, attr, delay, frame);
}

void detail::explode_on(const page_ref& p, word top, word left, word bottom, word right, word attr, double delay,
                        const char* frame) noexcept {
    if (!animates(top, left, bottom, right)) return;
    if (delay > max_delay) delay = max_delay;
    const word fill = frame ? detail::byte_of(frame[8]) : word{0};

    // Every ring paints the same bytes, and together they cover the box: with pauses of no
    // steps that nobody is told of, the finished box is all anyone can see, so it is painted at
    // once (and told as one write to a host told of writes).
    if (delay <= 0.0 && detail::zero_pauses_unseen()) {
        detail::fill_on(p, top, left, bottom, right, attr, fill);
        return;
    }

    const word v = static_cast<word>((bottom - top) / 2);
    const word h = static_cast<word>((right - left) / 2);
    detail::rect cur{static_cast<word>(top + v), static_cast<word>(left + h), static_cast<word>(top + v),
                     static_cast<word>(left + h)};

    // Stretch the centre cell into a line until the rectangle is as far from the box's top as
    // from its left; from then on every ring moves all four sides together. No pauses here.
    if (h > v) {
        for (word n = static_cast<word>(h - v); n != 0; --n) {
            if (cur.left > left) --cur.left;
            if (cur.right < right) ++cur.right;
            detail::fill_on(p, cur.top, cur.left, cur.bottom, cur.left, attr, fill);
            detail::fill_on(p, cur.top, cur.right, cur.bottom, cur.right, attr, fill);
        }
    } else if (v > h) {
        for (word n = static_cast<word>(v - h); n != 0; --n) {
            if (cur.top > top) --cur.top;
            if (cur.bottom < bottom) ++cur.bottom;
            detail::fill_on(p, cur.top, cur.left, cur.top, cur.right, attr, fill);
            detail::fill_on(p, cur.bottom, cur.left, cur.bottom, cur.right, attr, fill);
        }
    }

    // Rings: each side stops on the box's own, so at most 40 rings reach the box.
    while (cur.top != top || cur.left != left || cur.bottom != bottom || cur.right != right) {
        outline(p, cur, attr, fill);
        if (cur.left != left) --cur.left;
        if (cur.right != right) ++cur.right;
        if (cur.top != top) --cur.top;
        if (cur.bottom != bottom) ++cur.bottom;
        detail::ring_pause(delay);
    }

    outline(p, {top, left, bottom, right}, attr, fill);
}

}  // namespace scrfx
