#pragma once

#include <string>

#include "shell/window_kind.h"

namespace engine {
class Control;
}

namespace game {

class GameShell;
class PlayerDef;
struct WindowPayload;

// The window "summon_detail": a grand prize's portrait, health and speed, and its two skills with
// their numbers read from the pack. Slimes that aim their skill on the ground (the fire variant)
// get a taller frame with the burning numbers; the others read as the storm variant.
class SummonDetailWindow {
public:
    SummonDetailWindow() = delete;

    static constexpr double WIDTH = 676.0;
    static constexpr double FIRE_HEIGHT = 440.0;
    static constexpr double STORM_HEIGHT = 364.0;

    struct Texts {
        std::string attack_name;
        std::string attack;
        std::string skill_name;
        std::string skill;
    };

    static void build(GameShell& app, engine::Control& root, WindowKind kind, WindowPayload& payload);
    // Its active skill aims on the ground.
    static bool fire_variant(const GameShell& app, const PlayerDef& player);
    // The skill names and paragraphs of the variant; a slime whose rows are missing gets a plain
    // note instead of numbers.
    static Texts texts(const GameShell& app, const PlayerDef& player);
};

}  // namespace game
