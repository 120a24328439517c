#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "features/session/game_session.h"
#include "features/session/profile_value.h"
#include "ui/camp_fixture.h"

namespace game::camp_test {

// The shell on a profile whose stash, worn gear and loadout a test chooses, for the stash page
// and the item windows; or in a raid on the static test map, for the bag.
class StashTest : public CampTest {
protected:
    using Stacks = std::vector<std::pair<std::string, std::int64_t>>;

    static engine::Json list(const Stacks& stacks) {
        engine::Json out = engine::Json::array();
        for (const auto& [id, count] : stacks) out.push_back({{"item_id", id}, {"count", count}});
        return out;
    }
    // `count` distinct single stacks of gear, then of potions: enough pages without stacking.
    static Stacks distinct(int count) {
        static const char* ids[] = {"item_sword_iron",   "item_sword_crystal", "item_hammer_heartwood", "item_bow_hunter",
                                    "item_bow_long",     "item_bow_wind",      "item_bow_rift",         "item_staff_branch",
                                    "item_staff_spore",  "item_staff_storm",   "item_staff_ember",      "item_armor_leather",
                                    "item_armor_bark",   "item_armor_shell",   "item_armor_crystal",    "item_heal_medium",
                                    "item_heal_large",   "item_regen_plus",    "item_regen_special",    "item_speed_basic",
                                    "item_speed_plus",   "item_vitality_basic", "item_vitality_plus",   "item_guard_basic",
                                    "item_guard_plus",   "item_fury_basic",    "item_fury_plus",        "item_fury_special",
                                    "item_moss_fiber",   "item_spore_dust",    "item_seed_pod",         "item_wolf_fang"};
        Stacks stacks;
        for (int i = 0; i < count; ++i) stacks.emplace_back(ids[i % std::size(ids)], 1);
        return stacks;
    }

    // The profile the shell will load: this stash, nothing planned, the gear named worn.
    void give(const Stacks& stash, const std::string& weapon = "", const std::string& armor = "",
              const std::function<void(engine::Json&)>& more = {}) {
        edit_profile([&](engine::Json& p) {
            p["stash"] = list(stash);
            p["loadout"] = engine::Json::array();
            p["equipment"] = {{"weapon", weapon}, {"armor", armor}};
            if (more) more(p);
        });
    }
    void open_stash() {
        start_camp(PageKind::STASH);
        settle_down();
    }
    // The item window of a stash stack, as its cell's press opens it.
    void open_stash_item(const std::string& id) {
        press("StashItem_" + id);
        settle_down();
        ASSERT_EQ(app->top_window_kind(), WindowKind::ITEM);
    }

    // A raid on the static test map carrying `loot`, picked up as the slime would.
    void start_raid_with(const Stacks& loot) {
        start_camp();
        app->start_raid("map_test");
        seconds(0.5);
        ASSERT_EQ(app->page_kind(), PageKind::RAID);
        for (const auto& [id, count] : loot) ASSERT_EQ(session().add_loot(id, count), count) << id;
        frames(1);
    }
    void open_bag() {
        app->open_bag();
        settle_down();
        ASSERT_EQ(app->top_window_kind(), WindowKind::BAG);
    }

    GameSession& session() const { return *app->session(); }
    std::int64_t saved_count(const char* list_key, const std::string& id) const {
        return GameSession::item_count(saved_profile()[list_key], id);
    }
    std::int64_t saved_coins() const { return ProfileValue::whole_or(saved_profile(), "coins", -1); }
    // The frame picture of a button's look.
    std::string frame_of(std::string_view name, BaseButton::DrawMode mode = BaseButton::DrawMode::NORMAL) const {
        auto* button = as<Button>(name);
        return button ? button->frame(mode).texture_path() : "<no " + std::string(name) + ">";
    }
    static std::string control_art(std::string_view key) { return "assets/ui/controls/" + std::string(key) + ".svg"; }
};

}  // namespace game::camp_test
