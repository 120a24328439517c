#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/numbers.h"
#include "features/session/game_session.h"
#include "features/session/inventory_store.h"
#include "session_fixture.h"

namespace game::session_test {

// The session pack with what raids need: a raid rule for each map (the forest keeps half of the
// carried units on a death, costs 20 coins and lasts 60 s; the test map keeps nothing; tower and
// rift run untimed), 3 growth points per extraction, a second monster, an instant potion
// (30 life, 1 s to drink, 2 s shared cooldown) and, for every status kind and tier t, a potion
// "item_<kind>_<t>" that takes 0.5 s to drink:
//   regen       10 x t life over 3 s in 1 s ticks
//   speed       +20% x t move speed for 5 s
//   max_health  +20% x t maximum life for 5 s
//   defense     +5 x t damage reduction per hit for 5 s
//   attack      +25% x t damage for 5 s
inline fixture::PackFixture raid_pack() {
    fixture::PackFixture pack = session_pack();
    pack.rows("economy_rule")[0]["extraction_growth"] = 3;
    const auto rule = [&](const char* id, std::int64_t time_ms, std::int64_t keep_bp, std::int64_t fee) {
        pack.add_row("raid_rule", id, {{"time_limit_ms", time_ms}, {"death_keep_bp", keep_bp}, {"entry_coin_cost", fee}});
    };
    rule("rule_forest", 60000, 5000, 20);
    rule("rule_floors", 0, 10000, 0);
    rule("rule_test", 30000, 0, 0);
    for (auto& map : pack.rows("map")) {
        const std::string id = map["id"].get<std::string>();
        map["raid_rule_id"] = id == "map_forest" ? "rule_forest" : id == "map_test" ? "rule_test" : "rule_floors";
    }
    pack.add_row("monster", "monster_boar");
    pack.add_row("bestiary_entry", "entry_boar", {{"monster_id", "monster_boar"}, {"sort_order", 2}});
    pack.add_row("bestiary_reward", "reward_boar_10",
                 {{"bestiary_entry_id", "entry_boar"}, {"required_kills", 10}, {"coins", 50}});

    pack.add_row("consumable_rule", "consumable_default", {{"cooldown_ms", 2000}});
    pack.add_row("effect", "effect_heal", {{"effect_type", "heal"}, {"amount", 30}});
    pack.add_row("consumable", "cons_potion",
                 {{"item_id", "item_potion"}, {"effect_id", "effect_heal"}, {"status_effect_id", nullptr},
                  {"use_time_ms", 1000}, {"cooldown_ms", 2000}, {"tier", 1}});
    struct Kind {
        const char* kind;
        std::int64_t amount;
        std::int64_t duration_ms;
        std::int64_t tick_ms;
    };
    for (const Kind& k : {Kind{"regen", 10, 3000, 1000}, Kind{"speed", 2000, 5000, 0},
                          Kind{"max_health", 2000, 5000, 0}, Kind{"defense", 5, 5000, 0},
                          Kind{"attack", 2500, 5000, 0}}) {
        for (std::int64_t tier = 1; tier <= 3; ++tier) {
            const std::string suffix = std::string(k.kind) + "_" + std::to_string(tier);
            pack.add_row("item", "item_" + suffix,
                         {{"category", "consumable"}, {"rarity_id", "rarity_common"}, {"max_stack", 5}});
            pack.add_row("status_effect", "status_" + suffix,
                         {{"kind", k.kind}, {"tier", tier}, {"amount", k.amount * tier},
                          {"duration_ms", k.duration_ms}, {"tick_ms", k.tick_ms}});
            pack.add_row("consumable", "cons_" + suffix,
                         {{"item_id", "item_" + suffix}, {"effect_id", nullptr}, {"status_effect_id", "status_" + suffix},
                          {"use_time_ms", 500}, {"cooldown_ms", 2000}, {"tier", tier}});
        }
    }
    return pack;
}

// Does to the session what the raid world's step does, with no world: the potion clock first,
// then the raid clock and its limit (none in the tower and the rift), death at 0 hp before and
// after the enemies act, the hits and kills queued for that phase, and the hurt reaction on a new
// damage event. Between steps it stands for the player's controls: pick-ups that leave the rest
// on the ground, drops onto the ground, extraction and giving up. A settlement whose save fails
// is held, stepping stops, and `retry` settles again with the held arguments.
class RaidDriver {
public:
    static constexpr double STEP = 1.0 / 60.0;

