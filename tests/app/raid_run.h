#pragma once

// Whole raids played through the shell: a fixture profile, the lobby's start button, the
// loadout's departure and the confirmation tapped as a player would, then a scripted pilot that
// plays with the keys and a test HUD's stick while a trace folds every world step into SHA-256.

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sigc++/sigc++.h>

#include "app/shell_builders.h"
#include "app/shell_fixture.h"
#include "engine/core/seeded_stream.h"
#include "engine/core/sha256.h"
#include "features/raid/weapons/player_archery.h"
#include "features/raid/weapons/player_fire_magic.h"
#include "features/raid/weapons/player_storm_magic.h"
#include "features/raid/world/raid_world.h"
#include "features/raid/rift/rift_skills.h"
#include "features/raid/views/raid_world_node.h"
#include "ui/kit/base_button.h"
#include "ui/kit/button.h"
#include "ui/kit/label.h"

namespace game::run_test {

using engine::Key;
using engine::Vector2;

// Every completed world step (and every pickup or drop from the bag, which also report a change)
// as one line of text (the player, life, kills, clock, channels, bag, every enemy, container, drop
// and shot, the weapon's and the rift skills' included), folded into a running SHA-256: the digest of the previous digest and the
// line. Numbers are written exactly (hexadecimal floats), so any drift between two runs shows.
class RaidTrace : public sigc::trackable {
public:
    void attach(RaidWorld& world) {
        if (attached_ == &world) return;
        attached_ = &world;
        world.changed.connect(sigc::track_object([this, &world] { record(world); }, *this));
    }

    void record(const RaidWorld& w) {
        std::string line;
        line.reserve(1024);
        put(line, "#", static_cast<std::int64_t>(lines_));
        put(line, "map", w.map_id());
        put(line, "p", w.player_position());
        put(line, "in", w.move_input());
        if (const GameSession* s = w.session()) {
            const RaidRecord& r = s->raid;
            put(line, "hp", r.hp);
            put(line, "max", r.max_hp);
            put(line, "kills", r.kills);
            put(line, "t", r.elapsed);
            put(line, "hits", r.damage_events);
            put(line, "floor", r.tower_floor.value_or(-1));
            put(line, "cleared", r.tower_cleared.value_or(-1));
            line += "bag";
            for (const ItemStack& stack : r.inventory) {
                line += ' ';
                line += stack.item_id;
                put(line, "x", stack.count);
            }
            line += ';';
        }
        put(line, "left", w.remaining_seconds());
        put(line, "search", w.search_progress());
        put(line, "exit", w.extraction().progress);
        put(line, "open", static_cast<std::int64_t>(w.extraction().open));
        put(line, "skill", w.skill_remaining());
        put(line, "windup", w.attack().windup);
        for (const EnemyRecord& e : w.enemies()) {
            line += "E " + e.uid + " " + e.id + " " + std::string(to_string(e.state));
            put(line, "", e.position);
            put(line, "hp", e.hp);
            put(line, "cd", e.cooldown);
        }
        for (const DropRecord& d : w.drops()) {
            line += "D " + d.uid + " " + d.item_id;
            put(line, "x", d.count);
            put(line, "", d.position);
            put(line, "landed", static_cast<std::int64_t>(d.landed));
        }
        for (const ContainerRecord& c : w.containers()) {
            line += "C " + c.uid;
            put(line, "searched", static_cast<std::int64_t>(c.searched));
        }
        for (const EnemyShot& shot : w.projectiles()) {
            line += "S " + shot.uid;
            put(line, "", shot.view.position);
            put(line, "r", shot.remaining);
        }
        const auto player_shot = [&line](const PlayerShot& shot) {
            line += "P " + shot.uid + " " + shot.target;
            put(line, "", shot.position);
            put(line, "r", shot.remaining);
        };
        if (const auto* bow = dynamic_cast<const PlayerArchery*>(w.player_weapon())) {
            for (const ArcheryArrow& arrow : bow->shots) player_shot(arrow);
        } else if (const auto* storm = dynamic_cast<const PlayerStormMagic*>(w.player_weapon())) {
            for (const StormBolt& bolt : storm->shots) player_shot(bolt);
            put(line, "lightning", static_cast<std::int64_t>(storm->lightning.size()));
        } else if (const auto* fire = dynamic_cast<const PlayerFireMagic*>(w.player_weapon())) {
            for (const Fireball& ball : fire->shots) player_shot(ball);
            for (const MeteorRecord& meteor : fire->meteors) {
                line += "M " + meteor.uid;
                put(line, "", meteor.point);
            }
            for (const FireField& field : fire->fields) {
                line += "F " + field.uid;
                put(line, "", field.point);
            }
        }
        if (const auto* skills = dynamic_cast<const RiftSkills*>(w.rift_skills())) {
            for (const RiftShot& dart : skills->shots) {
                line += "R " + dart.target;
                put(line, "", dart.position);
            }
            for (const RiftArea& area : skills->areas) {
                line += "A " + std::string(to_string(area.kind));
                put(line, "", area.point);
                put(line, "pulses", area.pulses);
            }
        }
        digest_ = engine::Sha256::hex(digest_ + line);
        ++lines_;
    }

