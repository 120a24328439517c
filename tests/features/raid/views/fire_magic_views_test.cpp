/*
 * Checks the drawing of fire magic at two levels. The area tests sync a FireAreaView with a
 * hand-made FireArea and count the recorded shapes by kind and colour. The world tests cast
 * through a RaidWorldNode, step the scene tree and compare the weapon view's children with the
 * meteors, fields, numbers and shots that PlayerFireMagic holds. Those children appear and go at a
 * frame or a sync, so the tests step once more after a record changes before they look.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/recording_canvas.h"
#include "engine/core/scene_tree.h"
#include "features/raid/fire_fixture.h"
#include "features/raid/views/fire_area_view.h"
#include "features/raid/views/fire_magic_view.h"
#include "features/raid/views/raid_world_node.h"
#include "support/fake_textures.h"

namespace game::raid_test {
namespace {

using engine::Color;
using engine::Vector2;

// Draws one area on its own.
class DrawnArea : public FireAreaView {
public:
    DrawnArea() : FireAreaView("Area") {}
    // Records one drawing of the area last synced. The fill picture is a separate field of the
    // view, so changing it needs no new sync.
    engine::test::RecordingCanvas draw() {
        engine::test::RecordingCanvas canvas;
        _draw(canvas);
        return canvas;
    }
};

// Without a colour every call of the kind counts. With one the match is exact, alpha included, so
// the fainter inner ring is not counted among the yellow dashes.
int count(const engine::test::RecordingCanvas& canvas, const std::string& kind, const Color* color = nullptr) {
    int n = 0;
    for (const auto& call : canvas.calls) n += call.kind == kind && (!color || call.color == *color) ? 1 : 0;
    return n;
}

// Steps one view through valid, invalid, valid again and no cast range, so that colours or crosses
// left over from an earlier state would show up in the counts.
TEST(FireAreaViewTest, ThePreviewRingsTurnRedWithALargeCrossOnAnInvalidPoint) {
    DrawnArea view;
    FireArea area;
    area.center = {200, 300};
    area.radius = 96;
    area.cast_range = 320;
    area.caster_offset = {-100, 0};
    view.sync(area);
    EXPECT_EQ(view.get_position(), Vector2(200, 300));
    const Color yellow = FireAreaView::VALID_COLOR;
    const Color red = FireAreaView::INVALID_COLOR;
    auto canvas = view.draw();
    EXPECT_EQ(count(canvas, "arc", &FireAreaView::RANGE_COLOR), 1) << "the cast-range ring";
    EXPECT_EQ(count(canvas, "arc", &yellow), 24) << "the dashes of the landing circle";
    const Color inner = yellow.with_alpha(0.45f);
    EXPECT_EQ(count(canvas, "arc", &inner), 1);
    EXPECT_EQ(count(canvas, "line", &yellow), 2) << "the centre cross only";
    EXPECT_EQ(count(canvas, "arc", &red) + count(canvas, "line", &red), 0);

    area.valid = false;
    view.sync(area);
    canvas = view.draw();
    EXPECT_EQ(count(canvas, "arc", &red), 24);
    // Each cross is two lines: the small one is there in both states, the large one adds two more
    // on an invalid point.
    EXPECT_EQ(count(canvas, "line", &red), 4) << "the centre cross and the large cross";
    EXPECT_EQ(count(canvas, "arc", &yellow), 0);

    area.valid = true;
    view.sync(area);
    canvas = view.draw();
    EXPECT_EQ(count(canvas, "line", &yellow), 2) << "back to yellow without the large cross";

    // A warning: no cast-range ring.
    area.cast_range = 0;
    view.sync(area);
    canvas = view.draw();
    EXPECT_EQ(count(canvas, "arc", &FireAreaView::RANGE_COLOR), 0);
    // 24 dashes and the inner ring; with the cast-range ring it was 26.
    EXPECT_EQ(count(canvas, "arc"), 25);
}

TEST(FireAreaViewTest, TheOutlineIsDashedTwoInThreeOverItsFill) {
    DrawnArea view;
    FireArea area;
    area.preview = false;
    for (int i = 0; i < 96; ++i) {
        // 96 steps of 0.0654 radians make 6.278, just under a full turn of 6.283, so the points
        // close into a circle of radius 96.
        area.boundary.push_back(Vector2::from_angle(i * 0.0654) * 96.0);
        area.fill_uvs.push_back({0.5, 0.5});
    }
    area.fill_opacity = 0.82;
    view.sync(area);
    auto canvas = view.draw();
    // 96 points give 96 edges when the last joins the first; two in every three are drawn, 96 * 2
    // / 3 = 64.
    EXPECT_EQ(count(canvas, "line"), 64);
    EXPECT_EQ(count(canvas, "textured_polygon"), 0) << "without the ground picture, the outline alone";
    view.fill = std::make_shared<fixture::FakeTexture>(Vector2{128, 128});
    canvas = view.draw();
    ASSERT_EQ(count(canvas, "textured_polygon"), 1);
    EXPECT_EQ(canvas.calls.front().kind, "textured_polygon") << "the fill under the outline";
    EXPECT_FLOAT_EQ(canvas.calls.front().color.a, 0.82f);
    // Two points enclose no area, so nothing may be drawn, not even the outline, although the fill
    // picture is still set. Both lists are cut together to keep one texture coordinate for each
    // point.
    area.boundary.resize(2);
    area.fill_uvs.resize(2);
    view.sync(area);
    EXPECT_TRUE(view.draw().calls.empty());
}

// Builds a raid node whose player carries fire magic, and keeps plain pointers to the weapon and
// its view, both of which belong to the node's side and live as long as it does.
class FireMagicViewsTest : public FireWorldTest {
protected:
    void SetUp() override {
        WeaponWorldTest::SetUp();
        load_pack(fire_pack());
        for (std::string_view path : {PlayerFireMagic::STAFF_TEXTURE, PlayerFireMagic::FIREBALL_TEXTURE,
                                      PlayerFireMagic::IMPACT_TEXTURE, PlayerFireMagic::METEOR_TEXTURE,
                                      PlayerFireMagic::GROUND_TEXTURE, PlayerFireMagic::BURN_TEXTURE}) {
            textures.add(std::string(path), {64, 64});
        }
        // The pack and the pictures are in place before the departure, and the departure before
        // the node's set-up, which reads the session.
        depart_as("player_liaoxing");
        auto owned = std::make_unique<RaidWorldNode>(resources, textures);
        owned->world().set_random_hex([](std::size_t bytes) { return std::string(bytes * 2, 'a'); });
        node = owned.get();
        tree.get_root()->add_child(std::move(owned));
        ASSERT_TRUE(node->setup(*session, "map_test")) << node->world().last_error();
        // A different weapon would make this cast null. A fatal assertion in SetUp also keeps the
        // test body from running, so tests can use both pointers unchecked.
        fire = dynamic_cast<PlayerFireMagic*>(node->world().player_weapon());
        ASSERT_NE(fire, nullptr);
        view = dynamic_cast<FireMagicView*>(node->weapon_view());
        ASSERT_NE(view, nullptr);
        // One frame runs before each test, so they start with views already matched to the world.
        tree.iteration(STEP);
    }

    // The node's own world, which the fixture's helpers are given, so that their changes are the
    // ones the views show.
    RaidWorld& w() { return node->world(); }

    // Outlives the tree declared after it, whose nodes were given these textures.
    fixture::FakeTextures textures;
    engine::SceneTree tree;
    RaidWorldNode* node = nullptr;
    FireMagicView* view = nullptr;
};

// Follows one cast from aiming to burnt-out ground, so each stage depends on the one before it:
// aim, release, fall, landing, burn ticks, the enemy's death and the clearing.
TEST_F(FireMagicViewsTest, TheAimRingMeteorWarningAndBurningGroundAreDrawnFromTheRecordsInTheirLayers) {
    EXPECT_EQ(view->staff_view(), tree.get_root()->get_node("RaidWorld/DepthLayer/Player/LiaoxingStaff"));
    ASSERT_NE(view->preview(), nullptr);
    EXPECT_FALSE(view->preview()->is_visible());
    EXPECT_EQ(view->preview()->get_z_index(), FireMagicView::PREVIEW_Z);

    ASSERT_TRUE(w().begin_ground_aim());
    w().update_ground_aim({150, 300});
    tree.iteration(STEP);
    EXPECT_TRUE(view->preview()->is_visible());
    EXPECT_EQ(view->preview()->get_position(), Vector2(150, 300));
    EXPECT_TRUE(view->preview()->area().valid);
    // Beside the player, so that it stays in the burning ground while it closes in.
    const std::string enemy = place(w(), {140, 330});
    // A cooldown far longer than the test keeps the enemy from attacking while it stands in the
    // fire.
    w().find_enemy(enemy)->cooldown = 1000.0;
    ASSERT_TRUE(w().commit_ground_aim());
    // Waits for the release instead of counting on an exact frame; the limit of 30 turns a cast
    // that fails into a failed assertion, not an endless loop.
    for (int i = 0; i < 30 && fire->meteors.empty(); ++i) tree.iteration(STEP);
    ASSERT_EQ(fire->meteors.size(), 1u);
    tree.iteration(STEP);
    EXPECT_FALSE(view->preview()->is_visible()) << "hidden once the meteor is released";
    // Copied, because the record is gone after the landing and the uid is still needed to show
    // that its views went too.
    const std::string meteor = fire->meteors[0].uid;
    FireAreaView* warning = view->warning(meteor);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->get_z_index(), FireMagicView::PREVIEW_Z);
    // With no cast range the warning is drawn without the outer ring, unlike the aim preview.
    EXPECT_EQ(warning->area().cast_range, 0.0);
    WorldSprite* falling = view->meteor(meteor);
    ASSERT_NE(falling, nullptr);
    EXPECT_EQ(falling->get_z_index(), FireMagicView::METEOR_Z);
    EXPECT_EQ(falling->get_position(), fire->meteors[0].art_position);
    // The picture is shifted by 78% of its width and 77% of its height, (-118.56, -112.42), so a
    // point near its lower right corner lies on the art position.
    EXPECT_EQ(falling->offset, Vector2(-152 * 0.78, -146 * 0.77));
    EXPECT_EQ(falling->drawn_size(), Vector2(152, 146));

    // The landing: the warning and the meteor go; the ground, its flash and the burn markers come.
    for (int i = 0; i < 60 && !fire->meteors.empty(); ++i) tree.iteration(STEP);
    tree.iteration(STEP);
    EXPECT_EQ(view->warning(meteor), nullptr);
    EXPECT_EQ(view->meteor(meteor), nullptr);
    ASSERT_EQ(fire->fields.size(), 1u);
    FireAreaView* ground = view->ground(fire->fields[0].uid);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->get_z_index(), FireMagicView::GROUND_FILL_Z);
    EXPECT_NE(ground->fill, nullptr);
    EXPECT_EQ(ground->area().boundary.size(), 96u);
    EXPECT_GE(view->flash_count(), 1u);
    ASSERT_NE(view->marker(enemy), nullptr);
    EXPECT_EQ(view->marker(enemy)->drawn_size(), Vector2(24, 24));
    ASSERT_NE(view->marker_icon(enemy), nullptr);
    EXPECT_EQ(view->marker_icon(enemy)->drawn_size(), Vector2(12, 12));
    // Compared with the enemy's position at this moment, since the enemy moves while it burns and
    // the icon has to follow.
    EXPECT_EQ(view->marker_icon(enemy)->get_position(), w().find_enemy(enemy)->position + Vector2(18, -43));

    // A tick: its number over everything, in yellow, freed when its time is out.
    for (int i = 0; i < 40 && fire->numbers.empty(); ++i) tree.iteration(STEP);
    ASSERT_FALSE(fire->numbers.empty());
    tree.iteration(STEP);
    WorldLabel* number = view->number(fire->numbers[0].uid);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->text, "5");
    EXPECT_EQ(number->get_z_index(), FireMagicView::NUMBER_Z);
    EXPECT_EQ(number->style.color, FireMagicView::NUMBER_COLOR);
    // Kept by value for the lookup after the number's time is out. Later ticks may have put up
    // others, so this one is checked and not the count.
    const std::string first = fire->numbers[0].uid;
    for (int i = 0; i < 40; ++i) tree.iteration(STEP);
    EXPECT_EQ(view->number(first), nullptr);

    // The enemy dies after the weapon's advance: its marker is hidden in that frame, and goes with
    // its burn at the next advance, before any tick.
    EXPECT_TRUE(view->marker(enemy)->is_visible());
    w().damage_enemy(*w().find_enemy(enemy), 100000);
    // Syncs the views without advancing the world, which leaves the burn record in place while its
    // enemy is already dead: the marker must exist but be hidden.
    node->sync_views();
    ASSERT_NE(view->marker(enemy), nullptr);
    EXPECT_FALSE(view->marker(enemy)->is_visible());
    EXPECT_FALSE(view->marker_icon(enemy)->is_visible());
    tree.iteration(STEP);
    EXPECT_EQ(view->marker_count(), 0u);
    EXPECT_EQ(view->marker(enemy), nullptr);

    // The end of the raid's floor: everything in flight goes.
    fire->clear();
    tree.iteration(STEP);
    EXPECT_EQ(view->ground_count(), 0u);
    EXPECT_EQ(view->flash_count(), 0u);
    EXPECT_EQ(view->number_count(), 0u);
}

// Shoots one fireball straight from the weapon, without player input, and checks its sprite in
// flight and after its end.
TEST_F(FireMagicViewsTest, FireballsFlyOverTheActorsAtTheirHeight) {
    put_player(w(), {100, 100});
    fire->aim = {1, 0};
    // The draw begins before the release, in the order a real shot takes.
    fire->begin_draw(*w().basic_skill(), w());
    fire->release(w(), *w().basic_skill(), 10, 0.0);
    tree.iteration(STEP);
    ASSERT_EQ(fire->shots.size(), 1u);
    auto* sprite = dynamic_cast<WorldSprite*>(view->find_child("Fireball_" + fire->shots[0].uid, false));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->get_z_index(), PlayerWeaponView::OVER_ACTORS_Z);
    // The sprite is lifted 19 px above the shot's recorded position; the lift belongs to the
    // picture and leaves the record alone.
    EXPECT_EQ(sprite->get_position(), fire->shots[0].position - Vector2(0, 19));
    EXPECT_EQ(sprite->drawn_size(), Vector2(36, 24));
    // By 90 steps the shot is over, and its sprite must have gone with it.
    for (int i = 0; i < 90; ++i) tree.iteration(STEP);
    EXPECT_EQ(view->fireball_count(), 0u);
}

}  // namespace
}  // namespace game::raid_test
