#pragma once

#include <filesystem>
#include <string>

namespace game {

// Makes every video of the recipes in content/art/video/ (pictures drawn by FramePainter, sound
// rendered like soundgen's, encoded as Ogg Theora with Vorbis), or checks that the committed
// videos are current.
//
// A recipe file holds optional "instruments" (as soundgen's) and "videos": each with "out" (a
// package path ending in .ogv), the FramePainter keys, "fps", "length" (seconds), "quality"
// (0..63), "keyframe_interval" and an optional "sound" (a soundgen sound recipe, with its own
// "quality").
class VideoGenerator {
public:
    struct Options {
        std::filesystem::path root = ".";
        std::filesystem::path out;  // the root when empty
        bool check = false;
    };

    // Process exit status: 0 done, 1 a fault or (with check) stale outputs.
    int run(const Options& options);
};

}  // namespace game