    // The world it followed is gone (a new one may take its address): the next attach connects.
    void forget_world() { attached_ = nullptr; }

    const std::string& hash() const { return digest_; }
    std::int64_t lines() const { return lines_; }

private:
    static void put(std::string& line, std::string_view key, double value) {
        char text[48];
        std::snprintf(text, sizeof text, "%a", value);
        line += key;
        line += '=';
        line += text;
        line += ';';
    }
    static void put(std::string& line, std::string_view key, std::int64_t value) {
        line += key;
        line += '=';
        line += std::to_string(value);
        line += ';';
    }
    static void put(std::string& line, std::string_view key, std::string_view value) {
        line += key;
        line += '=';
        line += value;
        line += ';';
    }
    static void put(std::string& line, std::string_view key, Vector2 value) {
        put(line, key, value.x);
        put(line, "", value.y);
    }

    const RaidWorld* attached_ = nullptr;
    std::string digest_ = std::string(64, '0');
    std::int64_t lines_ = 0;
};

// What the scripted pilot does with the HUD's controls: only the stick; the buttons are keys.
struct PilotHud {
    Vector2 stick;
    bool locked = false;
};

class PilotHudPort : public RaidHudPort {
public:
    explicit PilotHudPort(std::shared_ptr<PilotHud> state) : state_(std::move(state)) {}
    Vector2 stick_direction() const override { return state_->stick; }
    bool attack_held() const override { return false; }
    bool consume_attack_press() override { return false; }
    bool has_ground_skill() const override { return false; }
    void set_locked(bool locked) override {
        state_->locked = locked;
        if (locked) release_inputs();
    }
    void release_inputs() override { state_->stick = {}; }
    void apply_control_scale() override {}

private:
    std::shared_ptr<PilotHud> state_;
};

// Walkable cells of the current floor, found by testing the player's circle against the map's
// solids, and the shortest path between two points over them (8 neighbours, no cut corners).
class WalkGrid {
public:
    static constexpr double CELL = 24.0;

    void build(const RaidWorld& w) {
        size_ = w.world_size();
        columns_ = std::max(1, static_cast<int>(std::ceil(size_.x / CELL)));
        rows_ = std::max(1, static_cast<int>(std::ceil(size_.y / CELL)));
        clearance_ = w.player_body().radius + 3.0;
        open_.assign(static_cast<std::size_t>(columns_ * rows_), 0);
        for (int r = 0; r < rows_; ++r) {
            for (int c = 0; c < columns_; ++c) {
                const Vector2 p = centre(c, r);
                const bool inside = p.x > clearance_ && p.y > clearance_ && p.x < size_.x - clearance_ &&
                                    p.y < size_.y - clearance_;
                open_[static_cast<std::size_t>(r * columns_ + c)] =
                    inside && !w.space().intersect_circle(p, clearance_, RaidWorld::SOLID_LAYER);
            }
        }
    }

