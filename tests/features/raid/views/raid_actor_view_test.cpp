/*
 * Draws one RaidActorView into a recording canvas and checks the calls it makes. The fixture keeps
 * a body, a clock and a reduced-motion flag; drawn() syncs the view from them, draws the tree and
 * returns the calls of one kind. A test therefore changes the body or the clock first and then
 * asks for calls. The crawl test syncs directly with its own times.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/recording_canvas.h"
#include "engine/core/scene_tree.h"
#include "features/raid/views/raid_actor_view.h"
#include "support/fake_textures.h"

namespace game::raid_test {
namespace {

using engine::Vector2;

class RaidActorViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        textures.add("body.png", {100, 200});
        auto owned = std::make_unique<RaidActorView>("Body", textures);
        // The tree takes ownership of the view; this pointer only gives the tests access to it.
        view = owned.get();
        tree.get_root()->add_child(std::move(owned));
        auto look = std::make_shared<ActorLook>();
        look->texture = "body.png";
        look->display_height = 75;
        // The 20 is the body's radius, from which the expected shadow width follows: 1.35 x 20 =
        // 27.
        body.setup(look, 20);
        body.position = {300, 200};
    }

    std::vector<engine::test::RecordingCanvas::Call> drawn(const std::string& kind) {
        view->sync(body, {}, now, reduced_motion);
        engine::test::RecordingCanvas canvas;
        tree.draw(canvas);
        std::vector<engine::test::RecordingCanvas::Call> out;
        for (const auto& call : canvas.calls) {
            if (call.kind == kind) out.push_back(call);
        }
        return out;
    }

    fixture::FakeTextures textures;
    engine::SceneTree tree;
    RaidActorView* view = nullptr;
    RaidActor body;
    double now = 0.0;
    bool reduced_motion = false;
};

TEST_F(RaidActorViewTest, TheSpriteStandsOnTheFeetAtTheDisplayHeight) {
    const auto sprites = drawn("texture");
    ASSERT_EQ(sprites.size(), 1u);
    // The 100 x 200 picture is drawn 75 high, lifted by 0.35 of its height.
    EXPECT_EQ(sprites[0].rect, engine::Rect2(-50, -170, 100, 200));
    // The rect is in picture pixels, before scaling: centred it would start at -100, and the lift
    // of 0.35 x 200 = 70 brings it to -170. The scale 75 / 200 = 0.375 then applies to it.
    EXPECT_NEAR(sprites[0].transform.y.y, 75.0 / 200.0, 1e-12);
    EXPECT_EQ(sprites[0].transform.origin, Vector2(300, 200));
    EXPECT_EQ(drawn("polygon").size(), 2u) << "the shadow's two circles";
    EXPECT_DOUBLE_EQ(view->shadow_width(), 27.0) << "1.35 times the body's radius";
    EXPECT_TRUE(drawn("line").empty());
}

TEST_F(RaidActorViewTest, AHitTintsTheSpriteAndThrowsSparks) {
    body.hurt(now);
    const auto sprites = drawn("texture");
    ASSERT_EQ(sprites.size(), 1u);
    // Green drops while red stays full, so the tint goes towards red.
    EXPECT_LT(sprites[0].modulate.g, 0.7f);
    EXPECT_FLOAT_EQ(sprites[0].modulate.r, 1.0f);
    EXPECT_EQ(drawn("line").size(), 3u);
    reduced_motion = true;
    EXPECT_TRUE(drawn("line").empty());
    reduced_motion = false;
    // Exactly 0.12 s already counts as over.
    now = 0.12;
    EXPECT_TRUE(drawn("line").empty()) << "the flash is over 0.12 s after the hit";
}

TEST_F(RaidActorViewTest, TheDeathBurstsThenFadesTheWholeBody) {
    body.die();
    EXPECT_EQ(drawn("line").size(), 5u);
    const auto sprites = drawn("texture");
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_FLOAT_EQ(sprites[0].modulate.b, BodyAnimation::CORPSE_TINT.b);
    // The death has its own age, stepped in the body, while the clock stays at 0. Without these
    // steps the burst would not end.
    for (int i = 0; i < 66; ++i) body.age_death(1.0 / 60.0);  // 1.1 s
    EXPECT_TRUE(drawn("line").empty());
    const auto faded = drawn("texture");
    ASSERT_EQ(faded.size(), 1u);
    EXPECT_NEAR(faded[0].modulate.a, 0.5, 1e-3);
}

TEST_F(RaidActorViewTest, TheCrawlMovesOnOnlyWhileTheBodyIsOnScreen) {
    body.velocity = {100, 0};
    // The first sync only sets the starting time; the second then plays 0.1 s, which at speed 100
    // moves the phase by 0.9.
    view->sync(body, {}, 0.0, false);
    view->sync(body, {}, 0.1, false);
    EXPECT_NEAR(view->animation().crawl_phase(), 0.9, 1e-12);
    body.visible = false;
    // Syncing while hidden still moves the view's clock on. The next visible frame plays 0.6 - 0.5
    // = 0.1 s and reaches 1.8; counting from 0.1 would give 5.4.
    view->sync(body, {}, 0.5, false);
    body.visible = true;
    view->sync(body, {}, 0.6, false);
    EXPECT_NEAR(view->animation().crawl_phase(), 1.8, 1e-12) << "the time off screen is not played";
    view->sync(body, {}, 0.6, false);
    EXPECT_NEAR(view->animation().crawl_phase(), 1.8, 1e-12) << "a frame without a step changes nothing";
}

TEST_F(RaidActorViewTest, AHiddenBodyDrawsNothing) {
    body.visible = false;
    EXPECT_TRUE(drawn("texture").empty());
    EXPECT_TRUE(drawn("polygon").empty());
}

}  // namespace
}  // namespace game::raid_test
