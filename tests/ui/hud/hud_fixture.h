#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "features/raid/world/raid_world.h"
#include "ui/camp_fixture.h"
#include "ui/hud/raid_hud.h"
#include "ui/hud/touch_action.h"
#include "ui/hud/virtual_joystick.h"

namespace game::hud_test {

using engine::InputEvent;
using engine::Vector2;

// The game's shell with its HUD, in a raid on the static test map (or another map), driven by
// touch, mouse and key events as the platform would send them.
class HudTest : public camp_test::CampTest {
protected:
    // `configure` runs on the world before its set-up (seams of the test's own).
    RaidHud& start_raid(const std::string& map_id = "map_test",
                        const std::function<void(RaidWorld&)>& configure = {}) {
        start_camp();
        if (configure) app->configure_world = configure;
        app->start_raid(map_id);
        seconds(0.5);
        EXPECT_EQ(app->page_kind(), PageKind::RAID);
        EXPECT_NE(hud(), nullptr);
        return *hud();
    }
    RaidHud* hud() const { return app ? dynamic_cast<RaidHud*>(app->hud()) : nullptr; }
    RaidWorld& world() const { return *app->world(); }
    // A step of no time with the raid clock where `remaining` seconds are left.
    void clock_at(double remaining) const {
        world().session()->raid.elapsed = world().time_limit_seconds() - remaining;
        world().step(0.0);
    }

    void touch(int finger, bool pressed, Vector2 at, bool cancelled = false) {
        tree.push_input(InputEvent::make_touch(finger, pressed, at, cancelled));
    }
    void drag(int finger, Vector2 at) { tree.push_input(InputEvent::make_touch_drag(finger, at, {})); }
    void mouse(bool pressed, Vector2 at, bool emulated = false) {
        InputEvent event = InputEvent::make_mouse_button(engine::MouseButton::LEFT, pressed, at,
                                                         pressed ? engine::MOUSE_MASK_LEFT : 0);
        event.emulated = emulated;
        tree.push_input(event);
    }
    void mouse_to(Vector2 at) { tree.push_input(InputEvent::make_mouse_motion(at, {})); }
    static Vector2 center_of(const engine::Control* control) { return control->get_global_rect().center(); }
    // Fixed steps of the simulation (the shell maps the controls before each).
    void steps(int count) { frames(count); }
};

}  // namespace game::hud_test
