#pragma once

#include <memory>

#include "core/config/generated/config_types.h"
#include "engine/sdl/audio_player.h"

namespace game {

// One music, ambience or spot clip of the director and the level it is heading for.
struct AudioVoice {
    // Plays nothing when its sound did not load.
    std::unique_ptr<engine::AudioPlayer> player;
    std::shared_ptr<const AudioClipDef> clip;
    // Seconds of the sound; 0 when it did not load.
    double length = 0.0;
    double gain = 0.0;    // current level 0..1
    double target = 0.0;  // wanted level 0..1
};

}  // namespace game
