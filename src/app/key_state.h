#pragma once

#include <array>
#include <cstddef>

#include "engine/core/input_event.h"
#include "engine/core/node.h"

namespace engine {
class InputEvent;
}

namespace game {

// Which keys are held now, by physical position. It must see every key event before any control
// can take one (the studio intro takes them all), so the shell keeps it as its last child: the
// first to receive input. It never marks an event handled.
class KeyState : public engine::Node {
public:
    KeyState() : engine::Node("KeyState") { set_process_mode(engine::ProcessMode::ALWAYS); }

    std::string_view get_class_name() const override { return "KeyState"; }

    bool is_held(engine::Key key) const;
    // Forgets every key (focus lost: the platform stops reporting their releases).
    void clear() { held_.fill(false); }

protected:
    void _input(const engine::InputEvent& event) override;

private:
    static constexpr std::size_t KEY_COUNT = 256;
    std::array<bool, KEY_COUNT> held_{};
};

}  // namespace game
