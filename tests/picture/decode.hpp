// Decoding the pictures back with libpng and giflib, so the tests see what a viewer sees.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <gif_lib.h>
#include <png.h>
#include <sstream>
#include <string>
#include <vector>

namespace scrfx::test {

// Pixels lie row by row, so at() finds (x, y) at y * width + x. Equality compares the size as well
// as the pixels.
struct rgb_image {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint32_t> px;  // 0xRRGGBB
    std::uint32_t at(unsigned x, unsigned y) const { return px.at(std::size_t{y} * width + x); }
    friend bool operator==(const rgb_image&, const rgb_image&) = default;
};

// Reads until the stream ends, so on a pipe it waits for the writer to close. A file that cannot
// be opened gives an empty vector.
inline std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string b = s.str();
    return {b.begin(), b.end()};
}

// An empty image when libpng refuses the bytes.
inline rgb_image decode_png(const std::vector<std::uint8_t>& bytes) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return {};
    // The format must be set before PNG_IMAGE_SIZE, which works out the buffer from it. libpng
    // then converts whatever the file holds to three bytes a pixel.
    img.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr)) return {};
    rgb_image out{img.width, img.height, {}};
    out.px.resize(std::size_t{img.width} * img.height);
    for (std::size_t k = 0; k < out.px.size(); ++k)
        out.px[k] = std::uint32_t{rgb[k * 3]} << 16 | std::uint32_t{rgb[k * 3 + 1]} << 8 | rgb[k * 3 + 2];
    png_image_free(&img);
    return out;
}

struct gif_frame {
    unsigned left = 0, top = 0, width = 0, height = 0;
    int delay_cs = 0;
    int disposal = 0;
    rgb_image screen;  // the whole screen once this frame is drawn on what came before
};

// ok stays false, with no frames, when giflib refuses the bytes or the movie has no global colour
// map.
struct gif_movie {
    bool ok = false;
    unsigned width = 0, height = 0;
    bool loops = false;
    std::vector<gif_frame> frames;
    int total_delay_cs() const {
        int t = 0;
        for (const gif_frame& f : frames) t += f.delay_cs;
        return t;
    }
};

// Draws the frames in order on one canvas and keeps a copy of it after each, so a frame that
// stores only a small rectangle can still be compared as a full screen.
inline gif_movie decode_gif(const std::vector<std::uint8_t>& bytes) {
    struct reader {
        const std::vector<std::uint8_t>* b;
        std::size_t at;
    } r{&bytes, 0};
    const InputFunc read = [](GifFileType* g, GifByteType* out, int n) -> int {
        auto* s = static_cast<reader*>(g->UserData);
        // Hands out no more than is left; a count shorter than asked tells giflib that the data
        // has ended.
        const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(n), s->b->size() - s->at);
        std::memcpy(out, s->b->data() + s->at, take);
        s->at += take;
        return static_cast<int>(take);
    };
    gif_movie m;
    int err = 0;
    GifFileType* g = DGifOpen(&r, read, &err);
    if (!g) return m;
    if (DGifSlurp(g) != GIF_OK || !g->SColorMap) {
        DGifCloseFile(g, &err);
        return m;
    }
    m.width = static_cast<unsigned>(g->SWidth);
    m.height = static_cast<unsigned>(g->SHeight);
    // Starts black, which shows wherever no frame has drawn yet.
    rgb_image canvas{m.width, m.height, std::vector<std::uint32_t>(std::size_t{m.width} * m.height, 0)};
    for (int i = 0; i < g->ImageCount; ++i) {
        const SavedImage& s = g->SavedImages[i];
        for (int e = 0; e < s.ExtensionBlockCount; ++e)
            if (s.ExtensionBlocks[e].Function == APPLICATION_EXT_FUNC_CODE && s.ExtensionBlocks[e].ByteCount == 11 &&
                std::memcmp(s.ExtensionBlocks[e].Bytes, "NETSCAPE2.0", 11) == 0)
                m.loops = true;
        // The disposal mode is only recorded. Frames are drawn as if each stays in place, which is
        // right for DISPOSE_DO_NOT, the mode the GIF tests require.
        GraphicsControlBlock gcb{};
        DGifSavedExtensionToGCB(g, i, &gcb);
        gif_frame f;
        f.left = static_cast<unsigned>(s.ImageDesc.Left);
        f.top = static_cast<unsigned>(s.ImageDesc.Top);
        f.width = static_cast<unsigned>(s.ImageDesc.Width);
        f.height = static_cast<unsigned>(s.ImageDesc.Height);
        f.delay_cs = gcb.DelayTime;
        f.disposal = gcb.DisposalMode;
        // A frame's own colour map goes before the global one.
        const ColorMapObject* map = s.ImageDesc.ColorMap ? s.ImageDesc.ColorMap : g->SColorMap;
        for (unsigned y = 0; y < f.height; ++y)
            for (unsigned x = 0; x < f.width; ++x) {
                const GifByteType idx = s.RasterBits[std::size_t{y} * f.width + x];
                // A transparent pixel leaves what earlier frames drew there.
                if (idx == gcb.TransparentColor) continue;
                const GifColorType c = map->Colors[idx];
                canvas.px.at(std::size_t{f.top + y} * m.width + f.left + x) =
                    std::uint32_t{c.Red} << 16 | std::uint32_t{c.Green} << 8 | c.Blue;
            }
        // The copy is taken before the next frame draws on the same canvas.
        f.screen = canvas;
        m.frames.push_back(std::move(f));
    }
    // giflib keeps the application block with the frame it came before.
    DGifCloseFile(g, &err);
    m.ok = true;
    return m;
}

}  // namespace scrfx::test
