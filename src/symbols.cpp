// The library's symbol table: the seven script-callable functions under the names scripts call.
// It stands above host/, screen/ and strutil/, the one place that knows all three.
#include <array>

#include <scrfx/host/extend.hpp>
#include <scrfx/screen/screen.hpp>
#include <scrfx/strutil/strutil.hpp>

namespace scrfx {

namespace {

constexpr std::array<symbol, 7> k_library{{
    {"ATT", &ATT},
    {"PRNT", &PRNT},
    {"BXX", &BXX},
    {"XBXX", &XBXX},
    {"IMBOX", &IMBOX},
    {"TAKEOUT", &TAKEOUT},
    {"BIGELEM", &BIGELEM},
}};

}  // namespace

std::span<const symbol> library_symbols() noexcept { return k_library; }

}  // namespace scrfx

extern "C" const scrfx_symbol* scrfx_symbols(size_t* count) {
    if (count) *count = scrfx::library_symbols().size();
    return scrfx::library_symbols().data();
}

extern "C" scrfx_entry scrfx_lookup(const char* name, size_t len) {
    if (!name) return nullptr;
    const scrfx_symbol* s = scrfx::find_symbol(scrfx::library_symbols(), std::string_view(name, len));
    return s ? s->entry : nullptr;
}
