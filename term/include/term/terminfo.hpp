// What a terminal type's terminfo entry allows the frame writer beyond the sequences every
// terminal it draws on knows.
#pragma once

#include <string>

namespace scrfx::term {

struct terminal_caps {
    bool repeat = false;        // rep: CSI n b repeats the glyph just written n times
    bool colour_erase = false;  // bce: clearing the screen fills it in the current background
    int colours = 16;           // colors: 0 for a terminal without any; 16 for a type with no entry
    // The locale's character set is UTF-8; otherwise line graphics go through the alternate
    // set where the entry has one (acsc, smacs, rmacs), and the rest as ASCII.
    bool utf8 = true;
    std::string acsc{};
    std::string smacs{};
    std::string rmacs{};
};

// The entry of terminal type `term` (TERM); nothing for a type without one, or none given.
terminal_caps caps_for(const char* term) noexcept;

// The caps of the terminal this process writes to: TERM's entry and the locale's character
// set, except that inside tmux or screen (TMUX or STY set) repeating is not used whatever TERM
// claims, since tmux repeats only plain ASCII and a TERM naming the outer terminal is a common
// setting there.
terminal_caps caps_from_environment() noexcept;

// Whether the locale the environment names (LC_ALL, LC_CTYPE, LANG) has UTF-8 as its character
// set. A locale that is not installed is judged by its name.
bool locale_is_utf8() noexcept;

}  // namespace scrfx::term
