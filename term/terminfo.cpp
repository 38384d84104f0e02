#include "term/terminfo.hpp"

#include <cstdlib>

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
    if (setupterm(term, STDOUT_FILENO, &status) == OK) {
        caps.colour_erase = tigetflag("bce") > 0;
        const char* rep = tigetstr("rep");
        caps.repeat = rep != nullptr && rep != reinterpret_cast<char*>(-1);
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
    return caps;
}

}  // namespace scrfx::term
