/*
 * Reads the recipe files, gathers their instruments and sounds, then renders and encodes each
 * selected sound and compares it with the committed file. All recipes are read before the
 * synthesiser is built, so a sound can use an instrument declared in another file. A bad recipe
 * file stops the run at once, while a sound that fails later is counted and the rest go on. The
 * comparison tries bytes first and falls back to decoded samples, so harmless encoder differences
 * do not make a sound stale.
 */
#include "sound_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <vector>

#include "engine/core/json_reader.h"
#include "engine/core/package_files.h"
#include "ogg_writer.h"
#include "synthesizer.h"
#include "wav_writer.h"

namespace game {

using engine::Json;
namespace fs = std::filesystem;

namespace {

// FNV-1a of the path: each stream gets its own fixed serial number.
std::uint32_t serial_of(const std::string& path) {
    std::uint32_t h = 2166136261u;
    for (const unsigned char c : path) h = (h ^ c) * 16777619u;
    return h;
}

// Reads 16-bit samples from the data chunk to the end of the bytes. Without such a chunk the
// result is empty, which sounds_alike never accepts as a match.
std::vector<float> wav_samples(const std::string& bytes, bool& loop) {
    std::vector<float> out;
    loop = bytes.find("smpl") != std::string::npos;
    const std::size_t data = bytes.find("data");
    if (data == std::string::npos || data + 8 > bytes.size()) return out;
    // Skips the 4-byte chunk name and 4-byte size. Samples are little-endian: bytes 00 40 (hex)
    // give 16384, or about 0.5.
    for (std::size_t i = data + 8; i + 1 < bytes.size(); i += 2) {
        const auto v = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
        out.push_back(static_cast<float>(v / 32767.0));
    }
    return out;
}

}  // namespace

int SoundGenerator::run(const Options& options) {
    const fs::path folder = options.root / "content/art/sound";
    const fs::path out = options.out.empty() ? options.root : options.out;
    std::vector<fs::path> files;
    if (std::string error; !engine::PackageFiles::list_files(folder, ".json", files, error)) {
        std::cerr << "soundgen: " << error << "\n";
        return 1;
    }
    Json instruments = Json::object();
    std::vector<std::pair<std::string, Json>> sounds;  // source, recipe
    std::set<std::string> outputs;
    for (const fs::path& file : files) {
        const std::string source = fs::relative(file, options.root).generic_string();
        engine::JsonReader reader;
        Json root;
        if (!reader.parse(engine::PackageFiles::read_file_or_empty(file), source, root) || !root.is_object()) {
            std::cerr << "soundgen: " << (reader.last_error().empty() ? source + ": not an object" : reader.last_error()) << "\n";
            return 1;
        }
        // Held in a named variable because items() only refers to its object; called on the
        // temporary that value() returns, it could be left dangling inside the loop.
        const Json declared = root.value("instruments", Json::object());
        for (const auto& [name, voice] : declared.items()) {
            if (instruments.contains(name)) {
                std::cerr << "soundgen: " << source << ": instrument " << name << " defined twice\n";
                return 1;
            }
            instruments[name] = voice;
        }
        for (const Json& sound : root.value("sounds", Json::array())) {
            const std::string path = sound.value("out", std::string());
            if (!engine::PackageFiles::is_valid_path(path) || !(path.ends_with(".ogg") || path.ends_with(".wav"))) {
                std::cerr << "soundgen: " << source << ": " << path << " must be a package path ending in .ogg or .wav\n";
                return 1;
            }
            // Two recipes for one path would overwrite each other, so the second is refused. This
            // covers all recipes, including those --only leaves out.
            if (!outputs.insert(path).second) {
                std::cerr << "soundgen: " << source << ": " << path << " is made twice\n";
                return 1;
            }
            sounds.emplace_back(source, sound);
        }
    }
    Synthesizer synth(instruments);
    OggWriter ogg;
    int faults = 0, made = 0;
    std::vector<std::string> stale;
    for (const auto& [source, sound] : sounds) {
        const std::string path = sound["out"].get<std::string>();
        // The filter applies after all recipes were checked, so --only shortens the rendering but
        // not the validation.
        if (!options.only.empty() && !path.starts_with(options.only)) continue;
        std::vector<float> samples;
        int rate = 0;
        if (!synth.render(sound, samples, rate)) {
            std::cerr << "soundgen: " << source << ": " << path << ": " << synth.last_error() << "\n";
            ++faults;
            continue;
        }
        const bool loop = sound.value("loop", false);
        std::string bytes;
        if (path.ends_with(".wav")) {
            bytes = WavWriter::encode(samples, rate, loop);
        } else if (!ogg.encode(samples, rate, loop, sound.value("quality", 0.0), serial_of(path), bytes)) {
            std::cerr << "soundgen: " << source << ": " << path << ": " << ogg.last_error() << "\n";
            ++faults;
            continue;
        }
        ++made;
        // The committed file is looked up under the root even when the output goes elsewhere. A
        // missing one reads as empty and skips the comparison by ear, so it counts as not current.
        const std::string committed = engine::PackageFiles::read_file_or_empty(options.root / path);
        bool current = committed == bytes;
        if (!current && !committed.empty()) {
            std::vector<float> fresh, old;
            bool fresh_loop = false, old_loop = false;
            if (path.ends_with(".wav")) {
                fresh = wav_samples(bytes, fresh_loop);
                old = wav_samples(committed, old_loop);
            } else {
                // The fresh bytes are decoded too, so both sides have been through the lossy
                // coding and its loss does not count as a difference.
                OggWriter::decode(bytes, fresh, fresh_loop);
                OggWriter::decode(committed, old, old_loop);
            }
            current = fresh_loop == old_loop && OggWriter::sounds_alike(fresh, old);
        }
        // Check mode stops here and writes nothing, even when --out is given.
        if (options.check) {
            if (!current) stale.push_back(path);
            continue;
        }
        // In place, a file that still sounds the same keeps its committed bytes. Any other output
        // folder receives every sound that was made; the paths are compared as spelled, not
        // resolved.
        if (current && out == options.root) continue;
        if (std::string error; !engine::PackageFiles::write_file(out / path, bytes, error)) {
            std::cerr << "soundgen: " << error << "\n";
            ++faults;
        }
    }
    for (const std::string& path : stale) std::cerr << "soundgen: stale " << path << "\n";
    // Faults and stale sounds both give status 1, but the hint to regenerate is printed only for
    // stale ones.
    if (faults > 0 || !stale.empty()) {
        if (!stale.empty()) std::cerr << "soundgen: run ./build/tools/soundgen/soundgen from the repository root to regenerate\n";
        return 1;
    }
    // The count covers each sound rendered and encoded, including those whose file was left as it
    // was.
    std::cout << "soundgen: " << made << " sounds " << (options.check ? "current" : "made") << "\n";
    return 0;
}

}  // namespace game
