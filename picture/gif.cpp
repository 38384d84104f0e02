#include "picture/gif.hpp"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>

#include "picture/output_file.hpp"

namespace scrfx::picture {

namespace {

constexpr std::uint64_t ns_per_cs = 10'000'000;
constexpr std::uint64_t max_delay_cs = 65535;  // the GIF's 16-bit delay field

std::uint64_t cs_of(std::uint64_t ns) noexcept { return ns / ns_per_cs + (ns % ns_per_cs >= ns_per_cs / 2 ? 1 : 0); }

int append_bytes(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

}  // namespace

// The giflib stream, opened with the first frame, whose size is the screen's.
struct gif_recording::encoder {
    GifFileType* gif = nullptr;
    std::vector<std::uint8_t> bytes;
    std::string error;
    std::vector<GifPixelType> line;

    ~encoder() {
        if (gif) {
            int err = 0;
            EGifCloseFile(gif, &err);
        }
    }

    bool fail(const char* what, int code) {
        if (error.empty()) error = std::string(what) + ": " + GifErrorString(code);
        return false;
    }
    bool check(int result, const char* what) { return result == GIF_OK || fail(what, gif ? gif->Error : 0); }

    bool open(unsigned width, unsigned height) {
        int err = 0;
        gif = EGifOpen(&bytes, &append_bytes, &err);
        if (!gif) return fail("giflib could not start", err);
        EGifSetGifVersion(gif, true);
        const auto palette = picture_palette();
        GifColorType colours[palette_size];
        for (unsigned k = 0; k < palette_size; ++k)
            colours[k] = GifColorType{static_cast<GifByteType>(palette[k] >> 16),
                                      static_cast<GifByteType>(palette[k] >> 8), static_cast<GifByteType>(palette[k])};
        ColorMapObject* map = GifMakeMapObject(palette_size, colours);
        if (!map) return fail("giflib could not start", E_GIF_ERR_NOT_ENOUGH_MEM);
        const bool ok =
            check(EGifPutScreenDesc(gif, static_cast<int>(width), static_cast<int>(height), 8, 0, map), "giflib");
        GifFreeMapObject(map);
        if (!ok) return false;
        // Played in a loop, as a screen recording in a page or a bug report is expected to be.
        static const char app[] = "NETSCAPE2.0";
        const GifByteType loop[3] = {1, 0, 0};
        return check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), "giflib") &&
               check(EGifPutExtensionBlock(gif, 11, app), "giflib") &&
               check(EGifPutExtensionBlock(gif, 3, loop), "giflib") && check(EGifPutExtensionTrailer(gif), "giflib");
    }

    // `more` bytes still to come, known before they are made.
    bool too_large(std::uint64_t more = 0) {
        if (bytes.size() + more <= max_bytes) return false;
        if (error.empty())
            error = "it would be larger than " + std::to_string(max_bytes >> 20) +
                    " MiB, the most scrfx writes in one GIF (a frame holds at most 655 s: shorten "
                    "long pauses with --step-ns and the final screen with --hold)";
        return true;
    }

    bool frame(const image& img, unsigned left, unsigned top, unsigned w, unsigned h, unsigned delay_cs) {
        if (!error.empty() || too_large()) return false;
        if (!gif && !open(img.width, img.height)) return false;
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.UserInputFlag = false;
        gcb.DelayTime = static_cast<int>(delay_cs);
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        if (!check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext), "giflib")) return false;
        if (!check(EGifPutImageDesc(gif, static_cast<int>(left), static_cast<int>(top), static_cast<int>(w),
                                    static_cast<int>(h), false, nullptr),
                   "giflib"))
            return false;
        line.resize(w);
        for (unsigned y = top; y < top + h; ++y) {
            std::memcpy(line.data(), img.pixels.data() + std::size_t{y} * img.width + left, w);
            if (!check(EGifPutLine(gif, line.data(), static_cast<int>(w)), "giflib")) return false;
        }
        return true;
    }

    bool close() {
        if (!gif) return true;
        int err = 0;
        const int r = EGifCloseFile(gif, &err);
        gif = nullptr;
        return r == GIF_OK || fail("giflib", err);
    }
};

gif_recording::gif_recording(const font& f, pc::bit7 high_bit)
    : font_(f), high_bit_(high_bit), enc_(std::make_unique<encoder>()) {}

gif_recording::~gif_recording() = default;

void gif_recording::add(page_view page, pc::display d, std::uint64_t at_ns) {
    if (!enc_->error.empty()) return;  // refused already: the rest would be thrown away
    const std::uint64_t at = std::max(cs_of(at_ns), pending_cs_);
    if (have_pending_ && at - pending_cs_ >= min_delay_cs) {
        emit(pending_cs_, at, false);
        pending_cs_ = at;
    } else if (!have_pending_) {
        pending_cs_ = 0;  // the recording starts at 0: the first picture shows from there
    }
    std::copy(page.begin(), page.end(), pending_.begin());
    pending_display_ = d;
    have_pending_ = true;
}

