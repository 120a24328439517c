/*
 * Puts a raid into chosen states and checks what the HUD shows for each: texts, bars, markers,
 * colours, places and visibility. Raid tests mostly write the session's raid record or the world
 * directly, then call `refresh(0.0)` so that the HUD reads the new state without time passing, and
 * last read the controls; a write after the refresh would go unseen until the next one. Where time
 * itself matters, as for the potion icon and the minimap's redraw, they run frames instead. The
 * floor tests swap the map's controller for one whose answers they set, and the closing tests
 * build single controls without a world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "features/raid/map/raid_map.h"
#include "hud_fixture.h"
#include "ui/hud/channel_progress.h"
#include "ui/hud/cooldown_mask.h"
#include "ui/hud/extraction_indicator.h"
#include "ui/hud/raid_hud_link.h"
#include "ui/hud/raid_map_view.h"
#include "ui/hud/status_badge.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/texture_rect.h"

namespace game::hud_test {
namespace {

TEST_F(HudTest, ClockHealthAndSkillReadOuts) {
    // The forest's 12 minutes hold every case.
    RaidHud& h = start_raid("map_forest");
    struct ClockCase {
        double remaining;
        const char* text;
    };
    // Seconds are cut, not rounded: 61.9 s reads 01:01, and the last 0.99 s already reads 00:00.
    // The 600 s case needs two digits for the minutes.
    for (const ClockCase& c : {ClockCase{61.9, "撤离时限  01:01"}, ClockCase{0.99, "撤离时限  00:00"},
                               ClockCase{600.0, "撤离时限  10:00"}}) {
        clock_at(c.remaining);
        h.refresh(0.0);
        EXPECT_EQ(h.timer_label()->get_text(), c.text) << c.remaining;
    }

    RaidRecord& raid = app->session()->raid;
    struct HealthCase {
        std::int64_t hp;
        std::int64_t max_hp;
        bool warning;
    };
    // The warning starts at a quarter of the maximum, that value included: 25 of 100 shows it and
    // 26 does not. Health of 0 still counts as low.
    for (const HealthCase& c : {HealthCase{25, 100, true}, HealthCase{26, 100, false}, HealthCase{0, 100, true}}) {
        raid.hp = c.hp;
        raid.max_hp = c.max_hp;
        h.refresh(0.0);
        EXPECT_EQ(h.low_health()->is_visible(), c.warning) << c.hp;
        EXPECT_EQ(h.health_text()->get_text(), std::to_string(c.hp) + " / " + std::to_string(c.max_hp));
        // No status is running: the warning takes the status row's place.
        EXPECT_EQ(h.low_health()->get_position().y, 126.0);
    }
    // The last case left health at 0, so it is filled before the skill part.
    raid.hp = raid.max_hp;

    // Half of a 5 s cooldown left.
    world().start_skill_cooldown(5.0, 2.5);
    h.refresh(0.0);
    // The mask holds the percentage still to wait, 2.5 / 5.0 * 100 = 50, while the label gives the
    // seconds left with one decimal.
    EXPECT_DOUBLE_EQ(h.cooldown_mask()->value, 50.0);
    EXPECT_EQ(h.skill_label()->get_text(), "2.5");
    // A cooldown of no length must give a mask of 0, not the result of dividing by zero, and the
    // label goes back to the skill's caption.
    world().start_skill_cooldown(0.0);
    h.refresh(0.0);
    EXPECT_DOUBLE_EQ(h.cooldown_mask()->value, 0.0);
    EXPECT_EQ(h.skill_label()->get_text(), "技能");
}

// Three things decide the button: the world's hint gives its text and shows it, blocked input
// hides it in spite of a hint, and a settlement under way shows it without one.
TEST_F(HudTest, InteractButtonFollowsTheHintAndOffersTheSettlementRetry) {
    RaidHud& h = start_raid();
    RaidRecord& raid = app->session()->raid;
    ASSERT_TRUE(world().interact_hint().empty()) << "nothing in reach at the start";
    h.refresh(0.0);
    EXPECT_FALSE(h.interact()->is_visible());
    EXPECT_TRUE(h.interact()->is_disabled());

    // Spawned on the player's own position, so it is in reach without walking. The hint is worked
    // out again by `update_hint`, which saves a simulation step.
    ContainerRecord* crate = world().spawn_container("container_supply", world().player_position());
    ASSERT_TRUE(crate);
    world().update_hint();
    ASSERT_EQ(world().interact_hint(), "搜索补给箱");
    h.refresh(0.0);
    EXPECT_TRUE(h.interact()->is_visible());
    EXPECT_FALSE(h.interact()->is_disabled());
    EXPECT_EQ(h.interact()->get_text(), "搜索补给箱");
    // The crate is still in reach here, so the button's hiding comes from the block alone.
    world().set_input_blocked(true);
    h.refresh(0.0);
    EXPECT_FALSE(h.interact()->is_visible());
    world().set_input_blocked(false);

    // The crate is taken out of reach as well: with an empty hint, the retry text can come only
    // from the `settling` flag.
    raid.settling = true;
    crate->removed = true;
    world().update_hint();
    ASSERT_TRUE(world().interact_hint().empty());
    h.refresh(0.0);
    EXPECT_TRUE(h.interact()->is_visible());
    EXPECT_FALSE(h.interact()->is_disabled());
    EXPECT_EQ(h.interact()->get_text(), "重试保存结算");
    raid.settling = false;
}

// Places count from the bottom at y 449 and go up by 66 for each visible panel: 449, 383, 317.
// Medicine comes lowest, then extraction, then search, and a hidden panel leaves no gap.
TEST_F(HudTest, ChannelPanelsStackFromTheBottomInTheirOrder) {
    RaidHud& h = start_raid();
    RaidWorld& w = world();
    RaidRecord& raid = app->session()->raid;
    // Standing in the static exit before it opens.
    w.extraction().inside = true;
    w.extraction().open = false;
    // Progress is set although the exit is closed, to show that the bar stays at 0 until the exit
    // opens.
    w.extraction().progress = 0.4;
    h.refresh(0.0);
    EXPECT_TRUE(h.channel_panel(RaidHud::EXTRACTION)->is_visible());
    EXPECT_EQ(h.channel_text(RaidHud::EXTRACTION)->get_text(), "撤离点尚未开放");
    EXPECT_EQ(h.channel_bar(RaidHud::EXTRACTION)->get_value(), 0.0);
    EXPECT_EQ(h.channel_panel(RaidHud::EXTRACTION)->get_position().y, 449.0);

    // A quarter of a search run, then the exit open with 40% of its channel.
    ASSERT_TRUE(w.spawn_container("container_supply", w.player_position()));
    // The search is started and stepped like a player's own, since its progress is read through
    // the world and not written here.
    w.request_interact();
    ASSERT_TRUE(w.is_searching());
    while (w.is_searching() && w.search_progress() < 0.25) w.step(1.0 / 60.0);
    // Progress must lie from 0.25 up to 0.26 for the label below to read 25%; a longer step could
    // pass that range.
    ASSERT_LT(w.search_progress(), 0.26);
    // Written after the search steps, with no further step before the refresh, so the HUD reads
    // exactly these values.
    w.extraction() = {true, true, 0.4};
    // The record counts down, the bar counts up: 1.5 s left of 2.0 s gives 1 - 1.5 / 2.0 = 0.25.
    raid.use_remaining = 1.5;
    raid.use_duration = 2.0;
    raid.item_in_use = "item_heal_small";
    h.refresh(0.0);
    EXPECT_EQ(h.channel_panel(RaidHud::MEDICINE)->get_position().y, 449.0);
    EXPECT_EQ(h.channel_panel(RaidHud::EXTRACTION)->get_position().y, 383.0);
    EXPECT_EQ(h.channel_panel(RaidHud::SEARCH)->get_position().y, 317.0);
    EXPECT_EQ(h.channel_text(RaidHud::EXTRACTION)->get_text(), "正在撤离  40%");
    EXPECT_EQ(h.channel_text(RaidHud::SEARCH)->get_text(), "开启补给箱  25%");
    EXPECT_EQ(h.channel_text(RaidHud::MEDICINE)->get_text(), "使用" + app->item_name("item_heal_small") + "  25%");
    EXPECT_DOUBLE_EQ(h.channel_bar(RaidHud::MEDICINE)->get_value(), 0.25);

    // Only the search left: it drops to the bottom place.
    w.extraction().inside = false;
    // No use time left hides the medicine panel, even though `item_in_use` still names the item.
    raid.use_remaining = 0.0;
    h.refresh(0.0);
    EXPECT_FALSE(h.channel_panel(RaidHud::MEDICINE)->is_visible());
    EXPECT_EQ(h.channel_panel(RaidHud::SEARCH)->get_position().y, 449.0);
    w.cancel_search();
}

TEST_F(HudTest, StaticMinimapPlacesTheMarkersAndPoolsEnemies) {
    RaidHud& h = start_raid();
    RaidWorld& w = world();
    h.refresh(0.0);
    // The world is scaled linearly onto an area of 120 by 104 that starts at (8, 8). Halfway
    // across and down the world would be 8 + 60 = 68 and 8 + 52 = 60.
    const Vector2 expected = Vector2{8.0, 8.0} + Vector2{w.player_position().x / w.world_size().x * 120.0,
                                                          w.player_position().y / w.world_size().y * 104.0};
    EXPECT_NEAR(h.player_marker()->get_position().x, expected.x, 1e-9);
    EXPECT_NEAR(h.player_marker()->get_position().y, expected.y, 1e-9);
    ASSERT_EQ(h.enemy_markers().size(), w.enemies().size());
    ASSERT_FALSE(w.enemies().empty());
    // Markers pair with enemies by index. A dead enemy's marker is hidden but stays in its slot,
    // so the pool keeps its size and the same node.
    const std::size_t pool = h.enemy_markers().size();
    TextureRect* first = h.enemy_markers()[0];
    w.enemies()[0].alive = false;
    h.refresh(0.0);
    EXPECT_FALSE(first->is_visible());
    EXPECT_EQ(h.enemy_markers().size(), pool);
    EXPECT_EQ(h.enemy_markers()[0], first);
    w.enemies()[0].alive = true;
}

// A floor controller that answers the interface's floor questions only.
class StandInFloor : public RaidMapController {
public:
    // Set-up reports success without building anything, and the empty overrides below leave the
    // fields as a test wrote them.
    bool setup(RaidWorld&, std::string_view, std::string_view) override { return true; }
    void spawn_contents(RaidWorld&) override {}
    void update(RaidWorld&, double, bool) override {}
    void begin_frame() override {}
    FloorState state() const override { return floor_state; }
    std::int64_t pending_count() const override { return pending; }
    std::int64_t alive_count(const RaidWorld&) const override { return alive; }

    // Public so that a test can set the next answers directly; they take effect on the HUD at its
    // next refresh.
    FloorState floor_state = FloorState::battle;
    std::int64_t pending = 0;
    std::int64_t alive = 0;
};

// A raid of the tower or the rift on a stand-in floor controller.
class FloorRouteTest : public HudTest {
protected:
    struct FloorCase {
        std::int64_t number;
        FloorState state;
        const char* timer;
        const char* route;
    };

    // The factory has to be in place before the world's set-up asks for a controller, hence the
    // `configure` hook of `start_raid`.
    RaidHud& start_floor(const std::string& map_id) {
        return start_raid(map_id, [this](RaidWorld& w) {
            w.set_controller_factory([this](std::string_view) -> std::unique_ptr<RaidMapController> {
                auto stand_in = std::make_unique<StandInFloor>();
                // Ownership passes out with the returned pointer; the fixture keeps a plain one to
                // change the answers later, valid only while the controller lives.
                floor = stand_in.get();
                return stand_in;
            });
        });
    }

    // Each floor with 3 enemies alive and 2 to come.
    void expect_routes(RaidHud& h, const std::vector<FloorCase>& cases) {
        // Fails here if the world was set up without calling the factory.
        ASSERT_TRUE(floor);
        RaidRecord& raid = app->session()->raid;
        for (const FloorCase& c : cases) {
            raid.tower_floor = c.number;
            floor->floor_state = c.state;
            // Enemies still to come count as remaining: 3 alive + 2 pending gives the 5 / 5 of the
            // battle lines.
            floor->alive = 3;
            floor->pending = 2;
            h.refresh(0.0);
            EXPECT_EQ(h.timer_label()->get_text(), c.timer);
            EXPECT_EQ(h.route_label()->get_text(), c.route) << c.number << " " << to_string(c.state);
            // These floors have no exit to point at, so the arrow stays hidden in every state
            // tried.
            EXPECT_FALSE(h.indicator()->is_visible());
        }
    }

    // Not owned; null until the factory has run.
    StandInFloor* floor = nullptr;
};

TEST_F(FloorRouteTest, FloorRouteLinesOfTheTower) {
    RaidHud& h = start_floor("map_tower");
    ASSERT_TRUE(world().is_tower());
    expect_routes(h, {{3, FloorState::battle, "无尽之塔 · 第3层", "剩余敌人 5 / 5"},
                      {3, FloorState::cleared, "无尽之塔 · 第3层", "本层已清空\n拾取战利品后，靠近漩涡交互"}});
    // Enemies fall on the same floor: the total stays what the floor began with.
    app->session()->raid.tower_floor = 4;
    floor->floor_state = FloorState::battle;
    h.refresh(0.0);
    floor->alive = 1;
    floor->pending = 0;
    h.refresh(0.0);
    EXPECT_EQ(h.route_label()->get_text(), "剩余敌人 1 / 5");
}

TEST_F(FloorRouteTest, FloorRouteLinesOfTheRift) {
    RaidHud& h = start_floor("map_rift");
    ASSERT_TRUE(world().is_rift());
    // The second line names the next card floor, the floor number rounded up to a multiple of 3: 2
    // gives 3, 4 gives 6, 10 gives 12, and 3 in battle gives 3 itself. Once floor 3 is cleared the
    // choice to leave or go on replaces it, and while cards are being chosen the pause text stands
    // alone.
    expect_routes(h, {
                         // The pack's card floors come every 3 floors.
                         {3, FloorState::cleared, "裂隙试炼 · 第3层", "本层已清空 · 可撤离或继续"},
                         {10, FloorState::cleared, "裂隙试炼 · 第10层", "本层已清空 · 前往下一层\n第12层选卡与撤离"},
                         {2, FloorState::cleared, "裂隙试炼 · 第2层", "本层已清空 · 前往下一层\n第3层选卡与撤离"},
                         {3, FloorState::battle, "裂隙试炼 · 第3层", "剩余敌人 5 / 5\n第3层选卡与撤离"},
                         {4, FloorState::battle, "裂隙试炼 · 第4层", "剩余敌人 5 / 5\n第6层选卡与撤离"},
                         {11, FloorState::choosing, "裂隙试炼 · 第11层", "选择本次强化 · 对局已暂停"},
                     });
}

TEST_F(HudTest, ForestMinimapMarksExploredRoomsOnly) {
    RaidHud& h = start_raid("map_forest");
    RaidMapView* view = h.map_view();
    ASSERT_NE(view, nullptr);
    // The world hands out its random map through a more general type; the cast reaches the layout,
    // whose `explored` flags the test reads and sets.
    auto* forest = dynamic_cast<RaidMap*>(world().random_map());
    ASSERT_NE(forest, nullptr);
    const auto rooms_drawn = [view] {
        int count = 0;
        // Rooms are told from other rectangles by colour alone, so a change of `ROOM` to a colour
        // used elsewhere would upset this count.
        for (const RaidMapView::Shape& s : view->shapes()) {
            if (s.kind == RaidMapView::Shape::Kind::RECT && s.color == RaidMapView::ROOM) ++count;
        }
        return count;
    };
    const auto explored = [forest] {
        int count = 0;
        for (const MapRoom& room : forest->layout->rooms) count += room.explored ? 1 : 0;
        return count;
    };
    view->rebuild();
    EXPECT_EQ(explored(), 1);
    EXPECT_EQ(rooms_drawn(), 1);
    // Every corridor drawn touches an explored room: dark when the other end is unexplored.
    int dark = 0;
    for (const RaidMapView::Shape& s : view->shapes()) {
        if (s.kind == RaidMapView::Shape::Kind::LINE) {
            EXPECT_TRUE(s.color == RaidMapView::DARK || s.color == Kit::CYAN);
            dark += s.color == RaidMapView::DARK ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 0);
    // All three exits, explored or not; the locked shortcut dark.
    int exits = 0;
    for (const RaidMapView::Shape& s : view->shapes()) {
        // Explored rooms are rectangles too, but drawn in `ROOM`, so they do not enter this count.
        if (s.kind == RaidMapView::Shape::Kind::RECT && (s.color == Kit::CYAN || s.color == RaidMapView::DARK)) ++exits;
    }
    EXPECT_EQ(exits, 3);

    // Compared with a fresh count instead of a fixed 3, since either of these rooms may be the one
    // already explored at the start.
    forest->layout->rooms[0].explored = true;
    forest->layout->rooms[forest->layout->rooms.size() - 1].explored = true;
    view->rebuild();
    EXPECT_EQ(rooms_drawn(), explored());

    // Only every 0.15 s from the frames.
    const std::size_t before = view->shapes().size();
    // Exploring every room would add shapes, so an unchanged count after one frame (1/60 s) shows
    // that no redraw took place; 0.2 s is long enough for one.
    for (MapRoom& room : forest->layout->rooms) room.explored = true;
    frames(1);
    EXPECT_EQ(view->shapes().size(), before);
    seconds(0.2);
    EXPECT_EQ(rooms_drawn(), static_cast<int>(forest->layout->rooms.size()));
}

TEST_F(HudTest, ForestRouteLineNamesTheGuidedExitAndWalk) {
    RaidHud& h = start_raid("map_forest");
    auto* forest = dynamic_cast<RaidMap*>(world().random_map());
    ASSERT_NE(forest, nullptr);
    h.refresh(0.0);
    // The walking time depends on the player's current speed, so the expected text is built from
    // the same call instead of a fixed number.
    const long long walk = forest->route_seconds(world().stats().move_speed);
    const std::string tail = forest->selected_exit()->name + " · 纯步行约 " + std::to_string(walk) + " 秒";
    EXPECT_EQ(h.route_label()->get_text(), "孢灯林地 · 已探索 1/30\n" + tail);
    // With 1 s left the map's name gives way to the call to leave. The clock moves by a step of no
    // time, so the player stays put and the exit and walk in `tail` still hold.
    clock_at(1.0);
    h.refresh(0.0);
    EXPECT_EQ(h.route_label()->get_text(), "请尽快撤离 · 已探索 1/30\n" + tail);
    EXPECT_EQ(h.route_label()->get_color(), Kit::YELLOW);
}

TEST_F(HudTest, PotionActivationWaitsOutAPauseAboveTheHero) {
    RaidHud& h = start_raid();
    world().set_paused(true);
    // The signal is sent directly, so the icon is tested without an item being used up.
    app->session()->potion_used.emit("item_heal_small");
    frames(10);
    EXPECT_TRUE(h.activation_icon()->is_visible());
    // Ten frames have run, yet the full time is left: the countdown stands still while the world
    // is paused.
    EXPECT_DOUBLE_EQ(h.activation_countdown(), RaidHud::ACTIVATION_SECONDS);
    EXPECT_NEAR(h.activation_icon()->get_scale().x, 1.05, 1e-9);
    EXPECT_FLOAT_EQ(h.activation_icon()->get_modulate().a, 1.0f);
    const Vector2 hero = world().camera().world_to_screen(world().player_position());
    // The icon follows the hero's place on screen, 16 to the left and 88 above it.
    EXPECT_EQ(h.activation_icon()->get_position(), (hero - Vector2{16.0, 88.0}));
    world().set_paused(false);
    frames(9);  // 0.15 s
    // 0.15 s gone and 0.1 s left of the activation's 0.25 s; the icon has begun to fade.
    EXPECT_NEAR(h.activation_countdown(), 0.1, 1e-9);
    EXPECT_NEAR(h.activation_icon()->get_modulate().a, 0.8, 1e-6);
    // Seven more frames take about 0.117 s, more than the 0.1 s left, so the icon is hidden.
    frames(7);
    EXPECT_FALSE(h.activation_icon()->is_visible());
}

// ---------------------------------------------------------------- a world gone under the HUD

TEST_F(HudTest, AHudWhoseWorldIsGoneReadsNothingAndCallsNothing) {
    RaidHud& h = start_raid();
    // The reference turns false once the node is freed, which tells the HUD's end apart from the
    // world's without touching `h`.
    engine::NodeRef<RaidHud> kept(&h);
    h.refresh(0.0);
    const std::string clock = h.timer_label()->get_text();
    // Leaving the raid frees the world now and the HUD at the end of the frame.
    app->show_page(PageKind::LOBBY, true);
    ASSERT_EQ(app->world(), nullptr);
    ASSERT_TRUE(kept);
    // The world is already null, so the refresh must leave the old clock text standing.
    h.refresh(1.0 / 60.0);
    EXPECT_EQ(h.timer_label()->get_text(), clock);
    // Both handlers would act on the world; with none there they must return without doing
    // anything.
    h.interact()->pressed.emit();
    h.skill->pressed.emit();
    frames(1);
    EXPECT_FALSE(kept);

    // The shell's port outlives its HUD and then reads as idle.
    RaidHudParts parts = RaidHud::make(*app, {960.0, 540.0});
    // Destroys the HUD while the port is still held. From here queries must answer with no input,
    // and the commands must do nothing.
    parts.node.reset();
    EXPECT_EQ(parts.port->stick_direction(), Vector2{});
    EXPECT_FALSE(parts.port->attack_held());
    EXPECT_FALSE(parts.port->consume_attack_press());
    parts.port->set_locked(true);
    parts.port->release_inputs();
    parts.port->apply_control_scale();
}

// ---------------------------------------------------------------- the HUD's own controls

TEST(ExtractionIndicatorTest, ArrowSitsOnTheInsetRectangleTowardTheTarget) {
    ExtractionIndicator arrow;
    const Vector2 screen{960.0, 540.0};
    struct Case {
        Vector2 target;
        double radius;
        bool shown;
        Vector2 at;
    };
    // From the centre (480, 270) the arrow may go 402 sideways or 106 up, whichever limit its
    // direction meets first. For the corner, the offset (480, -270) is scaled by the smaller of
    // 402 / 480 and 106 / 270, about 0.393, giving x 480 + 188.4 and y 270 - 106. The fourth
    // target is 40 past the edge, less than its radius of 64, so part of it is still in view.
    const Case cases[] = {
        {{1000.0, 270.0}, 0.0, true, {882.0, 270.0}},    // straight right: 78 from the edge
        {{480.0, -300.0}, 0.0, true, {480.0, 164.0}},    // straight up: 164 below the top
        {{960.0, 0.0}, 0.0, true, {668.0, 164.0}},       // the upper right corner
        {{1000.0, 270.0}, 64.0, false, {}},              // off the edge but within its radius
        {{500.0, 300.0}, 0.0, false, {}},                // on screen
    };
    for (const Case& c : cases) {
        arrow.update_target(c.target, screen, c.radius);
        EXPECT_EQ(arrow.is_visible(), c.shown) << c.target.x << "," << c.target.y;
        // A hidden arrow has no place to check; `at` is left empty in those cases.
        if (!c.shown) continue;
        EXPECT_NEAR(arrow.anchor().x, c.at.x, 0.5);
        EXPECT_NEAR(arrow.anchor().y, c.at.y, 0.5);
    }
    // A target on the centre keeps the last direction (no NaN).
    arrow.update_bearing({480.0, 270.0}, screen);
    EXPECT_TRUE(arrow.direction.is_finite());
    EXPECT_NEAR(arrow.direction.length(), 1.0, 1e-9);
}

TEST(ExtractionIndicatorTest, ArrowStepsInwardClearOfVisibleControlsOnly) {
    engine::Control hud;
    ExtractionIndicator* arrow = hud.add<ExtractionIndicator>();
    auto* bag = hud.add<engine::Control>("Bag");
    bag->set_rect({820.0, 230.0, 132.0, 80.0});
    auto* hidden = hud.add<engine::Control>("Hidden");
    // Lies across the arrow's path from x 600 to 800. If hidden controls counted, the arrow would
    // have to go on past 600 and miss the lower bound checked below.
    hidden->set_rect({600.0, 200.0, 200.0, 140.0});
    hidden->hide();
    arrow->update_target({1000.0, 270.0}, {960.0, 540.0});
    arrow->avoid_controls({bag, hidden});
    // First clear of the bag: its left edge at 820, the arrow's box reaching 51 ahead of its centre.
    EXPECT_LE(arrow->indicator_bounds().end().x, 820.0);
    EXPECT_GT(arrow->indicator_bounds().end().x, 820.0 - 8.0);
    EXPECT_NEAR(arrow->anchor().y, 270.0, 1e-9);

    // Blocked everywhere: stops within 8 of the centre, or after 70 steps.
    bag->set_rect({0.0, 0.0, 960.0, 540.0});
    // Aimed again to put the arrow back at the edge, as the first avoidance moved it inward.
    arrow->update_target({1000.0, 270.0}, {960.0, 540.0});
    arrow->avoid_controls({bag});
    EXPECT_GE(arrow->anchor().x - 480.0, 0.0);
    EXPECT_LT(arrow->anchor().x - 480.0, 8.0);
}

TEST(StatusBadgeTest, ShowsTimeTierAndDescription) {
    StatusBadge badge("Status_speed");
    StatusEntry speed;
    speed.kind = "speed";
    speed.tier = 2;
    speed.amount = 550;
    speed.duration = 30.0;
    speed.remaining = 10.2;
    badge.update_status(speed, "");
    EXPECT_EQ(dynamic_cast<Label*>(badge.find_child("SecondsRemaining"))->get_text(), "11s");
    EXPECT_EQ(badge.accent(), Kit::CYAN);
    // Share of the duration gone: 1 - 10.2 / 30 = 0.66. The label rounds the same 10.2 s up to 11,
    // so it does not read 0 while time is left.
    EXPECT_NEAR(badge.elapsed_fraction(), 0.66, 1e-9);
    EXPECT_EQ(badge.description(), "疾行 · 移动速度 +5%\n剩余 11 秒");
    EXPECT_EQ(badge.get_tooltip_text(), badge.description());
    const int restyles = badge.restyles();
    speed.remaining = 9.0;
    badge.update_status(speed, "");
    EXPECT_EQ(badge.restyles(), restyles);  // same accent: the frame is not rebuilt
    // At 3 s left yellow replaces the tier's colour; the badges below, with 5 s left, still show
    // theirs.
    speed.remaining = 3.0;
    badge.update_status(speed, "");
    EXPECT_EQ(badge.accent(), Kit::YELLOW);
    EXPECT_EQ(badge.restyles(), restyles + 1);

    struct Text {
        const char* kind;
        std::int64_t amount;
        const char* line;
    };
    // Percentages are hundredths cut to whole numbers, so 1999 gives 19%, while `regen` and
    // `defense` show the plain amount. A kind without a text of its own, such as `haste`, shows
    // its raw name with the attack wording.
    for (const Text& t : {Text{"regen", 40, "再生 · 整瓶累计回复 40 生命"}, Text{"max_health", 1999, "强韧 · 生命上限 +19%（不直接回血）"},
                          Text{"defense", 6, "铁壁 · 每次受击减伤 +6"}, Text{"attack", 1200, "猛攻 · 攻击伤害 +12%"},
                          Text{"haste", 300, "haste · 攻击伤害 +3%"}}) {
        StatusBadge other("Other");
        StatusEntry entry;
        entry.kind = t.kind;
        entry.amount = t.amount;
        entry.tier = 7;  // clamped to 3
        entry.duration = 10.0;
        entry.remaining = 5.0;
        other.update_status(entry, "");
        EXPECT_EQ(other.description(), std::string(t.line) + "\n剩余 5 秒");
        EXPECT_EQ(other.accent(), Kit::RED);
    }
    // A badge that was never given a status has no text, not even a remaining time.
    EXPECT_EQ(StatusBadge("Empty").description(), "");
}

// The fill has 6 less than the track's width to use: 268 - 6 = 262, half of which is 131. Values
// above 1 are held at 1, so 7.0 fills 262 and no more.
TEST(ChannelProgressTest, FillsInsideItsTrack) {
    ChannelProgress bar;
    bar.set_size({268.0, 14.0});
    bar.set_value(0.5);
    EXPECT_DOUBLE_EQ(bar.fill_rect().size.x, 131.0);
    bar.set_value(7.0);
    EXPECT_DOUBLE_EQ(bar.fill_rect().size.x, 262.0);
    // The value is still at its maximum; a track of 6 leaves 6 - 6 = 0 for the fill.
    bar.set_size({6.0, 14.0});
    EXPECT_DOUBLE_EQ(bar.fill_rect().size.x, 0.0);
}

}  // namespace
}  // namespace game::hud_test
