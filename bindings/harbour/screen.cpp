// The library's screen on Harbour's GT. The library draws on a page of this thread's own, and is
// told which bytes of which cells it wrote; only those are copied to the GT's cells, as they are
// told, so a call costs what it touches, and a cell, or the byte of a cell, the library did not
// write keeps the GT's own character and flags (a character outside the code page, a box flag).
// The GT shows them when it is flushed: at the end of each call and at paced pauses, at most once
// per 16 ms of counted time.
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

// Where the processor has SSE2 and lays a GT cell's value out low byte first, runs of cells are
// copied eight at a time; the cell-by-cell loops do the rest, and all of it elsewhere.
#if defined(__SSE2__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define SCRFX_GT_CELLS_SSE2 1
#include <emmintrin.h>
#else
#define SCRFX_GT_CELLS_SSE2 0
#endif

#include "binding.hpp"
#include "clock.hpp"
#include "pc/frame_clock.hpp"
#include "pc/frames.hpp"

#include "hbapicdp.h"
#include "hbapigt.h"
#include "hbstack.h"
#include "hbvm.h"

namespace scrfx::harbour {

namespace {

constexpr std::uint64_t default_step_ns = 250000;                       // as the scrfx command's live view
constexpr std::uint64_t frame_ns = pc::frame_clock::frame_interval_ns;  // at most one flush a frame of counted time
constexpr std::uint64_t unset = ~std::uint64_t{0};
// Counted time saturates here, some 146 years, so adding it to a clock reading cannot overflow.
constexpr std::uint64_t max_paced_ns = std::uint64_t{1} << 62;

std::atomic<std::uint64_t> g_step_ns{unset};

// SCRFX_STEP_NS in the environment, or the default: a whole number of ns that SCRFX_STEPNS() can
// return exactly, nothing else.
std::uint64_t step_ns_from_environment() noexcept {
    const char* v = std::getenv("SCRFX_STEP_NS");
    if (!v || *v < '0' || *v > '9') return default_step_ns;
    errno = 0;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(v, &end, 10);
    if (errno != 0 || *end != '\0' || n > max_step_ns) return default_step_ns;
    return n;
}

// Waits until the counted time due, a frame at most at a time, with the VM let go as
// hb_idleSleep does, so other threads' collections and requests need not wait for an animation;
// the call touches no item meanwhile. A request to end the thread or the program (QUIT, a break,
// hb_threadQuitRequest) ends the pacing of the call, whose remaining drawing then comes at once.
void wait_until(screen& s, std::int64_t due) noexcept {
    for (std::int64_t now = now_ns(); now < due; now = now_ns()) {
        if (hb_vmRequestQuery() != 0) {
            s.step_ns = 0;
            return;
        }
        hb_vmUnlock();
        sleep_until(std::min(due, now + static_cast<std::int64_t>(frame_ns)));
        hb_vmLock();
    }
}

// The core's cell functions. A driver that keeps them (every terminal driver of the core does)
// stores cells in pGT->screenBuffer exactly as they write them, so cells can be written there
// in place, with the same marks for the next refresh; any other driver is written through its
// own functions.
struct core_cells {
    decltype(HB_GT_FUNCS::PutChar) put = nullptr;
    decltype(HB_GT_FUNCS::GetChar) get = nullptr;
    decltype(HB_GT_FUNCS::CheckPos) check = nullptr;
};

// Learnt once per process. hb_gtLoad of the null name hands out a fresh GT holding the core's
// function table and nothing else; it is read and freed again. The first thread to come learns
// it, any other waits the moment that takes.
std::atomic<int> g_core_state{0};  // 0 unknown, 1 being learnt, 2 known
core_cells g_core;

const core_cells& core() noexcept {
    if (g_core_state.load(std::memory_order_acquire) == 2) return g_core;
    int expected = 0;
    if (g_core_state.compare_exchange_strong(expected, 1, std::memory_order_acquire)) {
        if (PHB_GT g = hb_gtLoad("NULL", nullptr, nullptr)) {
            g_core = {g->pFuncTable->PutChar, g->pFuncTable->GetChar, g->pFuncTable->CheckPos};
            hb_xfree(g->pFuncTable);
            hb_xfree(g);
        }
        g_core_state.store(2, std::memory_order_release);
    }
    while (g_core_state.load(std::memory_order_acquire) != 2) {
    }
    return g_core;
}

bool keeps_core_cells(PHB_GT gt) noexcept {
    const core_cells& c = core();
    return c.put && gt->pFuncTable->PutChar == c.put && gt->pFuncTable->GetChar == c.get &&
           gt->pFuncTable->CheckPos == c.check && gt->screenBuffer && gt->pLines;
}

void take_gt(screen& s) noexcept {
    s.gt = hb_gt_Base();
    if (!s.gt) return;
    PHB_GT gt = s.gt;
    int h = 0, w = 0;
    HB_GTSELF_GETSIZE(gt, &h, &w);
    s.rows = h < SCRFX_PAGE_ROWS ? (h > 0 ? h : 0) : SCRFX_PAGE_ROWS;
    s.cols = w < SCRFX_PAGE_COLS ? (w > 0 ? w : 0) : SCRFX_PAGE_COLS;
    s.direct = keeps_core_cells(gt) && gt->iHeight >= s.rows && gt->iWidth >= s.cols;
    PHB_CODEPAGE cdp = page_code_page(gt);
    if (cdp != s.cdp) {
        for (int b = 0; b < 256; ++b) s.chars[b] = hb_cdpGetU16(cdp, static_cast<HB_UCHAR>(b));
        s.cdp = cdp;
    }
}

void give_gt(screen& s) noexcept {
    if (s.gt) hb_gt_BaseFree(s.gt);
    s.gt = nullptr;
}

// A cell as the GT keeps it, as one value, to compare with the one it replaces.
HB_U32 cell_value(HB_USHORT ch, HB_BYTE colour, HB_BYTE flags) noexcept {
    HB_SCREENCELL v;
    v.c.usChar = ch;
    v.c.bColor = colour;
    v.c.bAttr = flags;
    return v.uiValue;
}

// The character and flags a written cell takes: its page byte through the page's code page,
// with the box flag when it is a frame character; a cell IMBOX restores from the GT's own form
// takes the saved cell's character and flags whole.
void written_char(const screen& s, int r, int c, std::uint8_t byte, HB_USHORT& ch, HB_BYTE& flags) noexcept {
    ch = s.chars[byte];
    flags = s.box ? HB_BYTE{HB_GT_ATTR_BOX} : HB_BYTE{0};
    const saved_cells& v = s.saved;
    if (!v.bytes || r < v.top || c < v.left || c - v.left >= v.cols) return;
    const std::size_t at = static_cast<std::size_t>(r - v.top) * static_cast<std::size_t>(v.cols) + (c - v.left);
    if (at >= v.cells) return;
    const auto* cell = reinterpret_cast<const unsigned char*>(v.bytes) + 4 * at;
    ch = static_cast<HB_USHORT>(cell[0] | cell[1] << 8);
    flags = cell[3];
}

// Copies the bytes parts names of one row's cells lo..last from the page to the GT, the moment
// the library tells them: it tells what it wrote as runs, so this is the one pass over the cells
// a call touches. A cell whose attribute alone was written keeps its character and flags. A row
// is marked for the GT's refresh only when one of its cells took a new value, so the refresh
// compares just the rows that changed.
void copy_run(screen& s, int r, int lo, int last, unsigned parts) noexcept {
    PHB_GT gt = s.gt;
    const std::uint8_t* cells = s.page + r * SCRFX_ROW_BYTES;
    if (!s.direct) {
        for (int c = lo; c <= last; ++c) {
            int colour = 0;
            HB_BYTE flags = 0;
            HB_USHORT ch = 0;
            if (parts != SCRFX_CELL_BOTH && !HB_GTSELF_GETCHAR(gt, r, c, &colour, &flags, &ch)) continue;
            if (parts & SCRFX_CELL_CHAR) written_char(s, r, c, cells[2 * c], ch, flags);
            if (parts & SCRFX_CELL_ATTR) colour = cells[2 * c + 1];
            HB_GTSELF_PUTCHAR(gt, r, c, colour, flags, ch);
        }
        return;
    }
    HB_SCREENCELL* row = gt->screenBuffer + static_cast<long>(r) * gt->iWidth;
    const HB_BYTE flags = s.box ? HB_BYTE{HB_GT_ATTR_BOX} : HB_BYTE{0};
    HB_U32 differ = 0;
    // Each cell's new value is made whole and compared with the one it replaces.
    auto put = [&differ](HB_SCREENCELL& cell, HB_U32 v) {
        differ |= cell.uiValue ^ v;
        cell.uiValue = v;
    };
    if (s.saved.bytes && (parts & SCRFX_CELL_CHAR)) {
        for (int c = lo; c <= last; ++c) {
            HB_USHORT ch = 0;
            HB_BYTE f = 0;
            written_char(s, r, c, cells[2 * c], ch, f);
            put(row[c], cell_value(ch, parts & SCRFX_CELL_ATTR ? cells[2 * c + 1] : row[c].c.bColor, f));
        }
    } else if (parts == SCRFX_CELL_BOTH) {
        int c = lo;
#if SCRFX_GT_CELLS_SSE2
        // Eight cells a step: their characters through the table one by one, then each cell's
        // character beside its attribute and flags, and the eight stored together.
        const HB_USHORT* const chars = s.chars;
        const __m128i zero = _mm_setzero_si128(), with_flags = _mm_set1_epi16(static_cast<short>(flags << 8));
        __m128i changed = zero;
        for (; c + 8 <= last + 1; c += 8) {
            const std::uint8_t* from = cells + 2 * c;
            __m128i ch = zero;
            ch = _mm_insert_epi16(ch, chars[from[0]], 0);
            ch = _mm_insert_epi16(ch, chars[from[2]], 1);
            ch = _mm_insert_epi16(ch, chars[from[4]], 2);
            ch = _mm_insert_epi16(ch, chars[from[6]], 3);
            ch = _mm_insert_epi16(ch, chars[from[8]], 4);
            ch = _mm_insert_epi16(ch, chars[from[10]], 5);
            ch = _mm_insert_epi16(ch, chars[from[12]], 6);
            ch = _mm_insert_epi16(ch, chars[from[14]], 7);
            const __m128i rest =
                _mm_or_si128(_mm_srli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), 8), with_flags);
            auto* to = reinterpret_cast<__m128i*>(row + c);
            const __m128i new0 = _mm_unpacklo_epi16(ch, rest), new1 = _mm_unpackhi_epi16(ch, rest);
            changed = _mm_or_si128(changed, _mm_or_si128(_mm_xor_si128(_mm_loadu_si128(to), new0),
                                                         _mm_xor_si128(_mm_loadu_si128(to + 1), new1)));
            _mm_storeu_si128(to, new0);
            _mm_storeu_si128(to + 1, new1);
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(changed, zero)) != 0xFFFF) differ = 1;
#endif
        for (; c <= last; ++c) put(row[c], cell_value(s.chars[cells[2 * c]], cells[2 * c + 1], flags));
    } else if (parts == SCRFX_CELL_ATTR) {
        int c = lo;
#if SCRFX_GT_CELLS_SSE2
        // A recolouring touches one byte of each GT cell, the third: eight cells a step, their
        // attribute bytes taken from the page's cells and put in place together.
        const __m128i zero = _mm_setzero_si128(), keep = _mm_set1_epi32(static_cast<int>(0xFF00FFFFu));
        __m128i changed = zero;
        for (; c + 8 <= last + 1; c += 8) {
            const __m128i attrs = _mm_srli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 2 * c)), 8);
            auto* to = reinterpret_cast<__m128i*>(row + c);
            const __m128i old0 = _mm_loadu_si128(to), old1 = _mm_loadu_si128(to + 1);
            const __m128i new0 =
                _mm_or_si128(_mm_and_si128(old0, keep), _mm_slli_epi32(_mm_unpacklo_epi16(attrs, zero), 16));
            const __m128i new1 =
                _mm_or_si128(_mm_and_si128(old1, keep), _mm_slli_epi32(_mm_unpackhi_epi16(attrs, zero), 16));
            changed = _mm_or_si128(changed, _mm_or_si128(_mm_xor_si128(old0, new0), _mm_xor_si128(old1, new1)));
            _mm_storeu_si128(to, new0);
            _mm_storeu_si128(to + 1, new1);
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(changed, zero)) != 0xFFFF) differ = 1;
#endif
        for (; c <= last; ++c) put(row[c], cell_value(row[c].c.usChar, cells[2 * c + 1], row[c].c.bAttr));
    } else if (parts == SCRFX_CELL_CHAR) {
        for (int c = lo; c <= last; ++c) put(row[c], cell_value(s.chars[cells[2 * c]], row[c].c.bColor, flags));
    }
    if (differ != 0) {
        gt->pLines[r] = HB_TRUE;
        gt->fRefresh = HB_TRUE;
    }
}

