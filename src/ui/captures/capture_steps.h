#pragma once

#include <string>

namespace game {

class GameShell;

// What the screenshot kinds do as a player would.
class CaptureSteps {
public:
    CaptureSteps() = delete;

    // Presses the button of that name in the screen that takes input now, as a tap would.
    static void press(GameShell& app, const std::string& name);
};

}  // namespace game
