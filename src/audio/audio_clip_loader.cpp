#include "audio/audio_clip_loader.h"

#include <iostream>

namespace game {

AudioClipLoader::AudioClipLoader(std::shared_ptr<engine::AudioDevice> device, std::filesystem::path package_root,
                                 Log log)
    : device_(std::move(device)), files_(std::move(package_root)), log_(log ? std::move(log) : Log(log_to_stderr)) {}

void AudioClipLoader::log_to_stderr(const std::string& line) { std::cerr << line << '\n'; }

std::shared_ptr<engine::AudioClip> AudioClipLoader::load(std::string_view path) {
    if (!device_) return nullptr;
    if (const auto found = loaded_.find(path); found != loaded_.end()) return found->second;
    std::string error;
    auto clip = engine::AudioClip::load(device_, files_, path, error);
    if (!clip) log_("audio: sound skipped: " + (error.empty() ? std::string(path) : error));
    loaded_.emplace(std::string(path), clip);
    return clip;
}

}  // namespace game
