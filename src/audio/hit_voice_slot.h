#pragma once

#include <memory>
#include <string>

#include "engine/sdl/audio_player.h"

namespace game {

// One voice of the enemy hit pool: a positional player, and the monster it sounds for while busy.
struct HitVoiceSlot {
    std::unique_ptr<engine::AudioPlayer> player;
    std::string monster_id;  // empty when free
    bool busy = false;
};

}  // namespace game
