// Every installed header in one program, used through the C++ names a C++ host calls.
#include "all_headers.hpp"

#include <cstdio>
#include <cstring>

namespace {

int failures = 0;

// Counts a failure and goes on, so one run reports every check that fails.
void expect(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "cxx_consumer: %s\n", what);
        ++failures;
    }
}

}  // namespace

int main() {
    const auto symbols = scrfx::library_symbols();
    std::size_t c_count = 0;
    const scrfx_symbol* c_table = scrfx_symbols(&c_count);
    expect(symbols.size() == 7 && c_count == 7, "seven library symbols");
    // Compares addresses, not contents: two equal copies of the table would fail here.
    expect(symbols.data() == c_table, "one symbol table for C and C++");

    const scrfx::symbol* bxx = scrfx::find_symbol(symbols, "bxx");
    expect(bxx != nullptr && bxx->entry == &scrfx::BXX, "BXX found by name, ignoring case");
    expect(scrfx_lookup("TAKEOUT", 7) == &scrfx::TAKEOUT, "TAKEOUT through the C lookup");
    // The two names agree, but for case, in their first ten characters; the "xyz" after them must
    // not count.
    expect(scrfx::same_symbol_name("BIGELEMENT", "bigelementxyz"), "ten significant characters");

    expect(scrfx::segment_for_mode(scrfx::mono_mode) == scrfx::mono_segment, "mode 7 is monochrome");
    expect(scrfx::segment_for_mode(3) == scrfx::colour_segment, "mode 3 is colour");
    // One whole row, then two cells of two bytes each: row_bytes + 2 * 2.
    expect(scrfx::cell_offset(1, 2) == scrfx::row_bytes + 4, "cell offsets");
    expect(scrfx_version() == SCRFX_VERSION, "library and header versions agree");

    if (failures == 0) std::printf("cxx_consumer: %d headers, ok\n", SCRFX_HEADER_COUNT);
    // A nonzero exit status is how the caller of the program learns of a failure.
    return failures ? 1 : 0;
}
