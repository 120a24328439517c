/*
 * Keeps one held flag per key index, written by _input from key events and read by is_held,
 * ignoring indices outside the table.
 */
#include "app/key_state.h"

namespace game {

bool KeyState::is_held(engine::Key key) const {
    const auto index = static_cast<std::size_t>(key);
    return index < KEY_COUNT && held_[index];
}

void KeyState::_input(const engine::InputEvent& event) {
    if (!event.is_key() || event.key == engine::Key::UNKNOWN) return;
    const auto index = static_cast<std::size_t>(event.key);
    if (index < KEY_COUNT) held_[index] = event.pressed;
}

}  // namespace game
