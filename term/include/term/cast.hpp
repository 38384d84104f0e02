// A run as an asciinema recording (asciicast v2): the bytes the live view sends for each frame,
// from the same writer, each at the paced time it shows from, then the final screen held.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/adapter.hpp"
#include "term/live_view.hpp"
#include "term/writer.hpp"

namespace scrfx::term {

class cast_recording final : public pc::observer {
public:
    // step_ns: the length of a counting step in the recording's time, whatever the run's pace.
    // title: the recording's title, shown by players.
    cast_recording(colour_options colours, std::uint64_t step_ns, std::string_view title);
    cast_recording(const cast_recording&) = delete;
    cast_recording& operator=(const cast_recording&) = delete;

    // The screen before the script draws, at time 0.
    void start(const pc::adapter& a);
    void on_pause(const pc::adapter& a, std::uint32_t steps) override { view_.on_pause(a, steps); }
    void on_call_end(const pc::adapter& a) override { view_.on_call_end(a); }
    bool wants_zero_pauses() const noexcept override { return false; }

    // The last screen, held hold_ns; the recording's whole text.
    std::string finish(const pc::adapter& a, std::uint64_t hold_ns);

    // The text of an asciicast event: [SECONDS, "o", DATA], DATA as a JSON string.
    static std::string event(std::uint64_t at_ns, std::string_view data);

private:
    class event_sink final : public sink {
    public:
        explicit event_sink(cast_recording& r) noexcept : r_(r) {}
        void write(std::string_view bytes) override;

    private:
        cast_recording& r_;
    };

    std::string text_;
    frame_writer writer_;
    event_sink events_{*this};
    live_view view_;
};

}  // namespace scrfx::term
