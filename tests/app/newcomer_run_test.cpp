#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "features/raid/map/raid_map.h"
#include "features/raid/rift/rift_map.h"
#include "features/raid/tower/tower_map.h"
#include "features/session/control_layout.h"
#include "raid_run.h"

namespace game::run_test {
namespace {

// A fresh profile plays: the plain slime with the wooden sword and the cloth armour it starts
// with, no boost of any kind.
constexpr double SLASH_RANGE = 72.0;
// How far from the path the newcomer turns to fight what comes.
constexpr double GUARD = 260.0;

// The part of the page a player sees the fight on: the page less the HUD's top band (the status
// panel, the clock and the route line, two lines of it in the rift, reach down to 135) and less
// the boxes of its controls round the edges (the minimap, the stick, the attack, skill and potion
// buttons, the bag and the settings) where the default layout places them. An attacker counts as
// seen when some of its body (its radius about its centre) shows there.
struct FairView {
    static constexpr double TOP_BAND = 136.0;
    static constexpr std::string_view COVERS[] = {"map", "move", "attack", "skill", "potion", "bag", "settings"};
    engine::Vector2 page;
    double top = 0.0;
    std::vector<engine::Rect2> covered;

    static FairView of(engine::Vector2 page) {
        FairView view{page, 0.0, {}};
        const auto box = [page](std::string_view id) {
            const engine::Vector2 size = ControlLayout::control_size(id, 1.0);
            return engine::Rect2(ControlLayout::center(id, engine::Json::object(), page, 1.0) - size * 0.5, size);
        };
        view.top = TOP_BAND;
        for (std::string_view id : COVERS) view.covered.push_back(box(id));
        return view;
    }
    bool shows(engine::Vector2 screen, double radius) const {
        const engine::Rect2 body(screen - engine::Vector2{radius, radius}, engine::Vector2{radius, radius} * 2.0);
        const engine::Rect2 seen({0.0, top}, {page.x, page.y - top});
        if (!body.intersects(seen)) return false;
        // A body wholly under one control is hidden; one that shows past its edge is seen.
        for (const engine::Rect2& c : covered) {
            const bool inside = c.position.x <= body.position.x && c.position.y <= body.position.y &&
                                c.end().x >= body.end().x && c.end().y >= body.end().y;
            if (inside) return false;
        }
        return true;
    }
};

// Every hit the player takes, each put down to the attack that dealt it and checked against
// where its attacker stood on the page: at the release for shots and ground zones (which fly or
// linger after it), at the blow for strikes, bursts and charges.
class HitWatch : public sigc::trackable {
public:
    std::int64_t hits = 0;
    std::vector<std::string> unfair;
    std::vector<std::string> unexplained;

    void attach(RaidWorld& world) {
        if (attached_ == &world) return;
        attached_ = &world;
        world.changed.connect(sigc::track_object([this, &world] { step(world); }, *this));
    }

private:
    struct Origin {
        std::string monster;
        engine::Vector2 screen;
        bool fair = false;
    };
    struct Volley {
        std::shared_ptr<EnemyShot::Volley> volley;
        Origin origin;
        bool counted = false;
    };
    struct Seen {
        EnemyState state = EnemyState::idle;
        bool charge_hit = false;
    };

    Origin origin_of(const RaidWorld& w, const EnemyRecord& e) const {
        const FairView view = FairView::of(w.camera().page_size());
        const engine::Vector2 screen = w.camera().world_to_screen(e.position);
        return {e.id, screen, view.shows(screen, e.body.radius)};
    }
    const EnemyRecord* enemy(const RaidWorld& w, const std::string& uid) const {
        for (const EnemyRecord& e : w.enemies()) {
            if (e.uid == uid) return &e;
        }
        return nullptr;
    }

