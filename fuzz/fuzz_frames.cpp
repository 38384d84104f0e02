// fuzz_frames: any bytes as a --frames recording, given to render's reader as a regular file and
// as a pipe, then drawn into a GIF as render draws it.
//
// Input: a first byte of options (bit 0: through a pipe instead of a file, bit 1: bit 7 blinks,
// bits 2-7: the step length, 1 ns shifted left by that many bits, so up to about 9 s), then the
// recording. What must hold: the reader accepts exactly a whole, non-empty number of records and
// gives each of them back unchanged; a refusal is one line; the GIF stays within its size limit,
// whatever the step counts, and is built in bounded time.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <variant>
#include <vector>

#include "frames_file.hpp"
#include "os/file.hpp"
#include "picture/font.hpp"
#include "picture/gif.hpp"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_frames: %s\n", what);
    std::abort();
}

// A plain PSF1 font of 256 glyphs, 8 rows each: enough to draw with.
const scrfx::picture::font& test_font() {
    static const scrfx::picture::font f = [] {
        std::vector<std::uint8_t> psf{0x36, 0x04, 0x00, 8};
        for (unsigned g = 0; g < 256; ++g)
            for (unsigned r = 0; r < 8; ++r) psf.push_back(static_cast<std::uint8_t>(g * 31 + r * 7));
        auto parsed = scrfx::picture::font::parse(psf);
        if (!std::holds_alternative<scrfx::picture::font>(parsed)) fail("the test font did not parse");
        return std::get<scrfx::picture::font>(parsed);
    }();
    return f;
}

scrfx::os::file source(const std::uint8_t* data, std::size_t size, bool pipe, std::thread& writer) {
    if (!pipe) {
        scrfx::os::file f(::memfd_create("frames", MFD_CLOEXEC));
        if (!f || scrfx::os::write_all(f.get(), {data, size}) != 0 || ::lseek(f.get(), 0, SEEK_SET) != 0) fail("memfd");
        return f;
    }
    int fds[2];
    if (::pipe(fds) != 0) fail("pipe");
    writer = std::thread([w = fds[1], data, size] {
        (void)scrfx::os::write_all(w, {data, size});
        ::close(w);
    });
    return scrfx::os::file(fds[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using scrfx::pc::frame_record_bytes;
    if (size == 0) return 0;
    const std::uint8_t opts = data[0];
    ++data;
    --size;
    std::thread writer;
    auto opened = scrfx::cli::frames_file::open(source(data, size, (opts & 1) != 0, writer), "fuzz.frames");
    if (writer.joinable()) writer.join();
    const bool whole = size > 0 && size % frame_record_bytes == 0;
    if (auto* err = std::get_if<std::string>(&opened)) {
        if (whole) fail("a whole recording was refused");
        if (err->empty() || err->find('\n') != std::string::npos) fail("a refusal is not one line");
        return 0;
    }
    if (!whole) fail("a recording that is not whole was taken");
    auto& frames = std::get<scrfx::cli::frames_file>(opened);
    if (frames.count() != size / frame_record_bytes) fail("the count is not the records'");

    const auto high_bit = (opts & 2) ? scrfx::pc::bit7::blink : scrfx::pc::bit7::bright_background;
    scrfx::picture::frame_clock clock(std::uint64_t{1} << (opts >> 2));
    scrfx::picture::gif_recording gif(test_font(), high_bit);
    scrfx::pc::frame_record rec{};
    std::uint64_t n = 0;
    while (frames.next(rec)) {
        if (std::memcmp(rec.data(), data + n * frame_record_bytes, frame_record_bytes) != 0)
            fail("a record came back changed");
        ++n;
        if (const auto at = clock.pause(scrfx::pc::frame_steps(rec)))
            gif.add(scrfx::pc::frame_page(rec), scrfx::pc::display::colour, *at);
    }
    if (frames.error() || n != frames.count()) fail("reading stopped early");
    gif.add(scrfx::pc::frame_page(rec), scrfx::pc::display::colour, clock.now());
    std::vector<std::uint8_t> bytes;
    if (!gif.finish(clock.now(), 2'000'000'000, bytes) && bytes.size() > scrfx::picture::gif_recording::max_bytes)
        fail("the GIF passed its size limit");
    return 0;
}