// What the library wrote is in the GT's cells already; a flush shows it.
void show(screen& s) noexcept {
    if (s.gt) HB_GTSELF_FLUSH(s.gt);
}

// The GT's top-left 80x25 as SAVESCREEN gives it (character in the host code page, attribute),
// after the step count, as one frame of scrfx run --frames. Cells the GT lacks read as zeros.
void record_frame(screen& s, std::uint32_t steps) noexcept {
    const std::size_t need = s.frames_len + pc::frame_record_bytes + 1;
    if (need > s.frames_cap) {
        std::size_t cap = s.frames_cap ? s.frames_cap * 2 : 64 * pc::frame_record_bytes;
        while (cap < need) cap *= 2;
        s.frames = static_cast<char*>(s.frames ? hb_xrealloc(s.frames, cap) : hb_xgrab(cap));
        s.frames_cap = cap;
    }
    std::array<std::uint8_t, SCRFX_PAGE_BYTES> page{};
    for (int r = 0; s.gt && r < s.rows; ++r)
        for (int c = 0; c < s.cols; ++c) {
            int colour = 0;
            HB_BYTE flags = 0;
            HB_USHORT ch = 0;
            if (!HB_GTSELF_GETCHAR(s.gt, r, c, &colour, &flags, &ch)) continue;
            page[r * SCRFX_ROW_BYTES + 2 * c] = static_cast<std::uint8_t>(hb_cdpGetChar(s.cdp, ch));
            page[r * SCRFX_ROW_BYTES + 2 * c + 1] = static_cast<std::uint8_t>(colour);
        }
    pc::frame_record record;
    pc::encode_frame(steps, page, record);
    std::memcpy(s.frames + s.frames_len, record.data(), record.size());
    s.frames_len += record.size();
    s.frames[s.frames_len] = '\0';
}

