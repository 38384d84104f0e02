/*
 * Turns an image of palette indices into PNG bytes in memory and, on request, hands them to
 * write_file_atomically, so libpng itself never touches a file. One png_state travels through
 * libpng's error and I/O pointers: the write callback appends to its vector, the error callback
 * leaves its text there and jumps back into encode_png. A failed encoding therefore ends before
 * the target file is opened.
 */
#include "picture/png.hpp"

#include <csetjmp>
#include <png.h>

#include "picture/output_file.hpp"

namespace scrfx::picture {

namespace {

struct png_state {
    std::vector<std::uint8_t>* out;
    std::string error;
};

void append_bytes(png_structp png, png_bytep data, png_size_t n) {
    auto* s = static_cast<png_state*>(png_get_io_ptr(png));
    s->out->insert(s->out->end(), data, data + n);
}

void flush_nothing(png_structp) {}

// libpng forbids its error handler to return. The text is copied before the jump, because
// afterwards encode_png has only `state` to read it from; that object lives in its still active
// frame.
[[noreturn]] void on_error(png_structp png, png_const_charp message) {
    auto* s = static_cast<png_state*>(png_get_error_ptr(png));
    s->error = message;
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

}  // namespace

// The size test is what lets the row loop below step through the pixels by width without bounds
// checks: a 720 by 400 image must hold exactly 288000 bytes.
std::optional<std::string> encode_png(const image& img, std::vector<std::uint8_t>& out) {
    out.clear();
    if (img.width == 0 || img.height == 0 || img.pixels.size() != std::size_t{img.width} * img.height)
        return std::string("the picture has no pixels");
    png_state state{&out, {}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, &on_error, &on_warning);
    if (!png) return std::string("libpng could not start");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return std::string("libpng could not start");
    }
    // Everything libpng may jump out of lies between here and the end; nothing there owns memory
    // but libpng's own structures.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return "libpng: " + state.error;
    }
    png_set_write_fn(png, &state, &append_bytes, &flush_nothing);
    png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const auto colours = picture_palette();
    // Each colour is 0xRRGGBB: 0xAA5500 becomes red AAh, green 55h, blue 00h.
    png_color palette[palette_size];
    for (unsigned k = 0; k < palette_size; ++k)
        palette[k] = png_color{static_cast<png_byte>(colours[k] >> 16), static_cast<png_byte>(colours[k] >> 8),
                               static_cast<png_byte>(colours[k])};
    png_set_PLTE(png, info, palette, palette_size);
    // Indexed pictures compress best unfiltered.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (unsigned y = 0; y < img.height; ++y) png_write_row(png, img.pixels.data() + std::size_t{y} * img.width);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::nullopt;
}

std::optional<std::string> write_png(const std::string& path, const image& img) {
    std::vector<std::uint8_t> bytes;
    if (auto err = encode_png(img, bytes)) return "cannot write PNG to " + path + ": " + *err;
    return write_file_atomically(path, bytes, "PNG");
}

}  // namespace scrfx::picture
