#pragma once

#include <string>

#include "core/config/audio_info.h"
#include "core/config/resource_kind.h"
#include "engine/core/scene_document.h"

namespace game {

// What one package path holds, learnt from one read of the file: whether a loadable file is there,
// the kind of resource its bytes make (after decoding them) and what the checks ask of it.
struct ResourceFacts {
    bool exists = false;
    ResourceKind kind = ResourceKind::none;
    std::string error;            // why the path holds no resource of its kind; empty when it does
    engine::SceneDocument scene;  // kind scene: the parsed tree
    AudioInfo audio;              // kind audio: the stream's facts
};

}  // namespace game
