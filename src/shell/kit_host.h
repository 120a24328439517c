#pragma once

namespace engine {
class Control;
}

namespace game {

// What the kit asks of the application shell. The shell node implements it; a button finds it
// by walking up from itself, a drag-scroll container is handed it as its `app`.
class KitHost {
public:
    virtual ~KitHost() = default;

    // The player's reduced-motion setting.
    virtual bool reduced_motion() const = 0;
    // While a page transition runs, no scroll container reacts.
    virtual bool is_transitioning() const = 0;
    // The screen that takes input now: the page when no window is open, else the root control of
    // the top window.
    virtual engine::Control* active_root() const = 0;
};

}  // namespace game
