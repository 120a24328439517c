#pragma once

#include <string>
#include <string_view>

namespace engine {
class Control;
}

namespace game {

class GameShell;

// The window "map": the running raid's map at a large scale, the list of its exits from which
// the player picks the one the guidance points to, a legend, and a reminder that the fight goes
// on behind it. On a static map it builds nothing (an empty shade that a tap closes). The exits
// and the floor are read when it opens; the map view inside follows the raid.
class RaidMapWindow {
public:
    RaidMapWindow() = delete;

    static constexpr double WIDTH = 912.0;
    static constexpr double HEIGHT = 492.0;
    static constexpr double EXIT_BUTTON_WIDTH = 246.0;
    static constexpr double EXIT_BUTTON_HEIGHT = 54.0;

    static void build(GameShell& app, engine::Control& root);
    // Guides to exit `index` of the shell's current world; closes the window when the map
    // accepts. False when there is no such world, map or open exit.
    static bool choose(GameShell& app, int index);
    static std::string title(const GameShell& app);
};

}  // namespace game
