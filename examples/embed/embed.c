/* A host of its own for the scrfx library, in plain C: it keeps the parameters of one call, takes
   the call's result, and gives the library a text page to draw on. It calls ATT, BXX and PRNT by
   name, as a script runtime would, and prints the page as text.

   Build it against an installed scrfx with the CMakeLists.txt beside it, or by hand:
       cc embed.c $(pkg-config --cflags --libs scrfx) -o embed */
#include <stdio.h>
#include <string.h>

#include <scrfx/scrfx.h>

/* ---- The call in progress: positional parameters and a result ---- */

enum { max_args = 9 };

struct arg {
    int type;    /* SCRFX_TYPE_NUMERIC or SCRFX_TYPE_CHAR */
    int16_t num; /* a number, already a 16-bit integer */
    const char* str;
};

struct call {
    int count;
    struct arg args[max_args];
    int result_type;
    int64_t result_num;
};

static struct arg num(int16_t v) {
    struct arg a = {SCRFX_TYPE_NUMERIC, 0, NULL};
    a.num = v;
    return a;
}

static struct arg str(const char* s) {
    struct arg a = {SCRFX_TYPE_CHAR, 0, NULL};
    a.str = s; /* a C string literal: NUL-terminated, and it outlives the call */
    return a;
}

/* Parameter n (from 1), or null past the end. The library may ask for any n. */
static const struct arg* arg_at(void* ctx, int n) {
    const struct call* c = ctx;
    return n >= 1 && n <= c->count ? &c->args[n - 1] : NULL;
}

static int param_count(void* ctx) { return ((const struct call*)ctx)->count; }

static int param_type(void* ctx, int n) {
    const struct arg* a = arg_at(ctx, n);
    return a ? a->type : SCRFX_TYPE_NONE;
}

/* This host passes no arrays: no parameter has elements. */
static int array_elem_type(void* ctx, int n, int i) {
    (void)ctx, (void)n, (void)i;
    return 0;
}

static const char* param_str(void* ctx, int n, int i) {
    const struct arg* a = arg_at(ctx, n);
    return i == 0 && a && a->type == SCRFX_TYPE_CHAR ? a->str : NULL;
}

static size_t param_strlen(void* ctx, int n, int i) {
    const char* s = param_str(ctx, n, i);
    return s ? strlen(s) : 0;
}

static int16_t param_int(void* ctx, int n, int i) {
    const struct arg* a = arg_at(ctx, n);
    return i == 0 && a && a->type == SCRFX_TYPE_NUMERIC ? a->num : 0;
}

/* The drawing functions return numbers only; a string result would be copied here. */
static void return_str(void* ctx, const char* s, size_t len) {
    (void)s, (void)len;
    ((struct call*)ctx)->result_type = SCRFX_TYPE_CHAR;
}

static void return_int(void* ctx, int64_t v) {
    struct call* c = ctx;
    c->result_type = SCRFX_TYPE_NUMERIC;
    c->result_num = v;
}

/* ---- The screen: one colour text page, which is the screen itself ---- */

struct screen {
    uint8_t page[SCRFX_PAGE_BYTES];
    unsigned cells_written;
};

static uint8_t video_mode(void* ctx) {
    (void)ctx;
    return 3; /* 80x25 colour text */
}

static uint8_t* segment_page(void* ctx, uint16_t segment) {
    struct screen* s = ctx;
    return segment == SCRFX_COLOUR_SEGMENT ? s->page : NULL; /* no monochrome page here */
}

/* Told after every write; a host that mirrors the page elsewhere would copy r from here. */
static void changed(void* ctx, uint16_t segment, const scrfx_rect* r, unsigned parts) {
    struct screen* s = ctx;
    (void)segment, (void)parts;
    s->cells_written += (unsigned)(r->bottom - r->top + 1) * (unsigned)(r->right - r->left + 1);
}

static void clear(struct screen* s) {
    size_t k;
    for (k = 0; k < SCRFX_PAGE_BYTES; k += 2) {
        s->page[k] = ' ';
        s->page[k + 1] = 0x07; /* light grey on black */
    }
}

