// What a terminal type's terminfo entry allows the frame writer beyond the sequences every
// terminal it draws on knows.
#pragma once

namespace scrfx::term {

struct terminal_caps {
    bool repeat = false;        // rep: CSI n b repeats the glyph just written n times
    bool colour_erase = false;  // bce: clearing the screen fills it in the current background
};

// The entry of terminal type `term` (TERM); nothing for a type without one, or none given.
terminal_caps caps_for(const char* term) noexcept;

// The caps of the terminal this process writes to: TERM's entry, except that inside tmux or
// screen (TMUX or STY set) repeating is not used whatever TERM claims, since tmux repeats only
// plain ASCII and a TERM naming the outer terminal is a common setting there.
terminal_caps caps_from_environment() noexcept;

}  // namespace scrfx::term