    // Cell centres from the cell after `from` to `to` (the last point is `to` itself); empty when
    // no path is known.
    std::vector<Vector2> path(Vector2 from, Vector2 to) const {
        const int start = nearest_open(from);
        const int goal = nearest_open(to);
        if (start < 0 || goal < 0) return {};
        std::vector<int> came(open_.size(), -1);
        std::vector<double> cost(open_.size(), std::numeric_limits<double>::infinity());
        // Dijkstra over a binary heap: some tens of thousands of cells on the forest, replanned
        // twice a second of play.
        using Entry = std::pair<double, int>;
        std::vector<Entry> heap{{0.0, start}};
        cost[static_cast<std::size_t>(start)] = 0.0;
        const auto later = [](const Entry& a, const Entry& b) { return a.first > b.first || (a.first == b.first && a.second > b.second); };
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end(), later);
            const auto [d, at] = heap.back();
            heap.pop_back();
            if (d > cost[static_cast<std::size_t>(at)]) continue;
            if (at == goal) break;
            const int c = at % columns_;
            const int r = at / columns_;
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    if (dr == 0 && dc == 0) continue;
                    const int nc = c + dc;
                    const int nr = r + dr;
                    if (!open(nc, nr)) continue;
                    if (dr != 0 && dc != 0 && (!open(c + dc, r) || !open(c, r + dr))) continue;
                    const int next = nr * columns_ + nc;
                    const double step = (dr != 0 && dc != 0) ? 1.41421356 : 1.0;
                    if (d + step < cost[static_cast<std::size_t>(next)]) {
                        cost[static_cast<std::size_t>(next)] = d + step;
                        came[static_cast<std::size_t>(next)] = at;
                        heap.emplace_back(d + step, next);
                        std::push_heap(heap.begin(), heap.end(), later);
                    }
                }
            }
        }
        if (goal != start && came[static_cast<std::size_t>(goal)] < 0) return {};
        std::vector<Vector2> points{to};
        for (int at = came[static_cast<std::size_t>(goal)]; at >= 0 && at != start; at = came[static_cast<std::size_t>(at)]) {
            points.push_back(centre(at % columns_, at / columns_));
        }
        std::reverse(points.begin(), points.end());
        return points;
    }

    bool reachable(Vector2 from, Vector2 to) const { return !path(from, to).empty(); }
    bool built_for(Vector2 size) const { return !open_.empty() && size_ == size; }

private:
    Vector2 centre(int c, int r) const { return {(c + 0.5) * CELL, (r + 0.5) * CELL}; }
    bool open(int c, int r) const {
        return c >= 0 && r >= 0 && c < columns_ && r < rows_ && open_[static_cast<std::size_t>(r * columns_ + c)];
    }
    int nearest_open(Vector2 p) const {
        const int c0 = static_cast<int>(std::floor(p.x / CELL));
        const int r0 = static_cast<int>(std::floor(p.y / CELL));
        for (int ring = 0; ring < 6; ++ring) {
            int best = -1;
            double best_d = std::numeric_limits<double>::infinity();
            for (int r = r0 - ring; r <= r0 + ring; ++r) {
                for (int c = c0 - ring; c <= c0 + ring; ++c) {
                    if (!open(c, r)) continue;
                    const double d = centre(c, r).distance_squared_to(p);
                    if (d < best_d) {
                        best_d = d;
                        best = r * columns_ + c;
                    }
                }
            }
            if (best >= 0) return best;
        }
        return -1;
    }

    Vector2 size_;
    int columns_ = 0;
    int rows_ = 0;
    double clearance_ = 0.0;
    std::vector<char> open_;
};