std::uint8_t op_video_mode(void* ctx) { return static_cast<screen*>(ctx)->mode; }

std::uint8_t* op_segment_page(void* ctx, std::uint16_t segment) {
    screen& s = *static_cast<screen*>(ctx);
    return s.gt && segment == s.segment ? s.page : nullptr;
}

// Told after each run the library wrote; rows and columns past the GT's size are dropped, never
// written past its buffer.
void op_changed(void* ctx, std::uint16_t segment, const scrfx_rect* r, unsigned parts) {
    screen& s = *static_cast<screen*>(ctx);
    if (segment != s.segment || !s.gt) return;
    const int last_row = std::min<int>(r->bottom, s.rows - 1), last_col = std::min<int>(r->right, s.cols - 1);
    for (int row = r->top; row <= last_row; ++row) copy_run(s, row, r->left, last_col, parts & SCRFX_CELL_BOTH);
}

// A pause shows the screen when 16 ms of counted time have passed since it last did, at the
// moment the counting says; shorter pauses only add up. The GT is unlocked while waiting.
void op_paused(void* ctx, std::uint32_t steps) {
    screen& s = *static_cast<screen*>(ctx);
    if (s.recording) {
        show(s);
        record_frame(s, steps);
    }
    if (s.step_ns == 0) return;
    if (s.paced_ns - s.flushed_ns >= frame_ns) {
        give_gt(s);
        wait_until(s, s.start_ns + static_cast<std::int64_t>(s.paced_ns));
        take_gt(s);
        show(s);
        s.flushed_ns = s.paced_ns;
        if (s.step_ns == 0) return;
    }
    const std::uint64_t add = steps > max_paced_ns / s.step_ns ? max_paced_ns : steps * s.step_ns;
    s.paced_ns = add > max_paced_ns - s.paced_ns ? max_paced_ns : s.paced_ns + add;
}

}  // namespace