    void step(const RaidWorld& w) {
        // Shots and zones take their origin from the step that released them.
        for (const EnemyShot& shot : w.projectiles()) {
            if (!shot.volley || volleys_.contains(shot.volley.get())) continue;
            const EnemyRecord* from = enemy(w, shot.source);
            volleys_[shot.volley.get()] = {shot.volley, from ? origin_of(w, *from) : Origin{shot.monster_id, {}, false}};
        }
        for (const EnemyZone& zone : w.enemy_combat().zones) {
            if (zones_.contains(zone.uid)) continue;
            const EnemyRecord* from = enemy(w, zone.source);
            zones_[zone.uid] = from ? origin_of(w, *from) : Origin{zone.monster_id, {}, false};
        }

        const std::int64_t now = w.session() ? w.session()->raid.damage_events : hits_seen_;
        const std::int64_t taken = now - hits_seen_;
        hits_seen_ = now;
        if (taken > 0) {
            hits += taken;
            std::vector<Origin> blamed;
            for (auto& [key, v] : volleys_) {
                if (v.volley->hit && !v.counted) {
                    v.counted = true;
                    blamed.push_back(v.origin);
                }
            }
            const double reach = w.player_body().radius;
            for (const EnemyZone& zone : w.enemy_combat().zones) {
                if (!zone.removed && zone.point.distance_to(w.player_position()) <= zone.radius + reach) {
                    blamed.push_back(zones_[zone.uid]);
                }
            }
            for (const EnemyRecord& e : w.enemies()) {
                const Seen before = seen_[e.uid];
                const bool struck = before.state == EnemyState::windup && e.state != EnemyState::windup &&
                                    e.attack_kind != EnemyAttackKind::charge;
                const bool charged = e.charge_hit && !before.charge_hit;
                if (struck || charged) blamed.push_back(origin_of(w, e));
            }
            if (blamed.empty()) unexplained.push_back("a hit at " + std::to_string(w.session()->raid.elapsed) + " s");
            for (const Origin& o : blamed) {
                if (o.fair) continue;
                std::ostringstream text;
                text << o.monster << " from (" << o.screen.x << ", " << o.screen.y << ") on " << w.map_id();
                unfair.push_back(text.str());
            }
        }
        for (const EnemyRecord& e : w.enemies()) seen_[e.uid] = {e.state, e.charge_hit};
    }

