/*
 * Decodes sounds by package path and remembers each outcome, failures included, in one map. load()
 * decodes on the calling thread, decode_in_background() on another, and both results enter the map
 * through adopt().
 */
#include "audio/audio_clip_loader.h"

#include <iostream>
#include <utility>

namespace game {

AudioClipLoader::AudioClipLoader(std::shared_ptr<engine::AudioDevice> device, std::filesystem::path package_root,
                                 Log log)
    : device_(std::move(device)), files_(std::move(package_root)), log_(log ? std::move(log) : Log(log_to_stderr)) {}

void AudioClipLoader::log_to_stderr(const std::string& line) { std::cerr << line << '\n'; }

std::shared_ptr<engine::AudioClip> AudioClipLoader::load(std::string_view path) {
    if (!device_) return nullptr;
    // A failed path is found here as null, so it is neither decoded nor logged again.
    if (const auto found = loaded_.find(path); found != loaded_.end()) return found->second;
    std::string error;
    auto clip = engine::AudioClip::load(device_, files_, path, error);
    adopt({{std::string(path), std::move(clip), std::move(error)}});
    // adopt() leaves an entry for the path even when decoding failed, so this lookup cannot miss.
    return loaded_.find(path)->second;
}

// The future comes from std::async: destroying it before it is ready blocks until the worker ends.
std::future<std::vector<AudioClipLoader::Decoded>> AudioClipLoader::decode_in_background(
    std::vector<std::string> paths) const {
    // The map is read here, on the caller's thread, before the worker starts.
    std::erase_if(paths, [this](const std::string& path) { return loaded_.count(path) > 0; });
    if (!device_) paths.clear();
    // The worker reads through a package of its own and touches nothing else of the loader.
    return std::async(std::launch::async, [device = device_, root = files_.root(), paths = std::move(paths)]() mutable {
        engine::PackageFiles files(root);
        std::vector<Decoded> decoded;
        decoded.reserve(paths.size());
        for (std::string& path : paths) {
            Decoded one;
            one.clip = engine::AudioClip::load(device, files, path, one.error);
            one.path = std::move(path);
            decoded.push_back(std::move(one));
        }
        return decoded;
    });
}

void AudioClipLoader::adopt(std::vector<Decoded> decoded) {
    for (Decoded& one : decoded) {
        // A path that load() handled while the worker ran keeps its first clip, so all callers go
        // on sharing one.
        if (loaded_.count(one.path) > 0) continue;
        if (!one.clip) log_("audio: sound skipped: " + (one.error.empty() ? one.path : one.error));
        loaded_.emplace(std::move(one.path), std::move(one.clip));
    }
}

}  // namespace game