namespace {

void init_screen(void* cargo) {
    screen& s = *new (cargo) screen{};
    s.ops.ctx = &s;
    s.ops.video_mode = op_video_mode;
    s.ops.segment_page = op_segment_page;
    // Parts are copied one by one, so bytes the library keeps need no fetching first.
    s.ops.will_read = nullptr;
    s.ops.changed = op_changed;
    s.ops.paused = op_paused;
    s.ops.flags = 0;
}

// A thread that ends while recording leaves its recording to nobody.
void release_screen(void* cargo) {
    screen& s = *static_cast<screen*>(cargo);
    if (s.frames) hb_xfree(s.frames);
    s.frames = nullptr;
}

HB_TSD_NEW(s_screen, sizeof(screen), init_screen, release_screen);

}  // namespace

screen& this_thread_screen() noexcept { return *static_cast<screen*>(hb_stackGetTSD(&s_screen)); }

PHB_CODEPAGE page_code_page(PHB_GT gt) noexcept {
    PHB_CODEPAGE host = HB_GTSELF_HOSTCP(gt);
    if (host && !HB_CDP_ISCUSTOM(host)) return host;
    // Found once; threads that race store the same pointer.
    static std::atomic<PHB_CODEPAGE> cp437{nullptr};
    PHB_CODEPAGE cp = cp437.load(std::memory_order_relaxed);
    if (!cp) cp437.store(cp = hb_cdpFind("EN"), std::memory_order_relaxed);
    return cp ? cp : host;
}

