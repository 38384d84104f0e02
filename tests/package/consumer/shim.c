/* The thinnest host a runtime can give the library: one call frame of plain parameters, a
   result slot, and a 4000-byte page per video segment. It calls TAKEOUT and PRNT by name. */
#include <stdio.h>
#include <string.h>

#include <scrfx/scrfx.h>

/* Four parameters are what the PRNT call in main needs, the longest one here. The 64 bytes bound
   what op_return_str stores of a text result. */
enum { max_params = 4, result_cap = 64 };
enum { t_none = SCRFX_TYPE_NONE, t_char = SCRFX_TYPE_CHAR, t_numeric = SCRFX_TYPE_NUMERIC };

struct param {
    int type;
    const char* s;
    int16_t i;
};

/* The address of one frame is the ctx of every host callback, so a callback sees whatever main
   last put there. Old entries stay in p between calls; count decides which of them exist. */
struct frame {
    int count;
    struct param p[max_params];
    int result_type;
    char result_str[result_cap];
    size_t result_len;
    int64_t result_int;
};

/* Parameters count from 1. With count 3, n = 3 gives p[2], while 0 and 4 give NULL, which the
   callbacks below turn into no type, no text or zero. */
static const struct param* param_at(const struct frame* f, int n) {
    return (n >= 1 && n <= f->count) ? &f->p[n - 1] : NULL;
}

static int op_count(void* ctx) { return ((struct frame*)ctx)->count; }

static int op_type(void* ctx, int n) {
    const struct param* p = param_at(ctx, n);
    return p ? p->type : t_none;
}

/* No arrays in this host: every parameter has no elements. */
static int op_elem_type(void* ctx, int n, int i) {
    (void)ctx, (void)n, (void)i;
    return 0;
}

/* Index 0 stands for the parameter itself. Other indices would be array elements, which this host
   has none of, so they give NULL, as does a parameter that is not text. */
static const char* op_str(void* ctx, int n, int i) {
    const struct param* p = param_at(ctx, n);
    return (i == 0 && p && p->type == t_char) ? p->s : NULL;
}

static size_t op_strlen(void* ctx, int n, int i) {
    const char* s = op_str(ctx, n, i);
    return s ? strlen(s) : 0;
}

static int16_t op_int(void* ctx, int n, int i) {
    const struct param* p = param_at(ctx, n);
    return (i == 0 && p && p->type == t_numeric) ? p->i : 0;
}

/* Copies without a terminator and at most 64 bytes, but result_len keeps the full length. A reader
   must therefore compare by length, as main does with memcmp. */
static void op_return_str(void* ctx, const char* s, size_t len) {
    struct frame* f = ctx;
    f->result_type = t_char;
    f->result_len = len;
    memcpy(f->result_str, s, len < result_cap ? len : result_cap);
}

static void op_return_int(void* ctx, int64_t v) {
    struct frame* f = ctx;
    f->result_type = t_numeric;
    f->result_int = v;
}

static uint8_t colour_page[SCRFX_PAGE_BYTES], mono_page[SCRFX_PAGE_BYTES];

static uint8_t op_mode(void* ctx) {
    (void)ctx;
    return 3;
}

/* Only the monochrome segment is told apart; all other values get the colour page. */
static uint8_t* op_page(void* ctx, uint16_t segment) {
    (void)ctx;
    return segment == SCRFX_MONO_SEGMENT ? mono_page : colour_page;
}

/* The page is the screen itself, so there is nothing to fetch before a read; changed cells are
   only counted, to prove the library tells them. */
static unsigned changed_cells = 0;

static void op_changed(void* ctx, uint16_t segment, const scrfx_rect* r, unsigned parts) {
    (void)ctx, (void)segment, (void)parts;
    /* The rectangle's edges are inclusive, hence the + 1 twice: one row and two columns count (0 +
       1) * (1 + 1) = 2. */
    changed_cells += (unsigned)(r->bottom - r->top + 1) * (unsigned)(r->right - r->left + 1);
}

static void op_paused(void* ctx, uint32_t steps) { (void)ctx, (void)steps; }

static int failures = 0;

static void expect(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "consumer: %s\n", what);
        ++failures;
    }
}

/* What the runtime does for every call: fresh frame, result NIL, call by name. */
static void call(struct frame* f, const char* name) {
    /* An unknown name is reported under that name and not called. The result type stays t_none, so
       the caller's check of the result fails as well. */
    scrfx_entry fn = scrfx_lookup(name, strlen(name));
    f->result_type = t_none;
    f->result_len = 0;
    expect(fn != NULL, name);
    if (fn) fn();
}

int main(void) {
    struct frame f;
    memset(&f, 0, sizeof f);
    /* The host keeps the address of f, so f must live until the last call through the binding. */
    scrfx_host_ops host = {&f,        op_count, op_type,       op_elem_type, op_str,
                           op_strlen, op_int,   op_return_str, op_return_int};
    scrfx_screen_ops screen = {NULL, op_mode, op_page, NULL, op_changed, op_paused, 0};
    size_t symbols = 0;

    scrfx_bind(&host, &screen);
    expect(scrfx_symbols(&symbols) != NULL && symbols == 7, "seven library symbols");
    expect(scrfx_lookup("NOSUCH", 6) == NULL, "unknown name not found");

    f.count = 3;
    f.p[0] = (struct param){t_char, "ab,cd,ef", 0};
    f.p[1] = (struct param){t_char, ",", 0};
    f.p[2] = (struct param){t_numeric, NULL, 2};
    call(&f, "takeout");
    expect(f.result_type == t_char && f.result_len == 2 && memcmp(f.result_str, "cd", 2) == 0, "TAKEOUT field 2 is cd");

    f.count = 4;
    f.p[0] = (struct param){t_numeric, NULL, 1};
    f.p[1] = (struct param){t_numeric, NULL, 2};
    f.p[2] = (struct param){t_char, "Hi", 0};
    f.p[3] = (struct param){t_numeric, NULL, 0x1F};
    call(&f, "PRNT");
    expect(f.result_type == t_numeric && f.result_int == 3, "PRNT returns the video mode");
    /* Row 1, column 2 starts at byte (1 * 80 + 2) * 2 = 164; each cell is its character followed
       by its attribute. */
    expect(colour_page[164] == 'H' && colour_page[165] == 0x1F && colour_page[166] == 'i', "PRNT wrote row 1 col 2");
    expect(mono_page[164] == 0, "PRNT left the other segment alone");
    expect(changed_cells == 2, "PRNT told the two cells it wrote");
    expect(scrfx_version() == SCRFX_VERSION, "library and header versions agree");

    /* Takes the binding away while f, host and screen still exist. */
    scrfx_bind(NULL, NULL);
    if (failures == 0) puts("consumer: ok");
    return failures ? 1 : 0;
}
