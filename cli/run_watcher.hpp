// Something that watches a run for the command: a recorder or the live view. It observes the
// adapter at pauses and call ends, may take the script's printed lines, and is told when the
// script has stopped.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "options.hpp"
#include "pc/adapter.hpp"
#include "term/run_end.hpp"

namespace scrfx::cli {

class run_watcher : public pc::observer {
public:
    // Before the script runs; an error text stops the command before anything is drawn.
    virtual std::optional<std::string> start(pc::adapter&) { return std::nullopt; }
    // A line the script printed; returning true keeps it off standard output.
    virtual bool take_output(std::string_view) { return false; }
    // After the script stopped; an error text fails the command.
    virtual std::optional<std::string> finish(const pc::adapter&, term::run_end) { return std::nullopt; }

    void on_pause(const pc::adapter&, std::uint32_t) override {}
    // Only a recorder of every pause wants those of no steps.
    bool wants_zero_pauses() const noexcept override { return false; }
};

// The watchers the options ask for, in the order they are told of events; live: with the
// live terminal view (see plan_live); name: what the script is called.
std::vector<std::unique_ptr<run_watcher>> make_run_watchers(const options& o, bool live, std::string_view name);

}  // namespace scrfx::cli
