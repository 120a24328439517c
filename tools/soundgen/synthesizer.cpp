/*
 * Turns a JSON recipe into mono float samples by adding notes into one shared buffer, mix_.
 * Rendering first fixes the rate, beat, loop flag and noise seed, which every later step reads.
 * Tracks and scatters make no sound themselves: they work out times, pitches and gains and hand
 * each note to _voice, which runs the oscillators, envelope and filter. Echo, the overall lowpass
 * and peak scaling then work on the finished mix, in that order. Bad input is thrown as a Fault
 * from any depth and becomes false plus last_error_ in render.
 */
#include "synthesizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include "biquad.h"
#include "noise_source.h"

namespace game {

using engine::Json;

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;

// A key that is absent or holds something other than a number gives the fallback without a fault.
double number_or(const Json& object, const char* key, double fallback) {
    const auto found = object.find(key);
    return found != object.end() && found->is_number() ? found->get<double>() : fallback;
}

// phase counts cycles, not radians, and just its fraction matters. At p = 0.25 the sine gives 1,
// the triangle 0, the square 0.7 and the saw -0.4.
double oscillator(const std::string& wave, double phase) {
    const double p = phase - std::floor(phase);
    if (wave == "sine") return std::sin(TAU * p);
    if (wave == "triangle") return 1.0 - 4.0 * std::abs(p - 0.5);
    if (wave == "square") return p < 0.5 ? 0.7 : -0.7;
    if (wave == "saw") return 0.8 * (2.0 * p - 1.0);
    return 0.0;
}

}  // namespace

// Does not return, which is why _frequency can end with this call and no value.
void Synthesizer::_fault(const std::string& message) {
    throw Fault{message};
}

