/*
 * Builds videos from JSON recipes and compares them with the files already under the root. For
 * each recipe entry, painted frames go into an OgvWriter, and synthesized sound, if asked for, is
 * encoded by an OggWriter and handed over when the video is finished. The result counts as current
 * if its bytes match the existing file or if both decode to nearly the same pictures and sound.
 * Depending on the check option, run then lists stale videos or writes new ones.
 */
#include "video_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <set>
#include <vector>

#include "engine/core/json_reader.h"
#include "engine/core/package_files.h"
#include "engine/core/text_hash.h"
#include "engine/sdl/theora_decoder.h"
#include "frame_painter.h"
#include "ogg_writer.h"
#include "ogv_writer.h"
#include "synthesizer.h"

namespace game {

using engine::Json;
namespace fs = std::filesystem;

namespace {

// Encoders, renderers and maths libraries may round differently from build to build; a
// picture plane is stale only when it looks different: more than a rounding step on average, or
// a visible patch changed.
bool planes_alike(const engine::TheoraDecoder& a, const engine::TheoraDecoder& b) {
    // Each plane is judged alone, so a change in colour only is not diluted by an unchanged luma
    // plane.
    for (std::size_t p = 0; p < 3; ++p) {
        const auto& pa = a.planes()[p];
        const auto& pb = b.planes()[p];
        if (pa.width != pb.width || pa.height != pb.height || !pa.data || !pb.data) return false;
        double total = 0.0;
        std::size_t far = 0;
        for (int y = 0; y < pa.height; ++y) {
            for (int x = 0; x < pa.width; ++x) {
                // Rows are stepped by each decoder's own stride, which need not equal the width or
                // match the other's.
                const int d = std::abs(static_cast<int>(pa.data[y * pa.stride + x]) - static_cast<int>(pb.data[y * pb.stride + x]));
                total += d;
                if (d > 24) ++far;
            }
        }
        const double count = static_cast<double>(pa.width) * pa.height;
        // The average catches a slight shift over the whole plane, the count a strong change in a
        // small area. A 1280 x 720 luma plane has 921600 samples, so it differs once more than
        // 4608 of them are over 24 steps apart.
        if (total / count > 2.0 || static_cast<double>(far) > count * 0.005) return false;
    }
    return true;
}

bool videos_alike(const std::string& fresh, const std::string& committed) {
    engine::TheoraDecoder a, b;
    if (!a.open(fresh) || !b.open(committed)) return false;
    // The stream properties and the whole sound are compared first, which can settle the matter
    // before any picture is decoded.
    if (a.picture_width() != b.picture_width() || a.picture_height() != b.picture_height() ||
        a.frame_rate() != b.frame_rate() || a.frame_count() != b.frame_count() || a.has_audio() != b.has_audio() ||
        a.audio_channels() != b.audio_channels() || a.audio_rate() != b.audio_rate() ||
        (a.has_audio() && !OggWriter::sounds_alike(a.audio_samples(), b.audio_samples()))) {
        return false;
    }
    // Both decoders advance in step, so each fresh picture meets the one with the same index.
    while (a.next_frame()) {
        if (!b.next_frame() || !planes_alike(a, b)) return false;
    }
    // next_frame also returns false on an error, so failed() tells a broken stream from a finished
    // one. The extra call on b makes sure it has no pictures left over.
    return !a.failed() && !b.next_frame() && !b.failed();
}

// Fills bytes and returns true, or sets error and returns false. A recipe value of the wrong type
// throws instead, which run catches.
bool make_video(const Json& video, const Json& instruments, const fs::path& root, const std::string& path,
                std::string& bytes, std::string& error) {
    // Read as a double so that a rate such as 29.97 is refused below rather than cut to 29.
    const double fps = video.value("fps", 30.0);
    const double length = video.value("length", 0.0);
    if (!(fps >= 1.0 && fps <= 120.0) || fps != std::floor(fps)) {
        error = "fps must be a whole number from 1 to 120";
        return false;
    }
    if (!(length > 0.0 && length <= 60.0)) {
        error = "length must be above 0 and at most 60 seconds";
        return false;
    }
    FramePainter painter;
    // Must come before the writer begins, as the picture size is taken from the opened painter.
    if (!painter.open(video, root)) {
        error = painter.last_error();
        return false;
    }
    OgvWriter writer;
    OgvWriter::Settings settings;
    settings.width = painter.width();
    settings.height = painter.height();
    settings.fps = static_cast<int>(fps);
    settings.quality = video.value("quality", 40);
    settings.keyframe_interval = video.value("keyframe_interval", 64);
    // Hashing the path gives a video the same serial on every run, which keeps its bytes
    // repeatable. The sound hashes the path with a suffix to get a number of its own; should the
    // two still clash, finish refuses them.
    settings.serial = engine::TextHash::hash32(path);
    if (!writer.begin(settings)) {
        error = writer.last_error();
        return false;
    }
    // Rounded to the nearest frame: 2.5 seconds at 30 fps gives 75. A length under half a frame
    // gives 0, and finish then reports that a picture is missing.
    const auto frames = static_cast<int>(std::lround(length * fps));
    std::vector<std::uint8_t> picture;
    for (int i = 0; i < frames; ++i) {
        // fps is a double, so this is a fractional time: frame 45 at 30 fps is painted at 1.5
        // seconds.
        if (!painter.paint(i / fps, picture)) {
            error = painter.last_error();
            return false;
        }
        if (!writer.add_frame(picture)) {
            error = writer.last_error();
            return false;
        }
    }
    // Stays empty when the recipe has no sound, which finish takes as a video without a sound
    // stream.
    std::string sound;
    if (video.contains("sound")) {
        Synthesizer synth(instruments);
        std::vector<float> samples;
        int rate = 0;
        if (!synth.render(video["sound"], samples, rate)) {
            error = "sound: " + synth.last_error();
            return false;
        }
        OggWriter ogg;
        if (!ogg.encode(samples, rate, false, video["sound"].value("quality", 0.0),
                        engine::TextHash::hash32(path + ":sound"), sound)) {
            error = "sound: " + ogg.last_error();
            return false;
        }
    }
    if (!writer.finish(sound, bytes)) {
        error = writer.last_error();
        return false;
    }
    return true;
}

}  // namespace

// A malformed recipe file or output path stops the run at once, while a video that can't be made
// or written is counted and the rest still go on. Videos written before a stop stay on disk.
int VideoGenerator::run(const Options& options) {
    const fs::path folder = options.root / "content/art/video";
    // Recipes and existing videos are read from the root even when results are written elsewhere.
    const fs::path out = options.out.empty() ? options.root : options.out;
    std::vector<fs::path> files;
    if (std::string error; !engine::PackageFiles::list_files(folder, ".json", files, error)) {
        std::cerr << "videogen: " << error << "\n";
        return 1;
    }
    // Shared by all recipe files, so two files naming the same output are caught as well.
    std::set<std::string> outputs;
    std::vector<std::string> stale;
    int faults = 0, made = 0;
    for (const fs::path& file : files) {
        const std::string source = fs::relative(file, options.root).generic_string();
        engine::JsonReader reader;
        Json root;
        if (!reader.parse(engine::PackageFiles::read_file_or_empty(file), source, root) || !root.is_object()) {
            // The reader has no message when the text parsed but its top level is not an object.
            std::cerr << "videogen: " << (reader.last_error().empty() ? source + ": not an object" : reader.last_error()) << "\n";
            return 1;
        }
        const Json instruments = root.value("instruments", Json::object());
        for (const Json& video : root.value("videos", Json::array())) {
            // An entry that is not an object yields an empty path, which the .ogv test below
            // rejects.
            const std::string path = video.is_object() ? video.value("out", std::string()) : std::string();
            if (!engine::PackageFiles::is_valid_path(path) || !path.ends_with(".ogv")) {
                std::cerr << "videogen: " << source << ": " << path << " must be a package path ending in .ogv\n";
                return 1;
            }
            if (!outputs.insert(path).second) {
                std::cerr << "videogen: " << source << ": " << path << " is made twice\n";
                return 1;
            }
            std::string bytes, error;
            bool ok = false;
            try {
                ok = make_video(video, instruments, options.root, path, bytes, error);
            } catch (const std::exception& e) {
                // A value of the wrong type in the recipe.
                error = e.what();
            }
            if (!ok) {
                std::cerr << "videogen: " << source << ": " << path << ": " << error << "\n";
                ++faults;
                continue;
            }
            ++made;
            const std::string committed = engine::PackageFiles::read_file_or_empty(options.root / path);
            // Equal bytes settle it without decoding. An empty result from the read counts as no
            // video, so a new recipe is stale under check and written otherwise.
            const bool current = committed == bytes || (!committed.empty() && videos_alike(bytes, committed));
            // Checking writes no files; stale paths are gathered and listed together after the
            // loop.
            if (options.check) {
                if (!current) stale.push_back(path);
                continue;
            }
            std::cout << "videogen: " << path << ": " << bytes.size() / 1024 << " KiB\n";
            // An unchanged video is left alone, so regenerating never churns the committed bytes.
            if (current && out == options.root) continue;
            // Reached for a changed video, or for any video when the output folder differs from
            // the root, so a separate folder receives the full set.
            if (!engine::PackageFiles::write_file(out / path, bytes, error)) {
                std::cerr << "videogen: " << error << "\n";
                ++faults;
            }
        }
    }
    for (const std::string& path : stale) std::cerr << "videogen: stale " << path << "\n";
    // Under check, a video that fails to build also gives status 1, even if none is stale.
    if (faults > 0 || !stale.empty()) {
        if (!stale.empty()) std::cerr << "videogen: run ./build/tools/videogen/videogen from the repository root to regenerate\n";
        return 1;
    }
    std::cout << "videogen: " << made << " videos " << (options.check ? "current" : "made") << "\n";
    return 0;
}

}  // namespace game
