#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/config/config_catalog.h"
#include "engine/core/input_event.h"
#include "engine/core/scene_tree.h"
#include "ui/kit/kit_fixture.h"
#include "support/pack_fixture.h"
#include "support/temp_dir.h"
#include "ui/kit/check_box.h"
#include "ui/start/privacy_reader.h"
#include "ui/start/title_screen.h"

namespace game::title_test {

using engine::InputEvent;
using engine::Vector2;

inline const char* const POLICY = "开头的说明。\n\n## 一、保存的内容\n\n存档只在本机。\n第二行。\n\n## 二、广告\n\n不联网。";

// A package with the title's texts, its picture row and a short policy, and a shell page on a
// 960 x 540 viewport to show the title in. Under the fake text measure every character is half
// its font size wide, so the consent row's link "《隐私政策》" (size 18) spans x 124 to 178 of
// the row, which stands at (320, 485) on the screen.
class TitleFixture {
public:
    static constexpr Vector2 OUTSIDE{480, 200};
    static constexpr Vector2 ON_CHECK{340, 509};
    static constexpr Vector2 ON_LINK{460, 509};
    static constexpr Vector2 ON_AGREE{590, 509};

    explicit TitleFixture(std::vector<std::pair<std::string, std::string>> texts = default_texts(),
                          bool with_picture = true, const char* policy = POLICY) {
        for (const auto& [key, value] : texts) pack.add_row("localization", key, {{"zh_cn", value}});
        if (with_picture) {
            pack.add_row("asset", "asset_title_chase", {{"kind", "texture"}, {"path", "assets/art/ui/title_chase.svg"}});
        }
        pack.write(dir.path());
        if (policy) fixture::TempDir::write_file(dir / PrivacyReader::POLICY_PATH, policy);
        catalog = std::make_unique<ConfigCatalog>(dir.path(), nullptr);
        catalog->set_validation_stage([](const RawTables&, ResourceInspector&) { return std::string(); });
        EXPECT_EQ(catalog->load_pack(), ConfigCatalog::LoadStatus::ok) << catalog->last_error();
        kit.add_shipped_art();

        host = tree.get_root()->add<kit_test::FakeHost>();
        host->set_rect({0, 0, 960, 540});
        page = host->add<engine::Control>("Page");
        page->set_rect({0, 0, 960, 540});
        page->set_mouse_filter(engine::MouseFilter::IGNORE);
        host->active = page;
    }

    static std::vector<std::pair<std::string, std::string>> default_texts() {
        return {{"title_name_top", "史莱姆"},
                {"title_name_bottom", "突围"},
                {"title_genre", "雾林寻宝 · 限时撤离"},
                {"title_tagline", "带上凝胶，穿过雾林，把战利品带回营地。"},
                {"title_start", "点击任意处开始"}};
    }

    // The title as the shell makes it: named, covering the viewport, scaled, set up.
    TitleScreen* make(double copy_scale = 1.0, bool reduced_motion = false) {
        title = page->add<TitleScreen>();
        title->set_rect({0, 0, 960, 540});
        title->set_copy_scale(copy_scale);
        title->setup(*catalog, reduced_motion, host);
        title->start_requested.connect([this] { ++starts; });
        tree.iteration(0);
        return title;
    }

    bool push(const InputEvent& event) { return tree.push_input(event); }
    void tap(Vector2 at, int finger = 0) {
        push(kit_test::touch(finger, true, at));
        push(kit_test::touch(finger, false, at));
    }
    void key(engine::Key k) {
        push(InputEvent::make_key(k, true));
        push(InputEvent::make_key(k, false));
    }
    bool ticked() const { return title->consent_given(); }

    kit_test::KitScope kit;
    fixture::PackFixture pack;
    fixture::TempDir dir;
    std::unique_ptr<ConfigCatalog> catalog;
    engine::SceneTree tree;
    kit_test::FakeHost* host = nullptr;
    engine::Control* page = nullptr;
    TitleScreen* title = nullptr;
    int starts = 0;
};

}  // namespace game::title_test