// Accepts a capital letter, an optional # or b, then an octave that may be negative and must run
// to the end of the text. hz is left untouched on failure.
bool Synthesizer::note_frequency(std::string_view note, double& hz) {
    // Semitones are counted from C because octave numbers change there, so A and B come first in
    // the table but are the highest.
    static constexpr int STEPS[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') return false;
    int semitone = STEPS[note[0] - 'A'];
    std::size_t at = 1;
    if (note[at] == '#') semitone += 1, ++at;
    else if (note[at] == 'b') semitone -= 1, ++at;
    if (at >= note.size()) return false;
    int octave = 0;
    bool negative = false;
    if (note[at] == '-') negative = true, ++at;
    if (at >= note.size()) return false;
    for (; at < note.size(); ++at) {
        if (note[at] < '0' || note[at] > '9') return false;
        octave = octave * 10 + (note[at] - '0');
    }
    if (negative) octave = -octave;
    // C4 gives 5 * 12 + 0 = 60, nine semitones below A4 at 69, so about 261.63 Hz. An accidental
    // may cross the octave: Cb4 gives 59, the same as B3.
    const int midi = (octave + 1) * 12 + semitone;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

double Synthesizer::_frequency(const Json& value) {
    if (value.is_number()) return value.get<double>();
    double hz = 0;
    if (value.is_string() && note_frequency(value.get<std::string>(), hz)) return hz;
    _fault("not a frequency or note: " + value.dump());
}

// Copies the named instrument and lays the item's keys over it. Keys are replaced whole, so an
// item's "filter" does not merge with the instrument's. A "voice" key inside an instrument is not
// followed.
Json Synthesizer::_instrument(const Json& item) {
    Json voice = Json::object();
    if (const auto name = item.find("voice"); name != item.end()) {
        if (!name->is_string()) _fault("voice must name an instrument");
        const auto found = instruments_.find(name->get<std::string>());
        if (found == instruments_.end()) _fault("unknown instrument " + name->get<std::string>());
        voice = *found;
    }
    for (const auto& [key, value] : item.items()) {
        if (key != "voice") voice[key] = value;
    }
    return voice;
}

// Adds one note on top of what mix_ already holds. It sounds for dur plus release, so its tail
// runs past dur, and gain_scale multiplies the voice's own gain.
void Synthesizer::_voice(const Json& voice, double at, double freq, double gain_scale) {
    const std::string wave = voice.value("wave", std::string("sine"));
    if (wave != "sine" && wave != "triangle" && wave != "square" && wave != "saw" && wave != "noise") {
        _fault("unknown wave " + wave);
    }
    const double dur = number_or(voice, "dur", 0.25);
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
    if (const auto env = voice.find("env"); env != voice.end()) {
        if (!env->is_array() || env->size() != 4) _fault("env must be [attack, decay, sustain, release]");
        // The times have a floor of 0.5 ms because the envelope divides by them; sustain is a
        // level and needs none.
        attack = std::max(0.0005, (*env)[0].get<double>());
        decay = std::max(0.0005, (*env)[1].get<double>());
        sustain = (*env)[2].get<double>();
        release = std::max(0.0005, (*env)[3].get<double>());
    }
    const bool exponential = voice.value("exp", false);
    const double gain = number_or(voice, "gain", 0.5) * gain_scale;
    const double f0 = freq;
    const double f1 = voice.contains("to") ? _frequency(voice["to"]) : freq;
    const double vib_rate = voice.contains("vibrato") ? voice["vibrato"][0].get<double>() : 0.0;
    const double vib_depth = voice.contains("vibrato") ? voice["vibrato"][1].get<double>() : 0.0;
    // An absent or empty list leaves one oscillator at 0 cents, so the averaging over phases never
    // divides by zero.
    std::vector<double> detune = {0.0};
    if (const auto d = voice.find("detune"); d != voice.end() && d->is_array() && !d->empty()) {
        detune.clear();
        for (const Json& cents : *d) detune.push_back(cents.get<double>());
    }
    std::vector<double> harmonics;
    if (const auto h = voice.find("harmonics"); h != voice.end() && h->is_array()) {
        for (const Json& a : *h) harmonics.push_back(a.get<double>());
    }
    // The most the partials can reach together. Dividing by it keeps their sum within -1 to 1:
    // amplitudes [1, 0.5, 0.5] are divided by 2.
    double harmonic_sum = 0;
    for (const double a : harmonics) harmonic_sum += std::abs(a);
    const double fm_ratio = voice.contains("fm") ? voice["fm"][0].get<double>() : 0.0;
    const double fm_index = voice.contains("fm") ? voice["fm"][1].get<double>() : 0.0;
    bool filtered = false;
    Biquad filter;
    Biquad::Kind kind = Biquad::Kind::lowpass;
    double c0 = 0, c1 = 0, q = 0.7;
    if (const auto f = voice.find("filter"); f != voice.end()) {
        if (!f->is_object() || !Biquad::kind_from(f->value("type", std::string("lowpass")), kind)) _fault("bad filter " + f->dump());
        c0 = number_or(*f, "cutoff", 2000);
        c1 = number_or(*f, "to", c0);
        q = number_or(*f, "q", 0.7);
        filtered = true;
        filter.tune(kind, c0, q, rate_);
    }
    // Each voice takes the next seed, whether it is noise or not. The same recipe therefore
    // repeats its seeds, but adding a voice shifts the seeds of those after it.
    NoiseSource noise(noise_seed_++ * 0x9e3779b97f4a7c15ULL + 17);
    const auto start = static_cast<long>(std::llround(at * rate_));
    const auto total = static_cast<long>(std::ceil((dur + release) * rate_));
    const long size = static_cast<long>(mix_.size());
    std::vector<double> phases(detune.size(), 0.0);
    double fm_phase = 0.0;
    // Attack, then decay toward the sustain level while the note is held; the release fades
    // from wherever the note was when it let go.
    const auto held = [&](double t) {
        if (t < attack) return t / attack;
        const double into = t - attack;
        // The exponential form nears sustain without a fixed end: one decay time after the attack
        // about 37% of the drop is left. The linear form arrives exactly at decay.
        if (exponential) return sustain + (1 - sustain) * std::exp(-into / decay);
        return into < decay ? 1 - (1 - sustain) * into / decay : sustain;
    };
    // A short note can let go before it reaches sustain: with attack 0.1 and dur 0.05 the release
    // fades from 0.5, without a jump.
    const double release_level = held(dur);
    for (long i = 0; i < total; ++i) {
        const double t = i / rate_;
        const double level = t < dur ? held(t) : release_level * std::max(0.0, 1 - (t - dur) / release);
        // The glide ends at dur and the release stays on the target pitch. The lower bound covers
        // a dur of zero.
        const double progress = std::min(1.0, t / std::max(dur, 1e-6));
        // Moves by ratio, so equal times cover equal intervals: halfway from 220 to 880 is 440,
        // not 550.
        double f = f0 * std::pow(f1 / f0, progress);
        if (vib_depth != 0) f *= std::pow(2.0, vib_depth * std::sin(TAU * vib_rate * t) / 12.0);
        double sample = 0;
        if (wave == "noise") {
            sample = noise.uniform(-1.0, 1.0);
        } else {
            for (std::size_t k = 0; k < phases.size(); ++k) {
                const double fk = f * std::pow(2.0, detune[k] / 1200.0);
                double s;
                // Harmonics take precedence over fm, and fm over the plain wave shape.
                if (!harmonics.empty()) {
                    s = 0;
                    for (std::size_t h = 0; h < harmonics.size(); ++h) s += harmonics[h] * std::sin(TAU * phases[k] * static_cast<double>(h + 1));
                    s /= harmonic_sum > 0 ? harmonic_sum : 1;
                } else if (fm_ratio > 0) {
                    // The index follows the envelope, so the modulation weakens as the note fades.
                    s = std::sin(TAU * phases[k] + fm_index * level * std::sin(TAU * fm_phase));
                } else {
                    s = oscillator(wave, phases[k]);
                }
                sample += s;
                // Adding up the phase keeps the wave continuous while the pitch moves; computing
                // it from t * f would make it jump.
                phases[k] += fk / rate_;
                if (phases[k] > 1e6) phases[k] -= std::floor(phases[k]);
            }
            // An average, so more detuned oscillators do not raise the possible peak.
            sample /= static_cast<double>(phases.size());
            fm_phase += f * fm_ratio / rate_;
        }
        if (filtered) {
            // Unlike the pitch glide, the sweep lasts through the release. It moves every 32
            // samples, about 1.5 ms at a rate of 22050.
            if (c1 != c0 && i % 32 == 0) filter.tune(kind, c0 * std::pow(c1 / c0, std::min(1.0, t / (dur + release))), q, rate_);
            sample = filter.process(sample);
        }
        long index = start + i;
        // The remainder lets a long tail wrap more than once: with size 100, index 250 lands on
        // 50. Without a loop the tail is cut at the end.
        if (loop_) {
            index %= size;
        } else if (index >= size) {
            break;
        }
        mix_[static_cast<std::size_t>(index)] += sample * level * gain;
    }
}

// Lays the tokens on a grid of equal steps and sends each note of a chord to _voice. A "gain" on
// the track replaces the instrument's through _instrument, while gain_scale multiplies it.
void Synthesizer::_track(const Json& track) {
    const Json voice = _instrument(track);
    const std::string notes = track.value("notes", std::string());
    // Beats become seconds here: a step of 0.5 at 120 bpm is 0.25 s.
    const double step = number_or(track, "step", 0.5) * beat_;
    const double start = number_or(track, "start", 0.0) * beat_;
    const int repeat = static_cast<int>(number_or(track, "repeat", 1));
    const double transpose = number_or(track, "transpose", 0.0);
    const double gate = number_or(track, "gate", 0.9);
    const double gain = number_or(track, "gain_scale", 1.0);
    std::vector<std::string> tokens;
    std::istringstream words(notes);
    for (std::string word; words >> word;) {
        // Bar lines take no step and do not break a hold, so "C4 | -" holds across the bar.
        if (word != "|") tokens.push_back(word);
    }
    // Rests at the end count too: eight tokens of 0.25 s start the next repeat 2 s later.
    const double length = static_cast<double>(tokens.size()) * step;
    for (int r = 0; r < repeat; ++r) {
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const std::string& token = tokens[i];
            // A hold met here was already counted by the note before it, or follows a rest and
            // stays silent.
            if (token == "." || token == "-") continue;
            std::size_t held = 1;
            while (i + held < tokens.size() && tokens[i + held] == "-") ++held;
            Json one = voice;
            // "C4 - -" with a step of 0.25 s and gate 0.9 sounds for 3 * 0.25 * 0.9 = 0.675 s
            // before its release.
            one["dur"] = held * step * gate;
            const double at = start + r * length + static_cast<double>(i) * step;
            std::vector<std::string> chord;
            std::size_t from = 0;
            // Allowing from to equal the size makes "G4+" yield an empty last note, which faults
            // instead of being dropped.
            while (from <= token.size()) {
                const std::size_t plus = token.find('+', from);
                chord.push_back(token.substr(from, plus == std::string::npos ? std::string::npos : plus - from));
                if (plus == std::string::npos) break;
                from = plus + 1;
            }
            for (const std::string& note : chord) {
                double hz = voice.contains("freq") ? _frequency(voice["freq"]) : 440.0;
                if (note != "x" && !note_frequency(note, hz)) _fault("bad note " + note);
                hz *= std::pow(2.0, transpose / 12.0);
                if (voice.contains("to") && note == "x") {
                    one["to"] = voice["to"];
                } else if (voice.contains("glide")) {
                    // A glide is relative to the note, so it follows the melody: -12 falls one
                    // octave from whatever is played.
                    one["to"] = hz * std::pow(2.0, voice["glide"].get<double>() / 12.0);
                }
                // Dividing by the root keeps chords near the loudness of one note: four notes play
                // at half gain each.
                _voice(one, at, hz, gain / std::sqrt(static_cast<double>(chord.size())));
            }
        }
    }
}

// Places count notes at random from a seed in the recipe. The draws come in the order time, pitch,
// gain; changing that order or adding a draw changes the result for the same seed.
void Synthesizer::_scatter(const Json& scatter) {
    const Json voice = _instrument(scatter);
    NoiseSource random(static_cast<std::uint64_t>(number_or(scatter, "seed", 1)) * 7919 + 1);
    const int count = static_cast<int>(number_or(scatter, "count", 1));
    const double from = number_or(scatter, "from", 0.0);
    const double to = number_or(scatter, "to", static_cast<double>(mix_.size()) / rate_);
    const Json freq = scatter.value("freq", Json::array({440, 440}));
    const Json gain = scatter.value("gain_range", Json::array({1, 1}));
    for (int i = 0; i < count; ++i) {
        const double at = random.uniform(from, to);
        const double lo = _frequency(freq[0]);
        const double hi = _frequency(freq[1]);
        // Drawn evenly by interval, not by Hz: between 100 and 400 a draw of 0.5 gives 200.
        const double hz = lo * std::pow(hi / lo, random.uniform(0, 1));
        const double g = random.uniform(gain[0].get<double>(), gain[1].get<double>());
        Json one = voice;
        if (voice.contains("glide")) one["to"] = hz * std::pow(2.0, voice["glide"].get<double>() / 12.0);
        _voice(one, at, hz, g);
    }
}

// "track" wins over "scatter", and keys beside either are not read. A plain voice takes "at" and
// "freq" from the merged keys, so its instrument can supply them.
void Synthesizer::_item(const Json& item) {
    if (!item.is_object()) _fault("a layer must be an object");
    if (item.contains("track")) return _track(item["track"]);
    if (item.contains("scatter")) return _scatter(item["scatter"]);
    const Json voice = _instrument(item);
    const double hz = voice.contains("freq") ? _frequency(voice["freq"]) : 440.0;
    _voice(voice, number_or(voice, "at", 0.0), hz, 1.0);
}

// line holds the dry sound plus its fed-back repeats, and a delayed copy of it joins the mix. With
// feedback 0.5 and mix 0.3, a click of 1 returns as 0.3, 0.15, 0.075. A delay as long as the sound
// adds nothing.
void Synthesizer::_echo(const Json& echo) {
    const auto delay = static_cast<std::size_t>(std::max(1.0, number_or(echo, "time", 0.3) * rate_));
    // The cap below 1 makes each repeat quieter than the last.
    const double feedback = std::clamp(number_or(echo, "feedback", 0.3), 0.0, 0.9);
    const double wet = number_or(echo, "mix", 0.3);
    const std::size_t size = mix_.size();
    if (delay >= size) return;
    std::vector<double> line(size, 0.0);
    // Two rounds for a loop, so what echoes past the end is heard at the start.
    const int rounds = loop_ ? 2 : 1;
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < size; ++i) {
            // size is added first because the index is unsigned: i = 2, delay 5 and size 100 give
            // 97.
            const std::size_t back = (i + size - delay) % size;
            const double from = (loop_ || i >= delay) ? line[back] : 0.0;
            line[i] = mix_[i] + from * feedback;
        }
    }
    // A separate pass, because the rounds above must read the dry mix_.
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t back = (i + size - delay) % size;
        const double delayed = (loop_ || i >= delay) ? line[back] : 0.0;
        mix_[i] += delayed * wet;
    }
}