    struct PendingSettlement {
        bool success = false;
        std::string reason;
    };

    explicit RaidDriver(GameSession& session) : session_(session) {
        const auto& catalog = *session.catalog();
        const auto map = catalog.get<MapDef>(session.raid.map_id);
        const auto rule = map ? catalog.get<RaidRuleDef>(map->raid_rule_id()) : nullptr;
        time_limit_ = rule ? static_cast<double>(rule->time_limit_ms()) / 1000.0 : 0.0;
        timed_ = session.raid.map_id != "map_tower" && session.raid.map_id != "map_rift";
        remaining_seconds = time_limit_;
        seen_damage_events_ = session.raid.damage_events;
    }

    // The world steps only while the raid runs and no failed settlement is held.
    bool running() const { return session_.raid.active && !session_.raid.settling && !pending; }

    void step(double delta = STEP) {
        if (!running()) return;
        session_.tick(delta);
        RaidRecord& raid = session_.raid;
        raid.elapsed += delta;
        remaining_seconds = std::max(0.0, time_limit_ - raid.elapsed);
        if (raid.hp <= 0) return _finish(false, "生命耗尽");
        if (timed_ && engine::Numbers::time_reached(raid.elapsed, time_limit_)) return _finish(false, "对局超时");
        // The enemies act.
        for (const std::int64_t amount : std::exchange(hits_, {})) session_.damage_player(amount);
        for (const auto& [monster_id, uid] : std::exchange(kills_, {})) session_.record_kill(monster_id, uid);
        if (raid.hp <= 0) return _finish(false, "生命耗尽");
        if (raid.damage_events != seen_damage_events_) {
            ++hurt_reactions;
            seen_damage_events_ = raid.damage_events;
        }
    }

    // Steps until `seconds` more have passed or the raid stops running.
    void run(double seconds, double delta = STEP) {
        const double until = session_.raid.elapsed + seconds;
        while (running() && !engine::Numbers::time_reached(session_.raid.elapsed, until)) {
            step(std::min(delta, until - session_.raid.elapsed));
        }
    }

    // Lands during the next step's enemy phase.
    void hit(std::int64_t amount) { hits_.push_back(amount); }
    void kill(std::string monster_id, std::string uid = {}) { kills_.emplace_back(std::move(monster_id), std::move(uid)); }

    // Walks over a drop: what the bag refuses stays on the ground.
    std::int64_t pick_up(const std::string& item_id, std::int64_t count) {
        const std::int64_t accepted = session_.add_loot(item_id, count);
        if (accepted < count) ground.push_back({item_id, count - accepted});
        if (accepted == 0) notices.push_back("背包已满，可丢弃物品后再拾取");
        return accepted;
    }

    bool drop(const std::string& item_id, std::int64_t count) {
        if (!session_.discard(item_id, count)) return false;
        ground.push_back({item_id, count});
        return true;
    }

    void extract(const std::string& exit_name = {}) {
        _finish(true, exit_name.empty() ? "成功撤离" : "从" + exit_name + "成功撤离");
    }

    void give_up() { _finish(false, "主动放弃远征"); }

    // The player presses "结算保存失败 · 点击重试".
    bool retry() {
        const PendingSettlement args = pending.value_or(PendingSettlement{false, "结算重试"});
        if (!session_.settle(args.success, args.reason)) return false;
        pending.reset();
        return true;
    }

    double remaining_seconds = 0.0;
    std::optional<PendingSettlement> pending;
    ItemList ground;
    std::vector<std::string> notices;
    int hurt_reactions = 0;

private:
    void _finish(bool success, std::string reason) {
        if (!session_.settle(success, reason)) {
            pending = PendingSettlement{success, std::move(reason)};
            notices.push_back("结算保存失败 · 点击重试");
        }
    }

    GameSession& session_;
    double time_limit_ = 0.0;
    bool timed_ = true;
    std::int64_t seen_damage_events_ = 0;
    std::vector<std::int64_t> hits_;
    std::vector<std::pair<std::string, std::string>> kills_;
};

}  // namespace game::session_test
