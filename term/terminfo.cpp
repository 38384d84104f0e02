/*
 * Works out what the terminal and the locale can do. TERM picks a terminfo entry, which is read
 * into a plain value and dropped again; a multiplexer's variables and the locale's character set
 * then adjust that value. A terminal without an entry gets the default capabilities, not an error.
 */
#include "term/terminfo.hpp"

#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <string_view>

#include <unistd.h>

// Last: the terminfo header defines short macros of its own.
#include <curses.h>
#include <term.h>

namespace scrfx::term {

terminal_caps caps_for(const char* term) noexcept {
    if (!term || !*term) return {};
    // The entry is loaded beside whatever the process had loaded, and dropped again.
    TERMINAL* const before = cur_term;
    int status = 0;
    terminal_caps caps;
    // Given a status pointer, setupterm reports a missing entry by its return value; given null it
    // would print a message and exit.
    if (setupterm(term, STDOUT_FILENO, &status) == OK) {
        caps.colour_erase = tigetflag("bce") > 0;
        const char* rep = tigetstr("rep");
        // Null means the capability is absent, -1 that the name is no string capability; neither
        // may be read as text.
        caps.repeat = rep != nullptr && rep != reinterpret_cast<char*>(-1);
        const int colours = tigetnum("colors");
        caps.colours = colours > 0 ? colours : 0;
        const auto text = [](const char* name) {
            const char* v = tigetstr(name);
            return v != nullptr && v != reinterpret_cast<char*>(-1) ? std::string(v) : std::string();
        };
        // Kept as copies, since del_curterm frees the entry these pointers lead into.
        caps.acsc = text("acsc");
        caps.smacs = text("smacs");
        caps.rmacs = text("rmacs");
        del_curterm(cur_term);
    }
    set_curterm(before);
    return caps;
}

terminal_caps caps_from_environment() noexcept {
    terminal_caps caps = caps_for(std::getenv("TERM"));
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (set("TMUX") || set("STY")) caps.repeat = false;
    caps.utf8 = locale_is_utf8();
    return caps;
}

namespace {

bool names_utf8(std::string_view name) noexcept {
    std::string lower;
    // Folds ASCII by hand, so the result does not hang on the process's locale: "en_GB.UTF8"
    // matches as "utf8".
    for (const char c : name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

}  // namespace

bool locale_is_utf8() noexcept {
    const char* name = "";
    // The first variable set and not empty wins, as in POSIX locale lookup; its name decides only
    // when newlocale fails.
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            name = v;
            break;
        }
    }
    // Asked of a locale object of its own, so the process's locale stays as it is.
    if (const locale_t loc = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
        const bool utf8 = names_utf8(::nl_langinfo_l(CODESET, loc));
        ::freelocale(loc);
        return utf8;
    }
    return names_utf8(name);
}

}  // namespace scrfx::term