// out and rate are written after the last check, so a rejected recipe leaves them as they were.
bool Synthesizer::render(const Json& recipe, std::vector<float>& out, int& rate) {
    try {
        rate_ = number_or(recipe, "rate", 22050);
        if (rate_ < 8000 || rate_ > 48000) _fault("rate must be 8000 to 48000");
        beat_ = 60.0 / number_or(recipe, "bpm", 120);
        loop_ = recipe.value("loop", false);
        double length = number_or(recipe, "length", 0.0);
        // "bars" overrides "length": 4 bars at 120 bpm last 4 * 4 * 0.5 = 8 s.
        if (recipe.contains("bars")) length = number_or(recipe, "bars", 0) * 4 * beat_;
        if (length <= 0 || length > 120) _fault("length must be above 0 and at most 120 seconds");
        mix_.assign(static_cast<std::size_t>(std::llround(length * rate_)), 0.0);
        // Set anew for each recipe, so earlier renders on this object do not affect its noise.
        noise_seed_ = static_cast<std::uint64_t>(number_or(recipe, "seed", 1));
        const Json layers = recipe.value("layers", Json::array());
        if (!layers.is_array() || layers.empty()) _fault("layers must be a non-empty array");
        for (const Json& item : layers) _item(item);
        if (recipe.contains("echo")) _echo(recipe["echo"]);
        if (recipe.contains("lowpass")) {
            Biquad filter;
            filter.tune(Biquad::Kind::lowpass, recipe["lowpass"].get<double>(), 0.7, rate_);
            // A loop's filter starts from the state its end leaves.
            if (loop_) for (const double x : mix_) filter.process(x);
            for (double& x : mix_) x = filter.process(x);
        }
        double peak = 0;
        for (const double x : mix_) peak = std::max(peak, std::abs(x));
        // Also guards the division by peak below.
        if (peak <= 0) _fault("the sound is silent");
        const double target = number_or(recipe, "normalize", 0.8);
        // Scales up as well as down, so layer gains matter just relative to each other: a peak of
        // 2 with target 0.8 is scaled by 0.4.
        const double scale = target / peak;
        out.resize(mix_.size());
        for (std::size_t i = 0; i < mix_.size(); ++i) out[i] = static_cast<float>(std::clamp(mix_[i] * scale, -1.0, 1.0));
        rate = static_cast<int>(rate_);
    } catch (const Fault& fault) {
        last_error_ = fault.message;
        return false;
    } catch (const engine::Json::exception& error) {
        last_error_ = std::string("malformed recipe: ") + error.what();
        return false;
    }
    return true;
}

}  // namespace game
