// How a script run stopped, as everything that watched it is told when it is over.
#pragma once

namespace scrfx::term {

enum class run_end {
    completed,  // it ran to its end
    error,      // a runtime error stopped it: the screen as it stood then is the one to keep
    stopped,    // interrupted, or the command failed: nothing to keep or wait for
};

}  // namespace scrfx::term
