#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/video_stream.h"

namespace engine {

// Where screens get their videos by package path, so they build and test without a display or
// a decoder: the SDL backend serves real ones, tests a fake of their own.
class VideoSource {
public:
    virtual ~VideoSource() = default;

    // The video at the package path, ready to play; null with `error` when the file is missing
    // or is not a video that plays.
    virtual std::unique_ptr<VideoStream> open(std::string_view path, std::string& error) = 0;
};

}  // namespace engine
