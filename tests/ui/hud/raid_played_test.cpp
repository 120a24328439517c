#include <gtest/gtest.h>

#include <vector>

#include "hud_fixture.h"

namespace game::hud_test {
namespace {

using engine::Key;

enum class Steering { touch, keys };

// A raid on the static test map played to extraction, steered either with the HUD's touch
// controls only (one finger on the stick, another holding the attack button) or with the keys
// of a desktop (WASD and Space): every enemy is hunted down first, since each hit restarts the
// exit's channel, then the hero walks round the middle rock into the exit and waits there until
// it opens and the channel completes.
class RaidPlayedTest : public HudTest, public ::testing::WithParamInterface<Steering> {
protected:
    void hold(Key k, bool down) {
        if (held_[static_cast<int>(k)] == down) return;
        held_[static_cast<int>(k)] = down;
        key(k, down);
    }
    bool held_[256] = {};
};

TEST_P(RaidPlayedTest, ToExtraction) {
    RaidHud& h = start_raid();
    const bool by_touch = GetParam() == Steering::touch;
    const Vector2 stick = center_of(h.joystick);
    const Vector2 attack = center_of(h.attack);
    const double reach = h.joystick->radius() * 2.0;
    const std::vector<Vector2> route{{700.0, 470.0}, {1500.0, 470.0}, world().exit_position()};
    std::size_t next = 0;
    if (by_touch) {
        touch(0, true, stick);
        touch(1, true, attack);
    } else {
        hold(Key::SPACE, true);
    }
    bool settled = false;
    bool saw_channel = false;
    for (int frame = 0; frame < 60 * 90 && !settled && app->world(); ++frame) {
        const Vector2 hero = world().player_position();
        const EnemyRecord* prey = nullptr;
        for (const EnemyRecord& enemy : world().enemies()) {
            if (enemy.alive && (!prey || hero.distance_to(enemy.position) < hero.distance_to(prey->position))) {
                prey = &enemy;
            }
        }
        Vector2 goal;
        if (prey) {
            goal = prey->position;
        } else {
            if (route[next].distance_to(hero) < 24.0 && next + 1 < route.size()) ++next;
            goal = route[next];
        }
        const Vector2 toward = goal - hero;
        const double length = toward.length();
        // Stands still on the goal itself.
        const bool arrived = length <= (prey ? 30.0 : 8.0);
        if (by_touch) {
            drag(0, stick + (arrived ? Vector2{} : toward / length * reach));
        } else {
            const double dead = 6.0;
            hold(Key::D, !arrived && toward.x > dead);
            hold(Key::A, !arrived && toward.x < -dead);
            hold(Key::S, !arrived && toward.y > dead);
            hold(Key::W, !arrived && toward.y < -dead);
        }
        frames(1);
        if (hud() && hud()->channel_panel(RaidHud::EXTRACTION)->is_visible()) saw_channel = true;
        settled = app->session()->raid.result.has_value();
    }
    ASSERT_TRUE(settled);
    EXPECT_TRUE(app->session()->raid.result->success) << app->session()->raid.result->reason;
    EXPECT_TRUE(saw_channel);
    if (by_touch) {
        touch(0, false, stick);
        touch(1, false, attack);
    }
    for (Key k : {Key::SPACE, Key::W, Key::A, Key::S, Key::D}) hold(k, false);
}

INSTANTIATE_TEST_SUITE_P(Steerings, RaidPlayedTest, ::testing::Values(Steering::touch, Steering::keys),
                         [](const ::testing::TestParamInfo<Steering>& info) {
                             return info.param == Steering::touch ? std::string("ByTouch") : std::string("ByKeys");
                         });

}  // namespace
}  // namespace game::hud_test
