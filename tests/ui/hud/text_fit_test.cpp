#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/package_files.h"
#include "engine/sdl/font_library.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "features/session/profile_rules.h"
#include "hud_fixture.h"
#include "ui/kit/frame.h"
#include "ui/kit/kit.h"

namespace game::hud_test {
namespace {

using DrawMode = BaseButton::DrawMode;

// The texts of the HUD and the windows that hold a number, at the largest number the pack allows,
// measured with the packaged font against the control that shows them: a text that grows must
// stay inside its label, or inside its button's content beside the icon.
class TextFitTest : public HudTest {
protected:
    struct Case {
        const char* node;  // a label or a button of the top screen
        std::string what;  // what the number is, for the message
    };

    void SetUp() override {
        // The kit's icons are 64 x 64 pictures, drawn at most 34 wide on a button.
        for (const char* icon : {"bag", "settings", "check", "shop", "use"}) {
            platform.pictures.add(std::string(Kit::ICONS) + icon + ".png", {64.0, 64.0});
        }
    }
    // From now on the kit measures with the packaged font, as the game does.
    void measure_with_the_font() {
        ASSERT_TRUE(fonts.is_ready()) << fonts.last_error();
        KitServices services = Kit::services();
        services.text = &fonts;
        Kit::install(services);
    }
    // Every upgrade taken and every slime owned: the largest numbers a profile reaches.
    static void grown_profile(engine::Json& profile, const ConfigCatalog& catalog) {
        engine::Json upgrades = engine::Json::object();
        for (const auto& row : catalog.rows<UpgradeDef>()) upgrades[row->id()] = true;
        profile["upgrades"] = upgrades;
        engine::Json owned = engine::Json::array();
        for (const auto& player : catalog.rows<PlayerDef>()) owned.push_back(player->id());
        profile["owned_players"] = owned;
    }
    std::int64_t largest_bag(const engine::Json& upgrades) const {
        std::int64_t most = 0;
        for (const auto& player : app->catalog().rows<PlayerDef>()) {
            most = std::max(most, ProfileRules::bag_capacity(app->catalog(), *player, upgrades));
        }
        return most;
    }
    std::string longest_potion_name() const {
        std::string longest;
        for (const auto& row : app->catalog().rows<ConsumableDef>()) {
            const std::string name = app->item_name(row->item_id());
            if (Kit::measure(name, Kit::text_style(18.0, Kit::PAPER)).x > Kit::measure(longest, Kit::text_style(18.0, Kit::PAPER)).x) {
                longest = name;
            }
        }
        return longest;
    }

    void expect_fit(const engine::Node& root, const Case& c) const {
        const auto* control = dynamic_cast<const engine::Control*>(root.find_child(c.node, true));
        ASSERT_NE(control, nullptr) << c.node;
        if (const auto* label = dynamic_cast<const Label*>(control)) {
            const engine::Vector2 block = Kit::measure(label->get_text(), label->text_style());
            EXPECT_LE(block.x, label->get_size().x + 0.5) << c.node << " (" << c.what << "): " << label->get_text();
            EXPECT_LE(block.y, label->get_size().y + 0.5) << c.node << " (" << c.what << "): " << label->get_text();
            return;
        }
        const auto* button = dynamic_cast<const Button*>(control);
        ASSERT_NE(button, nullptr) << c.node;
        const engine::Rect2 content = button->frame(DrawMode::NORMAL).content_rect({{}, button->get_size()});
        const engine::Vector2 at = button->text_position();
        const engine::Rect2 icon = button->icon_rect();
        const double left = icon.size.x > 0.0 ? icon.position.x : at.x;
        const double right = at.x + Kit::measure(button->get_text(), button->text_style()).x;
        EXPECT_GE(left, content.position.x - 0.5) << c.node << " (" << c.what << "): " << button->get_text();
        EXPECT_LE(right, content.end().x + 0.5) << c.node << " (" << c.what << "): " << button->get_text();
    }
    // The cases under `root`: the HUD, or the top window.
    void expect_fit(const engine::Node& root, const std::vector<Case>& cases) const {
        for (const Case& c : cases) expect_fit(root, c);
    }