    const RaidWorld* attached_ = nullptr;
    std::int64_t hits_seen_ = 0;
    std::map<const EnemyShot::Volley*, Volley> volleys_;
    std::map<std::string, Origin> zones_;
    std::map<std::string, Seen> seen_;
};

// How far one newcomer's raid went.
struct Progress {
    bool extracted = false;  // the forest
    std::int64_t floors = 0; // tower floors cleared, or the rift floor reached
    bool goal = false;       // as far as a newcomer should get
    std::int64_t hits = 0;
    std::int64_t kills = 0;
    double seconds = 0.0;
    std::vector<std::string> unfair;
    std::vector<std::string> unexplained;
};

// The choice window answered with its first card, as often as it comes back.
void take_first_cards(RaidRun& run) {
    for (int guard = 0; guard < 4 && run.app->top_window_kind() == WindowKind::RIFT_CHOICE; ++guard) {
        run.seconds(0.3);
        if (!run.tap("RiftChoice_0")) return;
        run.frames(1);
        if (!run.tap("ConfirmRiftCard")) return;
        run.frames(2);
    }
}

// Through a floor portal: walks to a spot of its reach that no drop covers, presses E and
// accepts the question about loot left behind. Whether the floor changed.
bool take_portal(RaidRun& run, TowerMap& floor_map, double reach) {
    const std::int64_t floor = floor_map.floor_number;
    const Vector2 centre = floor_map.exits[1].position;
    for (int attempt = 0; attempt < 5 && !run.raid_over(); ++attempt) {
        const std::optional<Vector2> spot = run.spot_clear_of_drops(centre, reach - 10.0);
        if (!spot || !run.walk_to(*spot, 6.0)) continue;
        run.press(Key::E);
        run.frames(2);
        if (run.app->top_window_kind() == WindowKind::CONFIRM) {
            run.seconds(0.3);
            run.tap("ConfirmAccept");
        }
        if (run.wait_for([&] { return run.raid_over() || floor_map.floor_number != floor; }, 3.0)) {
            return !run.raid_over();
        }
    }
    return false;
}

double portal_reach(const RaidWorld& w) {
    for (const auto& rule : w.catalog()->rows<TowerRuleDef>()) {
        if (rule->map_id() == w.map_id()) return rule->portal_range();
    }
    return 90.0;
}

// One frame of a newcomer's walk towards `target`: whatever comes within the guard distance is
// fought first (Space in reach, the skill when it is ready). Whether a fight took the frame.
bool walk_or_fight(RaidRun& run, Vector2 target) {
    RaidWorld& w = run.w();
    const double range = SLASH_RANGE * 0.8;
    const EnemyRecord* enemy = run.nearest_enemy(GUARD);
    if (!enemy) {
        run.hold(Key::SPACE, false);
        if (!run.walk_step(target)) run.fly({});
        return false;
    }
    const Vector2 at = enemy->position;
    const double d = at.distance_to(w.player_position());
    run.hold(Key::SPACE, d <= range);
    if (d <= range && w.skill_remaining() <= 0.0 && w.active_skill()) run.press(Key::Q);
    if (d > range * 0.75) {
        if (!run.walk_step(at)) run.fly((at - w.player_position()).normalized());
    } else {
        run.stop_walking();
    }
    return true;
}

// The forest as a first raid goes: to the nearest container and its search, then along the
// exit guide to the exit, fighting what comes on the way, and the extraction waited out there.
// The first reinforcement wave is called at once (it waits a minute in the pack), so that every
// raid has a fight on its way out.
void play_forest(RaidRun& run, Progress& progress) {
    auto* map = dynamic_cast<RaidMap*>(run.w().random_map());
    const RaidExit* exit = map ? map->selected_exit() : nullptr;
    if (!exit) return;
    RaidWorld& w = run.w();
    w.spawn_director().timer = 0.0;
    const ContainerRecord* crate = nullptr;
    std::size_t shortest = SIZE_MAX;
    for (const ContainerRecord& c : w.containers()) {
        const std::size_t walk = run.grid().path(w.player_position(), c.position).size();
        if (walk > 0 && walk < shortest) {
            shortest = walk;
            crate = &c;
        }
    }
    if (crate) {
        const std::string uid = crate->uid;
        const Vector2 crate_at = crate->position;
        const double reach = w.runtime()->interaction_range() * 0.6;
        for (int i = 0; i < 120 * 60 && !run.raid_over() && w.player_position().distance_to(crate_at) > reach; ++i) {
            if (run.world_live()) {
                walk_or_fight(run, crate_at);
            } else {
                run.fly({});
            }
        }
        run.hold(Key::SPACE, false);
        if (!run.raid_over()) run.search(uid, 20.0);
    }
    const Vector2 exit_at = exit->position;
    const double radius = w.runtime()->exit_radius();
    for (int i = 0; i < 300 * 60 && !run.raid_over() && w.player_position().distance_to(exit_at) > radius * 2.0; ++i) {
        if (run.world_live()) {
            walk_or_fight(run, map->guide_target);
        } else {
            run.fly({});
        }
    }
    run.hold(Key::SPACE, false);
    if (!run.raid_over()) run.wait_out_at(exit_at, radius * 0.4, 60.0, SLASH_RANGE * 0.8, GUARD);
    const engine::Json last = run.saved()["last_result"];
    progress.extracted = last.is_object() && last.value("success", false);
}

// The tower or the rift: each floor fought until it is cleared, then the next portal, up to
// `goal` floors (cleared on the tower, reached on the rift).
void play_floors(RaidRun& run, Progress& progress, bool rift, std::int64_t goal) {
    auto* floors = dynamic_cast<TowerMap*>(run.w().random_map());
    if (!floors) return;
    auto* trial = dynamic_cast<RiftMap*>(floors);
    progress.floors = rift ? 1 : 0;
    while (!run.raid_over()) {
        if (rift) take_first_cards(run);
        if (rift && progress.floors >= goal) return;
        run.fight(SLASH_RANGE * 0.8, 150.0, [&] {
            if (rift) take_first_cards(run);
            return floors->floor_state == FloorState::cleared && run.app->overlays().empty();
        });
        if (run.raid_over() || floors->floor_state != FloorState::cleared) return;
        if (!rift && ++progress.floors >= goal) return;
        if (!take_portal(run, *floors, rift ? 40.0 : portal_reach(run.w()))) return;
        if (rift && trial) progress.floors = trial->floor_number;
        run.forget_grid();
        run.wait_for([&] { return run.world_live() || run.app->top_window_kind() == WindowKind::RIFT_CHOICE; });
    }
}

enum class Mode { forest, tower, rift };

Progress play(Mode mode, const std::string& seed) {
    Progress progress;
    RaidRun run;
    HitWatch watch;
    run.open_lobby({"--map-seed=" + seed});
    const char* card = mode == Mode::tower ? "MapTower" : mode == Mode::rift ? "MapRift" : "";
    if (!run.depart(card)) {
        ADD_FAILURE() << seed << ": " << run.failures.back();
        return progress;
    }
    watch.attach(run.w());
    if (mode == Mode::forest) {
        play_forest(run, progress);
        progress.goal = progress.extracted;
    } else if (mode == Mode::tower) {
        play_floors(run, progress, false, 3);
        progress.goal = progress.floors >= 3;
    } else {
        auto* trial = dynamic_cast<RiftMap*>(run.w().random_map());
        std::int64_t first_card_floor = 1;
        while (trial && !trial->card_floor(first_card_floor)) ++first_card_floor;
        play_floors(run, progress, true, first_card_floor);
        progress.goal = progress.floors >= first_card_floor;
    }
    progress.hits = watch.hits;
    progress.kills = run.app->session()->raid.kills;
    progress.seconds = run.app->session()->raid.elapsed;
    progress.unfair = watch.unfair;
    progress.unexplained = watch.unexplained;
    return progress;
}

// Seeds per mode: the balance is judged on twenty raids of each.
constexpr int SEEDS = 20;

struct ModeCase {
    Mode mode;
    const char* name;
};

// Over seeded raids of each mode with a fresh profile: no hit comes from an attacker the player
// cannot see (off the page, under the HUD's top band or one of its controls), every hit is put down to an attack, and
// most raids go as far as a newcomer should get: out of the forest, past tower floor 3, onto the
// first rift card floor.
TEST(NewcomerRunTest, FreshProfilesWinTheFirstRaidsAndSeeEveryAttacker) {
    for (const ModeCase c : {ModeCase{Mode::forest, "forest"}, ModeCase{Mode::tower, "tower"}, ModeCase{Mode::rift, "rift"}}) {
        int won = 0;
        std::ostringstream row;
        for (int i = 1; i <= SEEDS; ++i) {
            const std::string seed = std::string("newcomer-") + c.name + "-" + std::to_string(i);
            const Progress p = play(c.mode, seed);
            won += p.goal ? 1 : 0;
            row << ' ' << (c.mode == Mode::forest ? (p.extracted ? "E" : "x") : std::to_string(p.floors)) << '/' << p.hits
                << '/' << p.kills << '/' << static_cast<int>(p.seconds) << 's';
            for (const std::string& u : p.unfair) ADD_FAILURE() << seed << ": a hit from out of sight, " << u;
            for (const std::string& u : p.unexplained) ADD_FAILURE() << seed << ": no attack explains " << u;
        }
        std::cout << "newcomer " << c.name << ": " << won << " of " << SEEDS << " (result/hits/kills/time:" << row.str() << ")\n";
        EXPECT_GT(won * 2, SEEDS) << c.name << ": most fresh profiles should get through";
    }
}

}  // namespace
}  // namespace game::run_test
