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
        view = owned.get();
        tree.get_root()->add_child(std::move(owned));
        body.setup("body.png", "", 20, 75);
        body.position = {300, 200};
        body.animate(0.0);
    }

    std::vector<engine::test::RecordingCanvas::Call> drawn(const std::string& kind) {
        view->sync(body);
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
};

TEST_F(RaidActorViewTest, TheSpriteStandsOnTheFeetAtTheDisplayHeight) {
    const auto sprites = drawn("texture");
    ASSERT_EQ(sprites.size(), 1u);
    // The 100 x 200 picture is drawn 75 high, lifted by 0.35 of its height.
    EXPECT_EQ(sprites[0].rect, engine::Rect2(-50, -170, 100, 200));
    EXPECT_NEAR(sprites[0].transform.y.y, 75.0 / 200.0, 1e-12);
    EXPECT_EQ(sprites[0].transform.origin, Vector2(300, 200));
    EXPECT_EQ(drawn("polygon").size(), 2u) << "the shadow's two circles";
    EXPECT_TRUE(drawn("line").empty());
}

TEST_F(RaidActorViewTest, AHitTintsTheSpriteAndThrowsSparks) {
    body.hurt();
    const auto sprites = drawn("texture");
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_LT(sprites[0].modulate.g, 0.7f);
    EXPECT_FLOAT_EQ(sprites[0].modulate.r, 1.0f);
    EXPECT_EQ(drawn("line").size(), 3u);
    body.reduced_motion = true;
    EXPECT_TRUE(drawn("line").empty());
}

TEST_F(RaidActorViewTest, TheDeathBurstsThenFadesTheWholeBody) {
    body.die();
    EXPECT_EQ(drawn("line").size(), 5u);
    const auto sprites = drawn("texture");
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_FLOAT_EQ(sprites[0].modulate.b, RaidActor::CORPSE_TINT.b);
    for (int i = 0; i < 66; ++i) body.animate(1.0 / 60.0);  // 1.1 s
    EXPECT_TRUE(drawn("line").empty());
    const auto faded = drawn("texture");
    ASSERT_EQ(faded.size(), 1u);
    EXPECT_NEAR(faded[0].modulate.a, 0.5, 1e-3);
}

TEST_F(RaidActorViewTest, AHiddenBodyDrawsNothing) {
    body.visible = false;
    EXPECT_TRUE(drawn("texture").empty());
    EXPECT_TRUE(drawn("polygon").empty());
}

}  // namespace
}  // namespace game::raid_test
