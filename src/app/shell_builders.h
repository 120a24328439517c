#pragma once

#include <string>
#include <vector>

namespace game {

class GameApp;

// Where the game's camp page, window and HUD builders are registered on the shell, by kind.
// A kind without a builder shows an empty camp page, or an empty window that a tap closes.
class ShellBuilders {
public:
    ShellBuilders() = delete;

    static void install(GameApp& app);
    // The names of the screenshot kinds `install` registers.
    static std::vector<std::string> capture_names();
};

}  // namespace game