static int blank_row(const struct screen* s, int row) {
    int col;
    for (col = 0; col < SCRFX_PAGE_COLS; ++col) {
        const uint8_t* cell = s->page + row * SCRFX_ROW_BYTES + col * 2;
        if (cell[0] != ' ' || cell[1] != 0x07) return 0;
    }
    return 1;
}

/* Prints the page down to its last row that is not blank: first the characters (bytes outside
   printable ASCII as '?', trailing blanks dropped), then each cell's background colour, the
   attribute's high nibble, as one hex digit, which shows what only recolours a cell, such as a
   shadow. */
static void print_page(const struct screen* s) {
    static const char hex[] = "0123456789ABCDEF";
    int rows = SCRFX_PAGE_ROWS, row, col, end;
    while (rows > 0 && blank_row(s, rows - 1)) --rows;
    for (row = 0; row < rows; ++row) {
        const uint8_t* line = s->page + row * SCRFX_ROW_BYTES;
        for (end = SCRFX_PAGE_COLS; end > 0 && line[(end - 1) * 2] == ' '; --end) continue;
        for (col = 0; col < end; ++col) putchar(line[col * 2] >= 0x20 && line[col * 2] < 0x7F ? line[col * 2] : '?');
        putchar('\n');
    }
    putchar('\n');
    for (row = 0; row < rows; ++row) {
        for (col = 0; col < SCRFX_PAGE_COLS; ++col) putchar(hex[s->page[row * SCRFX_ROW_BYTES + col * 2 + 1] >> 4]);
        putchar('\n');
    }
}

/* ---- Calling by name ---- */

static struct call current;

/* Calls the library function name with count parameters; returns 0 if there is no such function. */
static int call_by_name(const char* name, const struct arg* args, int count) {
    scrfx_entry fn = scrfx_lookup(name, strlen(name));
    if (!fn) return 0;
    memset(&current, 0, sizeof current);
    current.count = count;
    memcpy(current.args, args, (size_t)count * sizeof *args);
    current.result_type = SCRFX_TYPE_NONE; /* the result is NIL until the function sets it */
    fn();
    return 1;
}

int main(void) {
    static struct screen screen;
    const scrfx_host_ops host_ops = {&current,     param_count, param_type, array_elem_type, param_str,
                                     param_strlen, param_int,   return_str, return_int};
    const scrfx_screen_ops screen_ops = {&screen, video_mode, segment_page, NULL, changed, NULL, 0};
    int ok = 1;

    if (scrfx_version() != SCRFX_VERSION) {
        fprintf(stderr, "embed: compiled against scrfx %d, linked with %d\n", SCRFX_VERSION, scrfx_version());
        return 1;
    }
    clear(&screen);
    scrfx_bind(&host_ops, &screen_ops);
    {
        /* A dotted backdrop in white on blue: ATT(top, left, bottom, right, attribute, fill). */
        const struct arg att[] = {num(1), num(2), num(11), num(49), num(0x1F), str(".")};
        /* A window with a shadow to the lower right (keypad 3) in dark grey: BXX(top, left,
           bottom, right, attribute, shadow position, shadow attribute, frame). The frame's nine
           characters are the corners and edges clockwise from the top left, then the fill. */
        const struct arg bxx[] = {num(3), num(6), num(8), num(40), num(0x70), num(3), num(0x08), str("+-+|+-+| ")};
        /* Text in the window: PRNT(row, column, text, attribute). */
        const struct arg prnt1[] = {num(5), num(9), str("Drawn by scrfx, called from C"), num(0x70)};
        const struct arg prnt2[] = {num(6), num(9), str("through ATT, BXX and PRNT"), num(0x70)};

        ok = ok && call_by_name("ATT", att, 6);
        ok = ok && call_by_name("BXX", bxx, 8);
        ok = ok && call_by_name("PRNT", prnt1, 4) && call_by_name("PRNT", prnt2, 4);
    }
    scrfx_bind(NULL, NULL);
    if (!ok) {
        fprintf(stderr, "embed: a library function was not found\n");
        return 1;
    }

    print_page(&screen);
    printf("\nvideo mode %d; %u cells written\n", (int)current.result_num, screen.cells_written);
    return 0;
}