void gif_recording::emit(std::uint64_t from_cs, std::uint64_t to_cs, bool final_screen) {
    render_options o{pending_display_, high_bit_, true};
    if (!page_blinks(pending_, pending_display_, high_bit_)) {
        render_page(pending_, font_, o, scratch_);
        stage(scratch_, to_cs - from_cs);
        return;
    }
    // The blink phase follows the run's clock; each change of phase inside the span is a frame.
    std::vector<std::uint64_t> cuts{from_cs};
    std::vector<bool> visible{(from_cs * ns_per_cs / blink_half_ns) % 2 == 0};
    const std::uint64_t blink_end = std::min(to_cs, from_cs + max_blink_cs);
    for (std::uint64_t k = from_cs * ns_per_cs / blink_half_ns + 1;; ++k) {
        const std::uint64_t at = cs_of(k * blink_half_ns);
        if (at >= blink_end) break;
        if (at <= cuts.back()) {  // two changes within one hundredth: the later phase wins
            visible.back() = k % 2 == 0;
            continue;
        }
        cuts.push_back(at);
        visible.push_back(k % 2 == 0);
    }
    // Past the blinking time the picture rests in its visible half.
    if (blink_end < to_cs && !visible.back()) {
        cuts.push_back(blink_end);
        visible.push_back(true);
    }
    cuts.push_back(to_cs);
    // The final screen ends visible, so the recording's last frame is the screen's picture.
    if (final_screen && !visible.back()) {
        if (visible.size() > 1) {
            visible.pop_back();
            cuts.erase(cuts.end() - 2);
        } else {
            visible.back() = true;
        }
    }
    for (std::size_t k = 0; k < visible.size(); ++k) {
        o.blink_visible = visible[k];
        render_page(pending_, font_, o, scratch_);
        stage(scratch_, cuts[k + 1] - cuts[k]);
    }
}

void gif_recording::stage(const image& img, std::uint64_t delay_cs) {
    if (have_staged_ && img == staged_) {
        staged_delay_ += delay_cs;
        return;
    }
    if (have_staged_) write_staged();
    staged_ = img;
    staged_delay_ = delay_cs;
    have_staged_ = true;
}

void gif_recording::write_staged() {
    unsigned left = 0, top = 0, right = staged_.width, bottom = staged_.height;
    if (have_written_) {
        // The rectangle around every pixel that changed since the frame before.
        left = staged_.width;
        right = 0;
        bottom = 0;
        top = staged_.height;
        for (unsigned y = 0; y < staged_.height; ++y) {
            const std::uint8_t* a = staged_.pixels.data() + std::size_t{y} * staged_.width;
            const std::uint8_t* b = written_.pixels.data() + std::size_t{y} * staged_.width;
            if (std::memcmp(a, b, staged_.width) == 0) continue;
            unsigned l = 0;
            while (a[l] == b[l]) ++l;
            unsigned r = staged_.width;
            while (a[r - 1] == b[r - 1]) --r;
            left = std::min(left, l);
            right = std::max(right, r);
            top = std::min(top, y);
            bottom = y + 1;
        }
        if (right <= left) {  // nothing changed (the first frame after a long one): one pixel
            left = top = 0;
            right = bottom = 1;
        }
    }
    std::uint64_t delay = staged_delay_;
    enc_->frame(staged_, left, top, right - left, bottom - top, static_cast<unsigned>(std::min(delay, max_delay_cs)));
    ++frames_;
    // A hold longer than one delay field can say goes on in frames that change nothing, as few
    // as the field allows. Each takes at least its control block, image descriptor and a
    // pixel's data: a hold past the size limit is refused before they are made.
    constexpr std::uint64_t filler_bytes = 8 + 10 + 4;
    if (delay > max_delay_cs && enc_->too_large((delay - 1) / max_delay_cs * filler_bytes)) return;
    // Every filler of the whole delay is the same bytes: giflib makes the first, the rest are
    // copies, so a hold of millions of them costs a copy each, not an encoding.
    std::vector<std::uint8_t> filler;
    while (delay > max_delay_cs && enc_->error.empty()) {
        delay -= max_delay_cs;
        ++frames_;
        if (delay >= max_delay_cs && !filler.empty()) {
            if (!enc_->too_large()) enc_->bytes.insert(enc_->bytes.end(), filler.begin(), filler.end());
            continue;
        }
        const std::size_t from = enc_->bytes.size();
        enc_->frame(staged_, 0, 0, 1, 1, static_cast<unsigned>(std::min(delay, max_delay_cs)));
        if (delay >= max_delay_cs && enc_->error.empty())
            filler.assign(enc_->bytes.begin() + static_cast<std::ptrdiff_t>(from), enc_->bytes.end());
    }
    written_ = staged_;
    have_written_ = true;
    have_staged_ = false;
}

std::optional<std::string> gif_recording::finish(std::uint64_t end_ns, std::uint64_t hold_ns,
                                                 std::vector<std::uint8_t>& out) {
    out.clear();
    if (!have_pending_) return std::string("nothing was recorded");
    const std::uint64_t end = std::max(cs_of(end_ns), pending_cs_);
    const std::uint64_t held = end + cs_of(hold_ns);
    // The final screen from its own time to the end of the hold, in one span so its blink
    // keeps its rhythm.
    emit(pending_cs_, held, true);
    have_pending_ = false;
    if (have_staged_) write_staged();
    if (!enc_->close() || !enc_->error.empty()) return enc_->error;
    out = std::move(enc_->bytes);
    return std::nullopt;
}

std::optional<std::string> write_gif(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return write_file_atomically(path, bytes, "GIF");
}

}  // namespace scrfx::picture
