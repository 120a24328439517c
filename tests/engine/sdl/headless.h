#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace engine::testing {

// CTest sets these; set them too when the tests run by hand, so no display is ever needed.
inline void ensure_headless() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// A temporary path of this process, so tests running in parallel never share files.
inline std::filesystem::path temp_path(const std::string& name) {
    return std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()));
}

}  // namespace engine::testing
