#pragma once

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/package_files.h"
#include "engine/sdl/audio_clip.h"
#include "engine/sdl/audio_device.h"

namespace game {

// Loads the package's sounds for the director and the hit voices. A sound that is missing or
// does not decode is reported on one log line, once per path, and answered with null, so the
// caller plays nothing in its place and goes on. Without a device every sound is null and
// nothing is logged: the game simply runs silent.
class AudioClipLoader {
public:
    using Log = std::function<void(const std::string&)>;

    AudioClipLoader(std::shared_ptr<engine::AudioDevice> device, std::filesystem::path package_root, Log log);

    // The sound at the package path (shared between callers), or null.
    std::shared_ptr<engine::AudioClip> load(std::string_view path);

    // A sound decoded away from the main thread, with the error that left it null.
    struct Decoded {
        std::string path;
        std::shared_ptr<engine::AudioClip> clip;
        std::string error;
    };
    // Decodes `paths` (those not loaded yet) on a thread of their own; the result goes to
    // `adopt`, on the main thread. Without a device the result is empty at once.
    std::future<std::vector<Decoded>> decode_in_background(std::vector<std::string> paths) const;
    // Keeps what a background decode made, logging each sound that failed as `load` would.
    void adopt(std::vector<Decoded> decoded);

    const std::shared_ptr<engine::AudioDevice>& device() const { return device_; }
    // Standard error, for loaders made without a log.
    static void log_to_stderr(const std::string& line);

private:
    std::shared_ptr<engine::AudioDevice> device_;
    engine::PackageFiles files_;
    Log log_;
    // Null for a path that failed.
    std::map<std::string, std::shared_ptr<engine::AudioClip>, std::less<>> loaded_;
};

}  // namespace game
