/*
 * These tests send touches, mouse events and keys to the HUD of a running raid and check both the
 * control and what the raid world receives from it. Input changes a control at once, while the
 * world sees it only after a step, so many tests check the control, run steps, and then check the
 * world. They cover the movement stick, the attack button, the quick potion slot and ground
 * aiming. A recurring rule is that a window, a lock, lost focus or a cancelled touch lets go of
 * held input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "features/session/control_layout.h"
#include "hud_fixture.h"
#include "ui/hud/ground_skill_input.h"
#include "ui/hud/quick_potion_slot.h"
#include "ui/kit/panel.h"

namespace game::hud_test {
namespace {

// The stick's size times its radius share, 46.08 units at scale 1. Scale 1.5 makes it 69.12 and
// scale 0.75 makes it 34.56, which are the drags used in the table below.
constexpr double STICK_RADIUS = 144.0 * 0.32;

// Stores the setting and then applies it, since the HUD is resized by apply_settings. A failed
// assertion leaves only this helper, not the test that called it.
void set_scale(GameApp& app, double scale) {
    ASSERT_TRUE(app.session()->set_setting("hud_scale", scale)) << app.session()->last_error();
    app.apply_settings();
}

// ---------------------------------------------------------------- movement stick

struct StickCase {
    double scale;
    Vector2 drag;  // screen units from the stick's centre
    // The expected direction, with a length from 0 to 1 that also sets the speed.
    Vector2 direction;
};

// Runs every drag with a finger and with the mouse, and expects the same result. The table has one
// distance at two scales: 34.56 units is half speed at 1.5 but full speed at 0.75.
TEST_F(HudTest, StickDirectionFollowsTheFingerAndTheMouseWithinItsRadiusAtEveryScale) {
    RaidHud& h = start_raid();
    const StickCase cases[] = {
        {1.0, {2 * STICK_RADIUS, 0.0}, {1.0, 0.0}},     // beyond the rim: length 1
        {1.0, {STICK_RADIUS / 2.0, 0.0}, {0.5, 0.0}},   // half the radius: half speed
        {1.0, {0.0, 0.0}, {0.0, 0.0}},                  // on the centre: standing
        {1.0, {0.0, -STICK_RADIUS}, {0.0, -1.0}},       // straight up
        {1.0, {0.6 * STICK_RADIUS, 0.8 * STICK_RADIUS}, {0.6, 0.8}},
        {1.5, {69.12, 0.0}, {1.0, 0.0}},                // the rim is 1.5 times farther out
        {1.5, {34.56, 0.0}, {0.5, 0.0}},
        {0.75, {0.0, 34.56}, {0.0, 1.0}},
    };
    for (const StickCase& c : cases) {
        set_scale(*app, c.scale);
        VirtualJoystick& stick = *h.joystick;
        // Read after the scale is set, because scaling changes the stick's box.
        const Vector2 center = center_of(&stick);
        for (bool with_mouse : {false, true}) {
            SCOPED_TRACE(testing::Message() << "scale " << c.scale << " drag " << c.drag.x << "," << c.drag.y
                                            << (with_mouse ? " mouse" : " finger"));
            if (with_mouse) {
                mouse(true, center);
                mouse_to(center + c.drag);
            } else {
                touch(0, true, center);
                drag(0, center + c.drag);
            }
            EXPECT_NEAR(stick.direction.x, c.direction.x, 1e-6);
            EXPECT_NEAR(stick.direction.y, c.direction.y, 1e-6);
            // The knob's centre is local to the stick, so subtracting half the size gives its
            // offset from the middle. Even a drag of twice the radius must leave it on the rim;
            // the small margin is for rounding.
            const Vector2 knob = stick.knob_center() - stick.get_size() * 0.5;
            EXPECT_LE(knob.length(), stick.radius() + 1e-9);
            // The world takes over the direction during a step, so it is read only after one.
            steps(1);
            EXPECT_NEAR(world().move_input().x, c.direction.x, 1e-6);
            EXPECT_NEAR(world().move_input().y, c.direction.y, 1e-6);
            if (with_mouse) {
                mouse(false, center + c.drag);
            } else {
                touch(0, false, center + c.drag);
            }
            // Letting go clears the direction and the pointer at once, with no step in between.
            // The next pass of the loop needs this to take hold of the stick again.
            EXPECT_EQ(stick.direction, Vector2{});
            EXPECT_EQ(stick.pointer, VirtualJoystick::NO_POINTER);
        }
    }
}

// The stick belongs to the pointer that pressed it first. Other fingers are ignored until it lets
// go, which a lock or a cancelled touch can also cause.
TEST_F(HudTest, StickKeepsItsFirstFingerAndReleasesOnLockAndCancel) {
    RaidHud& h = start_raid();
    VirtualJoystick& stick = *h.joystick;
    const Vector2 center = center_of(&stick);
    touch(0, true, center);
    drag(0, center + Vector2{STICK_RADIUS, 0.0});
    // A second finger on the held stick changes nothing.
    touch(1, true, center + Vector2{0.0, 20.0});
    drag(1, center + Vector2{0.0, STICK_RADIUS});
    EXPECT_EQ(stick.pointer, 0);
    EXPECT_NEAR(stick.direction.x, 1.0, 1e-9);
    // The first finger still steers after the second one has moved, so ownership was not merely
    // kept in the pointer field.
    drag(0, center + Vector2{0.0, -STICK_RADIUS});
    EXPECT_NEAR(stick.direction.y, -1.0, 1e-9);

    // Locked (a window opens): the next event lets go.
    h.set_locked(true);
    // The direction is already zero when set_locked returns; no event is sent in between.
    EXPECT_EQ(stick.direction, Vector2{});
    h.set_locked(false);
    // Both fingers are lifted before the next part, so that the new touch is not taken for a
    // second one.
    touch(0, false, center);
    touch(1, false, center);

    // A cancelled touch releases too, and the hero stops.
    touch(2, true, center);
    drag(2, center + Vector2{STICK_RADIUS, 0.0});
    steps(1);
    EXPECT_GT(world().move_input().x, 0.5);
    // The last argument marks the touch as cancelled by the platform rather than lifted.
    touch(2, false, center + Vector2{STICK_RADIUS, 0.0}, true);
    EXPECT_EQ(stick.direction, Vector2{});
    steps(1);
    EXPECT_EQ(world().move_input(), Vector2{});
}

// A floating stick is hidden until a touch lands on a free place, then appears centred there. On
// release it hides and goes back to its home position.
TEST_F(HudTest, FloatingStickComesUnderTheFingerOnlyWhereNoControlTakesIt) {
    // The setting is written to the profile before the raid starts, so the HUD is built with a
    // floating stick.
    edit_profile([](engine::Json& p) { p["settings"]["fixed_joystick"] = false; });
    RaidHud& h = start_raid();
    VirtualJoystick& stick = *h.joystick;
    EXPECT_FALSE(stick.is_fixed());
    EXPECT_FALSE(stick.is_visible());
    const Vector2 home = stick.home();

    // A touch on a HUD panel leaves it alone.
    touch(0, true, center_of(h.status_panel));
    EXPECT_EQ(stick.pointer, VirtualJoystick::NO_POINTER);
    touch(0, false, center_of(h.status_panel));

    const Vector2 spot{480.0, 330.0};
    touch(1, true, spot);
    EXPECT_EQ(stick.pointer, 1);
    EXPECT_TRUE(stick.is_visible());
    EXPECT_NEAR(center_of(&stick).x, spot.x, 1e-6);
    EXPECT_NEAR(center_of(&stick).y, spot.y, 1e-6);
    // The stick is centred on the finger, so the touch alone gives no movement; only the drag that
    // follows does.
    EXPECT_EQ(stick.direction, Vector2{});
    drag(1, spot + Vector2{-STICK_RADIUS / 2.0, 0.0});
    // A drag of half the radius to the left gives -0.5.
    EXPECT_NEAR(stick.direction.x, -0.5, 1e-9);
    touch(1, false, spot);
    EXPECT_FALSE(stick.is_visible());
    EXPECT_EQ(stick.get_position(), home);

    // Fixed again while held: released and shown at home.
    touch(2, true, spot);
    // The finger is still down here. Changing to a fixed stick has to drop that pointer, or the
    // stick would stay held away from its home.
    ASSERT_TRUE(app->session()->set_setting("fixed_joystick", true));
    app->apply_settings();
    EXPECT_TRUE(stick.is_fixed());
    EXPECT_TRUE(stick.is_visible());
    EXPECT_EQ(stick.pointer, VirtualJoystick::NO_POINTER);
    EXPECT_EQ(stick.get_position(), home);
}

TEST_F(HudTest, ScaleGrowsTheThreeRoundControlsAboutTheirPlaces) {
    RaidHud& h = start_raid();
    set_scale(*app, 1.5);
    const Vector2 size = h.get_size();
    // An empty layout holds no positions chosen by the player, so the default places are used.
    const engine::Json layout = engine::Json::object();
    struct Placed {
        const char* id;
        const engine::Control* control;
        double scale;
    };
    // The last number is the size factor expected: the stick, attack and skill follow the HUD
    // scale, while the bag, map and potion keep their size.
    for (const Placed& p : {Placed{"move", h.joystick, 1.5}, Placed{"attack", h.attack, 1.5},
                            Placed{"skill", h.skill, 1.5}, Placed{"bag", h.bag_button(), 1.0},
                            Placed{"map", h.minimap, 1.0}, Placed{"potion", h.quick_potion, 1.0}}) {
        SCOPED_TRACE(p.id);
        const engine::Rect2 box = p.control->get_global_rect();
        // The centre is computed with scale 1.5 for every control, including those that do not
        // grow, because the scale is an input of the layout as a whole.
        const Vector2 center = ControlLayout::center(p.id, layout, size, 1.5);
        EXPECT_NEAR(box.center().x, center.x, 1e-6);
        EXPECT_NEAR(box.center().y, center.y, 1e-6);
        const Vector2 expected = ControlLayout::SIZES[static_cast<std::size_t>(ControlLayout::index_of(p.id))] * p.scale;
        EXPECT_NEAR(box.size.x, expected.x, 1e-6);
        EXPECT_NEAR(box.size.y, expected.y, 1e-6);
    }
}

// Without a ground-aimed skill, the HUD makes the plain button and reports no ground skill through
// its port. The Q key must then still start the skill in the world.
TEST_F(HudTest, PlainSkillButtonLeavesTheSkillKeyToTheShell) {
    RaidHud& h = start_raid();
    EXPECT_EQ(h.ground_skill, nullptr);
    ASSERT_NE(h.skill, nullptr);
    EXPECT_FALSE(app->hud_port()->has_ground_skill());
    tap_key(engine::Key::Q);
    steps(1);
    // After one step the skill may be requested, pending or already cooling down. Any of the three
    // proves that the key arrived, without tying the test to the timing of the draw.
    EXPECT_TRUE(world().attack().active_requested || world().attack().pending_skill ||
                world().skill_remaining() > 0.0);
}

// ---------------------------------------------------------------- attack button

TEST_F(HudTest, AttackButtonLatchesEachPressForOneStep) {
    // The button keeps two separate states: held follows the finger, while the latch remembers a
    // press until it is consumed. The latch is what saves a tap that begins and ends between two
    // steps.
    RaidHud& h = start_raid();
    TouchAction& attack = *h.attack;
    const Vector2 at = center_of(&attack);

    // A tap within one step still reaches the world once.
    touch(0, true, at);
    EXPECT_TRUE(attack.held);
    touch(0, false, at);
    EXPECT_FALSE(attack.held);
    EXPECT_TRUE(attack.press_pending());
    // Consuming clears the latch, so the same press cannot be used twice.
    EXPECT_TRUE(attack.consume_press());
    EXPECT_FALSE(attack.consume_press());

    // A press whose touch the platform cancels gives none.
    touch(1, true, at);
    touch(1, false, at, true);
    // A cancelled touch also takes back the press it had latched, unlike a normal lift, which
    // keeps it.
    EXPECT_FALSE(attack.consume_press());

    // Locked: pressing sets nothing.
    attack.locked = true;
    touch(2, true, at);
    touch(2, false, at);
    EXPECT_FALSE(attack.held);
    EXPECT_FALSE(attack.consume_press());
    attack.locked = false;

    // The shell turns a latched press into the world's basic attack and the held button into
    // attack_held.
    touch(3, true, at);
    // The step consumes the latch but leaves held alone, so the world goes on seeing attack_held
    // until the finger lifts.
    steps(1);
    EXPECT_TRUE(world().attack_held());
    EXPECT_FALSE(attack.press_pending());
    touch(3, false, at);
    steps(1);
    EXPECT_FALSE(world().attack_held());
}

// Losing focus may mean that the lifts never arrive. Neither finger is lifted in this test, so
// everything has to be released by the focus event itself.
TEST_F(HudTest, FocusLossReleasesTheStickAndTheAttackLatchAndTheHeroStops) {
    RaidHud& h = start_raid();
    const Vector2 stick = center_of(h.joystick);
    touch(0, true, stick);
    drag(0, stick + Vector2{STICK_RADIUS, 0.0});
    touch(1, true, center_of(h.attack));
    steps(1);
    EXPECT_GT(world().move_input().x, 0.5);
    EXPECT_TRUE(world().attack_held());

    tree.notify_focus_out();
    // Checked before any step runs: the controls are cleared by the event, not by the next update.
    EXPECT_EQ(h.joystick->direction, Vector2{});
    EXPECT_FALSE(h.attack->held);
    EXPECT_FALSE(h.attack->press_pending());
    // The settings window opened over the raid; once closed, nothing is held any more.
    app->clear_overlays();
    tree.notify_focus_in();
    // Several steps give any input still held a chance to reach the world again.
    steps(3);
    EXPECT_EQ(world().move_input(), Vector2{});
    EXPECT_FALSE(world().attack_held());
}

// Closing the window must not bring back the old input. A finger that stayed down has lost its
// control and has to press again to regain it.
TEST_F(HudTest, AWindowOpeningLetsGoOfHeldControlsUntilTheyArePressedAgain) {
    RaidHud& h = start_raid();
    const Vector2 stick = center_of(h.joystick);
    const Vector2 attack = center_of(h.attack);
    touch(0, true, stick);
    drag(0, stick + Vector2{0.0, STICK_RADIUS});
    touch(1, true, attack);
    steps(1);
    ASSERT_GT(world().move_input().y, 0.5);

    app->open_bag();
    ASSERT_EQ(window_kinds(), std::vector<std::string>{"bag"});
    EXPECT_EQ(h.joystick->direction, Vector2{});
    EXPECT_FALSE(h.attack->held);
    // The same finger dragging on no longer steers, even once the window has gone.
    drag(0, stick + Vector2{STICK_RADIUS, 0.0});
    EXPECT_EQ(h.joystick->direction, Vector2{});
    app->close_overlay(true);
    // This drag comes after the window has closed, so only the lost pointer, and no longer the
    // lock, keeps the stick still.
    drag(0, stick + Vector2{STICK_RADIUS, 0.0});
    steps(3);
    EXPECT_EQ(world().move_input(), Vector2{});
    EXPECT_FALSE(world().attack_held());
    touch(0, false, stick);
    touch(1, false, attack);
}

// ---------------------------------------------------------------- quick potion slot

class QuickPotionTest : public HudTest {
protected:
    // The potions go into the loadout before the raid starts, since the raid takes its items from
    // there. The half second lets the raid page settle before any input.
    RaidHud& start_with_potions() {
        start_camp();
        // EXPECT is used because the function returns a value, and gtest's ASSERT macros work only
        // in void functions.
        EXPECT_TRUE(app->session()->set_loadout("item_heal_small", 2)) << app->session()->last_error();
        app->start_raid("map_test");
        seconds(0.5);
        return *hud();
    }
    // Takes some health, so that the healing potion has something to restore.
    void hurt() { app->session()->damage_player(60); }
};

// One slot serves two gestures. A short tap drinks, or opens the picker when no potion is chosen;
// holding for half a second opens the picker; sliding away does neither.
TEST_F(QuickPotionTest, TapDrinksAndLongPressOpensThePicker) {
    RaidHud& h = start_with_potions();
    QuickPotionSlot& slot = *h.quick_potion;
    const Vector2 at = center_of(&slot);

    // Nothing chosen: a tap opens the picker.
    touch(0, true, at);
    touch(0, false, at);
    EXPECT_EQ(window_kinds(), std::vector<std::string>{"quick_potion"});
    app->clear_overlays();
    frames(1);

    ASSERT_TRUE(app->session()->set_quick_potion("item_heal_small")) << app->session()->last_error();
    // One frame lets the slot pick up the newly chosen potion before its label and plus sign are
    // read.
    frames(1);
    EXPECT_FALSE(slot.plus()->is_visible());
    EXPECT_EQ(slot.count_label()->get_text(), "×2");
    hurt();

    // A touch with its synthesised click drinks once.
    touch(1, true, at);
    // The last argument marks the mouse event as one made from the touch. It has to be ignored, or
    // a single tap would count twice.
    mouse(true, at, true);
    touch(1, false, at);
    mouse(false, at, true);
    EXPECT_EQ(app->session()->raid.item_in_use, "item_heal_small");
    EXPECT_GT(app->session()->raid.use_remaining, 0.0);
    EXPECT_TRUE(app->overlays().empty());
    frames(1);
    // While the potion is in use the slot is shaded and shows a text in place of a number.
    EXPECT_TRUE(slot.shade()->is_visible());
    EXPECT_EQ(slot.timer_label()->get_text(), "使用中");

    // Held for half a second: the picker, and no drink.
    touch(2, true, at);
    // Slightly over the half second, with the finger still down: the picker opens because of the
    // time, not the lift.
    seconds(0.55);
    EXPECT_EQ(window_kinds(), std::vector<std::string>{"quick_potion"});
    touch(2, false, at);
    // The first potion is still in use, so a lift counted as a tap would have been refused with
    // this notice. Its absence shows that no second drink was tried.
    EXPECT_NE(notice(), "物品使用中或冷却中");
    app->clear_overlays();
    frames(1);

    // Slid more than 12 units: neither.
    touch(3, true, at);
    // 13 units is just over the limit of 12, so the touch is no longer a tap.
    drag(3, at + Vector2{13.0, 0.0});
    touch(3, false, at + Vector2{13.0, 0.0});
    // Waiting beyond the hold time shows that the abandoned press does not open the picker later.
    seconds(0.6);
    EXPECT_NE(notice(), "物品使用中或冷却中");
    EXPECT_TRUE(app->overlays().empty());

    // While drinking, a tap reports the session's refusal.
    touch(4, true, at);
    touch(4, false, at);
    // This is the notice whose absence was checked above, so it proves that those checks could
    // have failed. It comes last because once shown it could spoil them.
    EXPECT_EQ(notice(), "物品使用中或冷却中");
}

// Choosing in the picker only previews a potion; the session changes when the choice is confirmed.
// The picker also closes by itself when the hero dies.
TEST_F(QuickPotionTest, PickerChoosesAPotionAndClosesWhenTheHeroDies) {
    start_with_potions();
    app->open_window(WindowKind::QUICK_POTION);
    frames(1);
    EXPECT_EQ(text("ConfirmQuickPotion"), "确认");
    auto* confirm = as<Button>("ConfirmQuickPotion");
    ASSERT_NE(confirm, nullptr);
    // Nothing is chosen yet, so there is nothing to confirm.
    EXPECT_TRUE(confirm->is_disabled());
    EXPECT_NE(node("QuickPotionChoice_item_heal_small"), nullptr);
    press("QuickPotionChoice_item_heal_small");
    EXPECT_FALSE(confirm->is_disabled());
    EXPECT_EQ(text("DetailName"), app->item_name("item_heal_small"));
    // Still empty after the choice, since only the confirm button writes it.
    EXPECT_EQ(app->session()->quick_potion_id(), "");
    press("ConfirmQuickPotion");
    EXPECT_TRUE(app->overlays().empty());
    EXPECT_EQ(app->session()->quick_potion_id(), "item_heal_small");

    app->open_window(WindowKind::QUICK_POTION);
    frames(1);
    ASSERT_EQ(window_kinds(), std::vector<std::string>{"quick_potion"});
    // Far more damage than the hero can have health, so this one call kills; the window must be
    // gone after a single frame.
    app->session()->damage_player(100000);
    frames(1);
    EXPECT_TRUE(app->overlays().empty());
}

// ---------------------------------------------------------------- ground aiming

// A fire weapon that only takes the meteor's cooldown on release, standing in for the real one so
// that the world accepts ground aims.
class StandInFireMagic : public PlayerWeapon {
public:
    // The kind is what the world goes by here in accepting ground aims, so it must be fire_magic
    // although nothing is drawn or fired.
    Kind kind() const override { return Kind::fire_magic; }
    void setup(RaidWorld& world, RaidActor& body) override {
        // The actor still needs a look and a radius, which a weapon provides in setup; an empty
        // look is enough here.
        body.setup(std::make_shared<ActorLook>(), world.actor_radius());
    }
    void begin_draw(const SkillDef&, RaidWorld&) override {}
    void pose(const SkillDef*, double, bool) override {}
    // Starting the cooldown is the one visible effect of a cast, and the tests read it through
    // skill_remaining(). The leftover time is handed on to the world, and milliseconds become
    // seconds: 1500 gives 1.5.
    void release(RaidWorld& world, const SkillDef& skill, std::int64_t, double leftover) override {
        if (skill.id() == GroundSkillInput::SKILL_ID) {
            world.start_skill_cooldown(static_cast<double>(skill.cooldown_ms()) / 1000.0, leftover);
        }
    }
    void advance(RaidWorld&, double) override {}
    void clear() override {}
};

class GroundAimTest : public HudTest {
protected:
    RaidHud& start_mage() {
        // Selects a hero with a ground-aimed skill and leaves the weapon slot empty. It has to run
        // before the raid starts, because the HUD decides between the plain button and ground
        // aiming when it is built.
        edit_profile([](engine::Json& p) {
            p["owned_players"] = {"player_slime", "player_liaoxing"};
            p["selected_player_id"] = "player_liaoxing";
            p["equipment"]["weapon"] = "";
        });
        // The factory replaces every weapon the world asks for, whatever name it passes.
        RaidHud& h = start_raid("map_test", [](RaidWorld& w) {
            w.set_weapon_factory([](std::string_view) { return std::make_unique<StandInFireMagic>(); });
        });
        EXPECT_NE(h.ground_skill, nullptr);
        return h;
    }
};

// Pressing the skill only starts aiming. Where the finger lifts decides the rest: over the cancel
// zone nothing is cast, and anywhere else the skill goes off at the aimed point.
TEST_F(GroundAimTest, LiftOverTheCancelZoneCancelsAndALiftElsewhereCasts) {
    RaidHud& h = start_mage();
    GroundSkillInput& aim = *h.ground_skill;
    ASSERT_NE(aim.rule, nullptr);
    const Vector2 at = center_of(&aim);

    touch(0, true, at);
    ASSERT_EQ(aim.pointer, 0);
    EXPECT_TRUE(world().ground_aim().aiming);
    Panel* zone = aim.cancel_zone();
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(zone->is_visible());
    // The zone keeps clear of the HUD's controls.
    for (const engine::Control* control :
         {static_cast<engine::Control*>(h.joystick), static_cast<engine::Control*>(h.attack),
          static_cast<engine::Control*>(h.skill), static_cast<engine::Control*>(h.minimap),
          static_cast<engine::Control*>(h.status_panel)}) {
        // Growing the zone by 8 units before the overlap test demands a gap around it, not merely
        // that the boxes do not touch.
        EXPECT_FALSE(zone->get_rect().grow(8.0).intersects(control->get_global_rect())) << control->get_name();
    }
    const Vector2 over_zone = zone->get_rect().center();
    drag(0, over_zone);
    EXPECT_TRUE(aim.cancel_hover);
    EXPECT_EQ(dynamic_cast<Label*>(zone->find_child("CancelLabel"))->get_text(), "松手取消");
    touch(0, false, over_zone);
    EXPECT_FALSE(world().ground_aim().aiming);
    EXPECT_FALSE(zone->is_visible());
    // A cast would need steps to show its cooldown, so two are run before checking that there is
    // none.
    steps(2);
    EXPECT_EQ(world().skill_remaining(), 0.0);

    // A drag of the full drag radius aims at the full range, and the lift casts.
    touch(1, true, at);
    ASSERT_EQ(aim.pointer, 1);
    // The aim point is in world coordinates, so the hero's position is needed to turn it into a
    // distance.
    const Vector2 hero = world().player_position();
    drag(1, at + Vector2{aim.rule->drag_radius(), 0.0});
    EXPECT_NEAR(world().ground_aim().point.x - hero.x, aim.ability->range(), 1.0);
    touch(1, false, at + Vector2{aim.rule->drag_radius(), 0.0});
    EXPECT_EQ(aim.pointer, GroundSkillInput::NO_POINTER);
    EXPECT_FALSE(world().ground_aim().aiming);
    // The cast may be pending, requested or already cooling down, depending on how far it has come
    // since the lift.
    EXPECT_TRUE(world().attack().pending_skill != nullptr || world().attack().active_requested ||
                world().skill_remaining() > 0.0);
}

// Both ways of breaking off must clear the pointer in the HUD and the aim in the world. Escape is
// used up by the aim, so that the same key press does not also open the settings.
TEST_F(GroundAimTest, EscapeAndAWindowCancelTheAim) {
    RaidHud& h = start_mage();
    GroundSkillInput& aim = *h.ground_skill;
    const Vector2 at = center_of(&aim);
    mouse(true, at);
    ASSERT_EQ(aim.pointer, GroundSkillInput::MOUSE_POINTER);
    tap_key(engine::Key::ESCAPE);
    EXPECT_EQ(aim.pointer, GroundSkillInput::NO_POINTER);
    EXPECT_FALSE(world().ground_aim().aiming);
    // Escape went to the aim, not to the settings window.
    EXPECT_TRUE(app->overlays().empty());
    // The mouse button is still down after Escape; lifting it here must come before the next
    // press, which uses a finger.
    mouse(false, at);

    touch(0, true, at);
    ASSERT_TRUE(world().ground_aim().aiming);
    app->open_window(WindowKind::BAG);
    EXPECT_FALSE(world().ground_aim().aiming);
    EXPECT_EQ(aim.pointer, GroundSkillInput::NO_POINTER);
}

TEST_F(GroundAimTest, CancelZoneFallsBackUpLeftInsideTheScreenWhenEverySpotIsTaken) {
    RaidHud& h = start_mage();
    GroundSkillInput& aim = *h.ground_skill;
    // The minimap stretched over the whole HUD leaves no free spot.
    h.minimap->set_rect({{}, h.get_size()});
    // Calls the placement directly, because the minimap was changed only after the HUD had been
    // laid out.
    const engine::Rect2 zone = aim.place_cancel_zone();
    const Vector2 c = aim.get_global_rect().center();
    // The fallback centre lies 116 units left of and above the button's centre, and half the
    // zone's size leads to its top-left corner. For a button centred at (800, 400) and a zone of
    // 80 by 64, that is (800 - 116 - 40, 400 - 116 - 32) = (644, 252).
    const Vector2 wanted = c - Vector2{116.0, 116.0} - zone.size * 0.5;
    // The clamp keeps 12 units between the zone and each edge of the screen.
    EXPECT_NEAR(zone.position.x, std::clamp(wanted.x, 12.0, h.get_size().x - 12.0 - zone.size.x), 1e-9);
    EXPECT_NEAR(zone.position.y, std::clamp(wanted.y, 12.0, h.get_size().y - 12.0 - zone.size.y), 1e-9);
    EXPECT_EQ(zone.size, (Vector2{80.0, 64.0}));
}

TEST_F(GroundAimTest, SkillKeyAimsAtTheCursorAndACoolingSkillTakesThePressAlone) {
    RaidHud& h = start_mage();
    GroundSkillInput& aim = *h.ground_skill;
    const Vector2 cursor{600.0, 200.0};
    // The cursor is placed before the key goes down, since the key has no position of its own and
    // the aim starts from the cursor.
    mouse_to(cursor);
    key(engine::Key::Q, true);
    ASSERT_EQ(aim.pointer, GroundSkillInput::KEY_POINTER);
    const Vector2 wanted = world().camera().screen_to_world(cursor);
    EXPECT_TRUE(world().ground_aim().aiming);
    // The world keeps the point within the skill's range, toward the cursor.
    const Vector2 aimed = world().ground_aim().point - world().player_position();
    const Vector2 toward = wanted - world().player_position();
    // The cross product of two vectors is zero when they lie on one line, so this compares
    // direction and ignores length, which the range may have cut. The tolerance grows with the
    // distance squared, as the product itself does.
    EXPECT_NEAR(aimed.x * toward.y - aimed.y * toward.x, 0.0, 1e-6 * toward.length() * toward.length());
    // Over the cancel zone the release of the key cancels.
    mouse_to(aim.cancel_zone()->get_rect().center());
    key(engine::Key::Q, false);
    EXPECT_FALSE(world().ground_aim().aiming);
    steps(2);
    // No cooldown after two steps means that releasing the key over the zone did not cast.
    EXPECT_EQ(world().skill_remaining(), 0.0);

    // Cooling down: a press starts nothing and goes no further.
    world().start_skill_cooldown(3.0);
    // push_input is called directly because its result matters: true means the press was taken, so
    // it does not pass through the cooling button to something behind it, such as a floating
    // stick.
    EXPECT_TRUE(tree.push_input(InputEvent::make_touch(4, true, center_of(&aim))));
    EXPECT_EQ(aim.pointer, GroundSkillInput::NO_POINTER);
    EXPECT_FALSE(world().ground_aim().aiming);
    touch(4, false, center_of(&aim));
}

}  // namespace
}  // namespace game::hud_test