void begin_drawing(screen& s) noexcept {
    take_gt(s);
    // No GT, no screen: the mode an 80-column colour screen has, and nothing to draw on.
    s.mode = s.gt && !HB_GTSELF_ISCOLOR(s.gt) ? SCRFX_MONO_MODE : 3;
    s.segment = static_cast<std::uint16_t>(SCRFX_SEGMENT_FOR_MODE(s.mode));
    s.step_ns = step_ns();
    s.paced_ns = s.flushed_ns = 0;
    if (s.step_ns) s.start_ns = now_ns();
}

void end_drawing(screen& s) noexcept {
    // The last writes show when the counted time has passed, as the pauses' did.
    if (s.step_ns && s.paced_ns) {
        const std::int64_t due = s.start_ns + static_cast<std::int64_t>(s.paced_ns);
        if (now_ns() < due) {
            give_gt(s);
            wait_until(s, due);
            take_gt(s);
        }
    }
    show(s);
    give_gt(s);
}

std::uint64_t step_ns() noexcept {
    std::uint64_t ns = g_step_ns.load(std::memory_order_relaxed);
    if (ns == unset) {
        std::uint64_t expected = unset;
        ns = step_ns_from_environment();
        if (!g_step_ns.compare_exchange_strong(expected, ns, std::memory_order_relaxed)) ns = expected;
    }
    return ns;
}

void set_step_ns(std::uint64_t ns) noexcept { g_step_ns.store(std::min(ns, max_step_ns), std::memory_order_relaxed); }

void start_recording(screen& s) noexcept {
    s.recording = true;
    s.ops.flags = SCRFX_SCREEN_ZERO_PAUSES;
    s.frames_len = 0;
    if (s.frames) s.frames[0] = '\0';
}

char* stop_recording(screen& s, std::size_t& len) noexcept {
    s.recording = false;
    s.ops.flags = 0;
    char* out = s.frames;
    len = s.frames_len;
    s.frames = nullptr;
    s.frames_len = s.frames_cap = 0;
    return out;
}

}  // namespace scrfx::harbour
