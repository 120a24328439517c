#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json_reader.h"

namespace game {

// Renders one sound recipe to mono samples. A recipe has "length" (seconds) or "bars" (of
// four beats at "bpm"), "rate", "loop", optional "normalize" (peak), "echo" {time, feedback,
// mix} and "lowpass" (Hz), and "layers": voices, tracks and scatters.
//
// A voice: "wave" (sine, triangle, square, saw, noise), "freq" (Hz or a note such as "C4",
// "F#3") and "to" (a glide target), "at" and "dur" (seconds), "env" [attack, decay, sustain,
// release] with "exp" for an exponential decay, "gain", "filter" {type, cutoff, to, q},
// "vibrato" [rate, semitones], "detune" [cents...], "harmonics" [amplitudes], "fm" [ratio,
// index]. A voice may name an instrument ("voice": name) and override its keys.
// A track: {"track": {"voice", "notes" ("C4 . E4 - G4+B4 x"), "step" (beats), "start" (beats),
// "repeat", "transpose", "gain", "gate"}}: "." rests, "-" holds, "x" plays the voice's own pitch.
// A scatter: {"scatter": {"voice", "count", "seed", "from", "to", "freq" [lo, hi], "gain" [lo, hi]}}.
// A looping sound wraps every tail and echo around its end, so the loop has no seam.
class Synthesizer {
public:
    explicit Synthesizer(engine::Json instruments) : instruments_(std::move(instruments)) {}

    bool render(const engine::Json& recipe, std::vector<float>& out, int& rate);

    // "A4" -> 440; false for anything that is not a note name.
    static bool note_frequency(std::string_view note, double& hz);

    const std::string& last_error() const { return last_error_; }

private:
    struct Fault {
        std::string message;
    };

    void _item(const engine::Json& item);
    void _voice(const engine::Json& voice, double at, double freq, double gain);
    void _track(const engine::Json& track);
    void _scatter(const engine::Json& scatter);
    engine::Json _instrument(const engine::Json& item);
    double _frequency(const engine::Json& value);
    void _echo(const engine::Json& echo);
    [[noreturn]] void _fault(const std::string& message);

    engine::Json instruments_;
    std::vector<double> mix_;
    double rate_ = 22050;
    double beat_ = 0.5;
    bool loop_ = false;
    std::uint64_t noise_seed_ = 1;
    std::string last_error_;
};

}  // namespace game