    engine::FontLibrary fonts{engine::PackageFiles(SLIME_SOURCE_ROOT)};
};

TEST_F(TextFitTest, HudTextsAtTheirLargestNumbers) {
    start_raid("map_rift");
    measure_with_the_font();
    GameSession& session = *app->session();
    engine::Json upgrades = engine::Json::object();
    for (const auto& row : app->catalog().rows<UpgradeDef>()) upgrades[row->id()] = true;
    // A full bag of the largest capacity: one stack a slot.
    session.raid.capacity = largest_bag(upgrades);
    for (const auto& row : app->catalog().rows<ConsumableDef>()) session.add_loot(row->item_id(), 1000);
    ASSERT_EQ(session.bag_slots(), session.raid.capacity);
    // Numbers far past any the pack reaches for health and floors, which have no upper bound.
    session.raid.max_hp = 99999;
    session.raid.hp = 99999;
    session.raid.tower_floor = 9999;
    // The longest potion being drunk.
    for (const auto& row : app->catalog().rows<ConsumableDef>()) {
        if (app->item_name(row->item_id()) == longest_potion_name()) session.raid.item_in_use = row->item_id();
    }
    session.raid.use_duration = 10.0;
    session.raid.use_remaining = 0.01;
    hud()->refresh(0.0);
    ASSERT_TRUE(hud()->channel_panel(RaidHud::MEDICINE)->is_visible());

    expect_fit(*hud(), {{"OpenBag", "a full bag of the largest capacity"},
                        {"HealthText", "five-digit health"},
                        {"RaidTimer", "a four-digit floor"},
                        {"RouteLine", "enemies and the next card floor"}});
    const auto* medicine = hud()->channel_text(RaidHud::MEDICINE);
    EXPECT_LE(Kit::measure(medicine->get_text(), medicine->text_style()).x, medicine->get_size().x) << medicine->get_text();

    // The bag window's heading counts the same full bag.
    app->open_bag();
    frames(1);
    expect_fit(*app->active_root(), {{"Title", "a full bag of the largest capacity"}});
}

TEST_F(TextFitTest, SettingsRowsAtTheirLargestNumbers) {
    edit_profile([](engine::Json& p) {
        p["settings"]["hud_scale"] = 1.5;
        p["settings"]["volume"] = 1.0;
        p["settings"]["music_volume"] = 1.0;
        p["settings"]["sfx_volume"] = 1.0;
    });
    start_camp();
    measure_with_the_font();
    app->open_window(WindowKind::SETTINGS);
    expect_fit(*app->active_root(), {{"HudTitle", "control size 150%"},
                {"VolumeTitle", "volume 100%"},
                {"MusicVolumeTitle", "music 100%"},
                {"SfxVolumeTitle", "sound 100%"}});
}

TEST_F(TextFitTest, SlimePreviewsOfAFullyGrownProfile) {
    const engine::SdlImageDecoder images;
    ConfigCatalog pack(SLIME_SOURCE_ROOT, images);
    ASSERT_EQ(pack.load_pack(), ConfigCatalog::LoadStatus::ok) << pack.last_error();
    edit_profile([&pack](engine::Json& p) { grown_profile(p, pack); });
    start_camp();
    measure_with_the_font();
    app->open_window(WindowKind::SLIME_SELECT);
    for (const auto& player : app->catalog().rows<PlayerDef>()) {
        SCOPED_TRACE(player->id());
        press("SlimeCard_" + player->id());
        expect_fit(*app->active_root(), {{"PreviewHealth", "the grown health"},
                                         {"PreviewAttack", "the grown attack"},
                                         {"ActiveSkillCooldown", "the cooldown"},
                                         {"ActiveSkillEffect", "the effect with the grown damage"}});
    }
}

}  // namespace
}  // namespace game::hud_test