// One shell played through a whole raid. Made as a plain object (not a registered test) so one
// test can play the same raid twice and compare the traces.
class RaidRun : public shell_test::ShellTest {
public:
    static constexpr double FRAME = shell_test::ShellTest::FRAME;
    // Loot of the static map's enemies and containers comes from the world's own stream, seeded
    // from fresh random bytes at set-up; a run fixes it (before the first step) to replay.
    std::uint32_t static_loot_seed = 20260101;
    // The page the camera shows: an input of the run like its seed (the off-screen budget, spawn
    // points, drop lifetimes and the ground aim follow it), so it is fixed and printed beside the
    // trace's hash.
    Vector2 page_size{960.0, 540.0};

    void TestBody() override {}

    using ShellTest::app;
    using ShellTest::err;
    using ShellTest::frames;
    using ShellTest::home;
    using ShellTest::out;
    using ShellTest::seconds;
    using ShellTest::tree;

    ~RaidRun() override {
        if (saved_data_home_) {
            setenv("XDG_DATA_HOME", saved_data_home_->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
    }

    // ---- the camp

    // The shell with the game's pages and windows and the pilot's HUD, on the lobby; `edit`
    // changes the new profile it loads (the fixture). The per-user data folder is a temporary one.
    GameApp& open_lobby(std::vector<std::string> arguments, const std::function<void(engine::Json&)>& edit = {}) {
        if (const char* data = std::getenv("XDG_DATA_HOME")) saved_data_home_ = data;
        setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
        tree.set_viewport_size(page_size);
        write_profile([&](engine::Json& p) {
            if (edit) edit(p);
        });
        GameApp& shell = start(std::move(arguments), [this](GameApp& a) {
            ShellBuilders::install(a);
            a.set_hud_builder([this](GameShell&, Vector2) {
                pilot_hud = std::make_shared<PilotHud>();
                return RaidHudParts{std::make_unique<engine::Control>("RaidHUD"), std::make_unique<PilotHudPort>(pilot_hud)};
            });
        });
        shell.show_page(PageKind::LOBBY, true);
        frames(2);
        return shell;
    }

    // The first node of that name in the top window, or on the page when no window is open.
    engine::Control* control(std::string_view name) const {
        engine::Control* root = app ? app->active_root() : nullptr;
        return root ? dynamic_cast<engine::Control*>(root->find_child(name, true)) : nullptr;
    }
    std::string text(std::string_view name) const {
        if (auto* label = dynamic_cast<Label*>(control(name))) return label->get_text();
        if (auto* button = dynamic_cast<Button*>(control(name))) return button->get_text();
        return "<no " + std::string(name) + ">";
    }
    // A tap in the middle of a control of the top screen; false when there is none.
    bool tap(std::string_view name) {
        engine::Control* target = control(name);
        if (!target) return false;
        click(target->get_global_rect().center());
        return true;
    }
    // Frames until `done` holds, at most `limit` seconds; whether it held.
    bool wait_for(const std::function<bool()>& done, double limit = 2.0) {
        for (int i = 0; i < static_cast<int>(limit / FRAME) && !done(); ++i) frames(1);
        return done();
    }
    bool settled_on(PageKind page) {
        return wait_for([&] { return app->page_kind() == page && !app->transitioning(); });
    }

    // From the lobby: the start button, the loadout's departure and the confirmation. The world
    // exists once the confirmation is tapped; its trace starts before its first step.
    // With `map_card` ("MapTower", "MapRift") the map is chosen first in the loadout's map window.
    bool depart(std::string_view map_card = {}) {
        if (!tap("StartRaid") || !settled_on(PageKind::LOADOUT)) return fail("no loadout page after the lobby's start");
        if (!map_card.empty()) {
            if (!tap("SelectMap") || !wait_for([&] { return app->top_window_kind() == WindowKind::MAP_SELECT; })) {
                return fail("no map window");
            }
            seconds(0.3);
            // The cards sit in a drag-scrolled list, which passes a tap on as the card's press.
            auto* card = dynamic_cast<BaseButton*>(control(map_card));
            if (!card) return fail("no map card " + std::string(map_card));
            card->pressed.emit();
            if (!tap("ConfirmMap") || !wait_for([&] { return app->overlays().empty(); })) return fail("the map was not chosen");
            frames(2);
        }
        if (!tap("Depart") || !wait_for([&] { return app->top_window_kind() == WindowKind::CONFIRM; })) {
            return fail("no confirmation after the departure");
        }
        seconds(0.3);
        if (!tap("ConfirmAccept") || !app->world()) return fail("no raid after the confirmation: " + app->session()->last_error());
        RaidWorld& w = *app->world();
        if (w.generation_mode() == "static") w.set_rng(engine::SeededStream(static_loot_seed));
        trace.attach(w);
        if (!settled_on(PageKind::RAID)) return fail("the raid page did not come");
        // A rift opens its first card choice at once.
        if (!wait_for([&] { return world_live() || app->top_window_kind() == WindowKind::RIFT_CHOICE; })) {
            return fail("the raid does not take input");
        }
        return true;
    }

    // ---- the pilot

    RaidWorld& w() const { return *app->world(); }
    // The world steps and takes input.
    bool world_live() const {
        return app->world() && app->world()->can_step() && !app->world()->input_blocked() && app->page_kind() == PageKind::RAID;
    }
    bool raid_over() const {
        return !app->world() || !app->world()->session() || !app->world()->session()->raid.active;
    }

    // One frame with the stick towards `direction` (zero: let go).
    void fly(Vector2 direction) {
        if (pilot_hud) pilot_hud->stick = direction;
        frames(1);
        if (app->world()) trace.attach(*app->world());
    }
    void hold(Key k, bool held) {
        if (held == is_held(k)) return;
        key(k, held);
        if (held) {
            held_.push_back(k);
        } else {
            std::erase(held_, k);
        }
    }
    bool is_held(Key k) const { return std::find(held_.begin(), held_.end(), k) != held_.end(); }
    void let_go() {
        for (Key k : std::vector<Key>(held_)) hold(k, false);
        if (pilot_hud) pilot_hud->stick = {};
    }
    void press(Key k) { tap_key(k); }

    const WalkGrid& grid() {
        if (!grid_.built_for(w().world_size()) || grid_world_ != app->world() || grid_floor_ != floor()) {
            grid_.build(w());
            grid_world_ = app->world();
            grid_floor_ = floor();
        }
        return grid_;
    }
    std::int64_t floor() const {
        return app->world() && app->world()->session() ? app->world()->session()->raid.tower_floor.value_or(0)
                                                       : 0;
    }
    void forget_grid() { grid_world_ = nullptr; }

    // One frame of walking along the path to `target`; replanned every half second or when the
    // target moved. False when no path is known.
    bool walk_step(Vector2 target) {
        if (route_.empty() || replan_in_ <= 0 || route_target_.distance_squared_to(target) > 24.0 * 24.0) {
            route_ = grid().path(w().player_position(), target);
            route_target_ = target;
            replan_in_ = 30;
            if (route_.empty()) return false;
        }
        --replan_in_;
        const Vector2 p = w().player_position();
        while (route_.size() > 1 && p.distance_squared_to(route_.front()) < 14.0 * 14.0) route_.erase(route_.begin());
        const Vector2 to = route_.front() - p;
        const double length = to.length();
        fly(length > 1e-6 ? to / length * std::min(1.0, length / 6.0 + 0.2) : Vector2{});
        return true;
    }
    void stop_walking() {
        route_.clear();
        fly({});
    }

    // Walks until within `within` of `target`, for at most `limit` seconds of play.
    bool walk_to(Vector2 target, double within, double limit = 40.0) {
        const int frames_limit = static_cast<int>(limit / FRAME);
        for (int i = 0; i < frames_limit && !raid_over(); ++i) {
            if (!world_live()) {
                fly({});
                continue;
            }
            if (w().player_position().distance_to(target) <= within) {
                stop_walking();
                return true;
            }
            if (!walk_step(target)) {
                fly({});
                return false;
            }
        }
        stop_walking();
        return !raid_over() && w().player_position().distance_to(target) <= within;
    }

    // The nearest living enemy that a path reaches, or null.
    const EnemyRecord* nearest_enemy(double reach = std::numeric_limits<double>::infinity()) {
        const EnemyRecord* best = nullptr;
        double best_d = reach * reach;
        for (const EnemyRecord& e : w().enemies()) {
            if (!e.alive || e.removed) continue;
            const double d = e.position.distance_squared_to(w().player_position());
            if (d < best_d) {
                best_d = d;
                best = &e;
            }
        }
        return best;
    }

    // Fights: walks at the nearest enemy until in `range` (less a margin), holds Space and casts
    // the skill (Q) when it is ready; until `done` holds, no enemy is within `reach`, or `limit`
    // seconds passed. Whether `done` held (or, without one, whether the enemies near are gone).
    bool fight(double range, double limit, const std::function<bool()>& done = {},
               double reach = std::numeric_limits<double>::infinity()) {
        const int frames_limit = static_cast<int>(limit / FRAME);
        bool finished = false;
        for (int i = 0; i < frames_limit && !raid_over(); ++i) {
            if (done && done()) {
                finished = true;
                break;
            }
            if (!world_live()) {
                fly({});
                continue;
            }
            if (before_frame) before_frame(*this);
            const EnemyRecord* enemy = nearest_enemy(reach);
            if (!enemy) {
                // With a goal, the enemies it waits for are still coming.
                if (done) {
                    hold(Key::SPACE, false);
                    stop_walking();
                    continue;
                }
                finished = true;
                break;
            }
            const Vector2 at = enemy->position;
            const double d = at.distance_to(w().player_position());
            hold(Key::SPACE, d <= range);
            if (d <= range && w().skill_remaining() <= 0.0 && w().active_skill()) press(Key::Q);
            if (d > range * 0.75) {
                if (!walk_step(at)) fly((at - w().player_position()).normalized());
            } else {
                stop_walking();
            }
        }
        hold(Key::SPACE, false);
        stop_walking();
        return finished || (done && done());
    }

    // Searches the container: walks to it, presses E and stands still until it is searched.
    bool search(std::string_view uid, double limit = 20.0) {
        const ContainerRecord* c = w().find_container(uid);
        if (!c) return fail("no container " + std::string(uid));
        const Vector2 at = c->position;
        const double reach = w().runtime() ? w().runtime()->interaction_range() * 0.6 : 40.0;
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (!walk_to(at, reach)) return fail("could not reach the container " + std::string(uid));
            press(Key::E);
            if (wait_for([&] { return raid_over() || (w().find_container(uid) && w().find_container(uid)->searched); }, limit)) {
                return !raid_over();
            }
        }
        return fail("the search of " + std::string(uid) + " never finished");
    }

    // Picks up every landed drop within `radius` of `around`: walks to each and presses E.
    int pick_up_near(Vector2 around, double radius, double limit = 30.0) {
        int picked = 0;
        const int frames_limit = static_cast<int>(limit / FRAME);
        for (int i = 0; i < frames_limit && !raid_over(); ++i) {
            const DropRecord* best = nullptr;
            double best_d = std::numeric_limits<double>::infinity();
            for (const DropRecord& d : w().drops()) {
                if (d.removed || d.position.distance_to(around) > radius) continue;
                if (std::find(skipped_drops_.begin(), skipped_drops_.end(), d.uid) != skipped_drops_.end()) continue;
                const double dd = d.position.distance_squared_to(w().player_position());
                if (dd < best_d) {
                    best_d = dd;
                    best = &d;
                }
            }
            if (!best) break;
            const std::string uid = best->uid;
            const Vector2 at = best->position;
            const std::int64_t before = bag_total();
            if (!walk_to(at, 10.0, 10.0) || !wait_for([&] { return !w().find_drop(uid) || w().find_drop(uid)->landed; })) {
                skipped_drops_.push_back(uid);
                continue;
            }
            press(Key::E);
            frames(2);
            if (bag_total() > before) {
                ++picked;
            } else {
                skipped_drops_.push_back(uid);  // the bag is full, or the drop left
            }
        }
        return picked;
    }
    // A point within `radius` of `centre` that a path reaches and no drop's pickup reach covers,
    // the nearest to the centre first (rings of 12 points); none when there is no such point.
    std::optional<Vector2> spot_clear_of_drops(Vector2 centre, double radius) {
        for (double r = 0.0; r <= radius; r += radius / 4.0) {
            for (int i = 0; i < (r == 0.0 ? 1 : 12); ++i) {
                const Vector2 at = centre + Vector2::from_angle(i * 0.5235988) * r;
                bool covered = false;
                for (const DropRecord& d : w().drops()) {
                    const double reach = d.rule ? d.rule->interact_range() + 8.0 : 72.0;
                    covered = covered || (!d.removed && d.position.distance_to(at) <= reach);
                }
                if (!covered && grid().reachable(w().player_position(), at)) return at;
            }
        }
        return std::nullopt;
    }
    std::int64_t bag_total() const {
        std::int64_t total = 0;
        for (const ItemStack& s : w().session()->raid.inventory) total += s.count;
        return total;
    }

    // Stands at `target` until the raid is over (an extraction), for at most `limit` seconds,
    // fighting back whatever comes within `guard`.
    bool wait_out_at(Vector2 target, double within, double limit, double range, double guard) {
        const int frames_limit = static_cast<int>(limit / FRAME);
        for (int i = 0; i < frames_limit && !raid_over(); ++i) {
            if (!world_live()) {
                fly({});
                continue;
            }
            const EnemyRecord* enemy = nearest_enemy(guard);
            const bool strike = enemy && enemy->position.distance_to(w().player_position()) <= range;
            hold(Key::SPACE, strike);
            if (w().player_position().distance_to(target) > within) {
                walk_step(target);
            } else {
                stop_walking();
            }
        }
        let_go();
        return raid_over();
    }

    // The profile as saved now.
    engine::Json saved() const { return stored_profile(); }
    static std::int64_t count_in(const engine::Json& list, std::string_view item) {
        std::int64_t total = 0;
        if (!list.is_array()) return 0;
        for (const engine::Json& stack : list) {
            if (stack.is_object() && stack.value("item_id", std::string()) == item) total += stack.value("count", std::int64_t{0});
        }
        return total;
    }

    // How many of the item the profile keeps in the stash and the overflow of the stash.
    static std::int64_t stored_count(const engine::Json& profile, std::string_view item) {
        return count_in(profile["stash"], item) + count_in(profile["pending_loot"], item);
    }

    bool fail(std::string message) {
        failures.push_back(std::move(message));
        return false;
    }

    // "page 960x540 trace <hash>": what a run prints of its trace.
    std::string trace_line() const {
        char page[48];
        std::snprintf(page, sizeof page, "page %gx%g trace ", page_size.x, page_size.y);
        return page + trace.hash();
    }

    RaidTrace trace;
    std::shared_ptr<PilotHud> pilot_hud;
    std::vector<std::string> failures;
    // Runs before each frame of a fight (a test's own help to the pilot).
    std::function<void(RaidRun&)> before_frame;

private:
    std::optional<std::string> saved_data_home_;
    std::vector<Key> held_;
    WalkGrid grid_;
    const RaidWorld* grid_world_ = nullptr;
    std::int64_t grid_floor_ = -1;
    std::vector<Vector2> route_;
    Vector2 route_target_;
    int replan_in_ = 0;
    std::vector<std::string> skipped_drops_;
};

}  // namespace game::run_test
