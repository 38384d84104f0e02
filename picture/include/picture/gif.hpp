// Animated GIF recordings of a run, timed in paced time (counting steps times the step length)
// so a recording depends only on the drawing, never on how fast the machine ran it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc/frame_clock.hpp"
#include "picture/raster.hpp"

namespace scrfx::picture {

// The attribute blink of the PC's text modes: 32 display frames a cycle at 60 Hz, 1.875 Hz, so
// each half lasts about 267 ms. The visible half comes first.
inline constexpr std::uint64_t blink_half_ns = 800'000'000 / 3;

// The GIF's frames follow the live view's.
using pc::frame_clock;

// Builds the GIF from pictures of the page, each shown from a paced time on. The bytes are the
// same for the same pictures at the same times.
class gif_recording {
public:
    // Delays are whole hundredths of a second; browsers show anything under two as ten, so a
    // picture that would show for less is replaced by the next one.
    static constexpr unsigned min_delay_cs = 2;
    // The most bytes a recording may come to: far past any screen recording worth a page or a
    // bug report (the demo's is 44 KB), and a bound on the memory and time a hostile recording
    // costs. A longer one is refused before anything is written.
    static constexpr std::size_t max_bytes = std::size_t{64} << 20;
    // How long blinking is drawn within one picture's time on screen: past it the picture stays
    // in the visible half, so a long pause or hold of a blinking screen costs 225 frames, not one
    // every 267 ms.
    static constexpr std::uint64_t max_blink_cs = 6000;

    gif_recording(const font& f, pc::bit7 high_bit);
    ~gif_recording();
    gif_recording(const gif_recording&) = delete;
    gif_recording& operator=(const gif_recording&) = delete;

    // The page shows from at_ns on (times never go back).
    void add(page_view page, pc::display d, std::uint64_t at_ns);
    // The last page added is the final screen: it shows from its time on and hold_ns past
    // end_ns, in the visible half of the blink at the very end. The GIF's bytes, or an error.
    std::optional<std::string> finish(std::uint64_t end_ns, std::uint64_t hold_ns, std::vector<std::uint8_t>& out);

    // GIF frames written so far (pictures that changed nothing are folded into the one before).
    std::size_t frames() const noexcept { return frames_; }

private:
    struct encoder;
    void emit(std::uint64_t from_cs, std::uint64_t to_cs, bool final_screen);
    void stage(const image& img, std::uint64_t delay_cs);
    void write_staged();

    const font& font_;
    pc::bit7 high_bit_;
    std::unique_ptr<encoder> enc_;
    // The picture waiting for its end time.
    std::array<std::uint8_t, SCRFX_PAGE_BYTES> pending_{};
    pc::display pending_display_ = pc::display::colour;
    std::uint64_t pending_cs_ = 0;
    bool have_pending_ = false;
    // The frame waiting to be written, folded with any identical one after it, and the last one
    // written, which the next frame's changed rectangle is measured against.
    image staged_;
    std::uint64_t staged_delay_ = 0;
    bool have_staged_ = false;
    image written_;
    bool have_written_ = false;
    image scratch_;
    std::size_t frames_ = 0;
};

// write_file_atomically for a GIF.
std::optional<std::string> write_gif(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace scrfx::picture
