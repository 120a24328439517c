// Enemies in the world: spawning, the per-step update, visibility, damage to the player, kills.
#include <string>

#include "features/raid/raid_world.h"

namespace game {

namespace {

// Gives an empty path both for an empty id and for an id the catalog lacks, so a monster without a
// picture still spawns.
std::string asset_path(const ConfigCatalog& catalog, std::string_view asset_id) {
    if (asset_id.empty()) return {};
    const auto asset = catalog.get<AssetDef>(asset_id);
    return asset ? asset->path() : std::string();
}

}  // namespace

EnemyRecord* RaidWorld::_spawn_enemy(std::string_view id, engine::Vector2 point, std::string_view uid) {
    if (!catalog || !_runtime) return nullptr;
    const auto monster = catalog->get_monster(id);
    // Every check comes before the first change, so a refused spawn uses up no serial and adds no
    // record; a NaN or infinite point is refused too.
    if (!monster || !point.is_finite()) return nullptr;

    EnemyRecord enemy;
    enemy.body.setup(asset_path(*catalog, monster->idle_asset_id()), asset_path(*catalog, monster->hit_asset_id()),
                     static_cast<double>(_runtime->actor_radius()), ENEMY_DISPLAY_HEIGHT);
    enemy.body.animate(0.0);
    enemy.body.position = point;
    enemy.body.visible = enemy_body_visible(point);
    enemy.body.reduced_motion = _reduced_motion();
    ++_enemy_serial;
    enemy.uid = _claim_uid(uid, "enemy", _enemy_serial);
    enemy.id = monster->id();
    enemy.definition = monster;
    enemy.skill = catalog->get<SkillDef>(monster->attack_skill_id());
    enemy.behavior = catalog->get<EnemyAttackDef>(monster->attack_behavior_id());
    enemy.max_hp = enemy_scaling.health(monster->max_hp());
    enemy.hp = enemy.max_hp;
    enemy.home = point;
    enemy.position = point;
    // Spreads the coarse updates over twelve starting offsets: serial 14 gives -2/60, about -0.033
    // s, while a multiple of 12 starts at 0.
    enemy.far_elapsed = -static_cast<double>(_enemy_serial % 12) / 60.0;
    enemies.push_back(std::move(enemy));
    // For use within the call only; whatever refers to the enemy later keeps its uid.
    return &enemies.back();
}

void RaidWorld::_damage_player(std::int64_t amount) {
    if (session) session->damage_player(amount);
}

void RaidWorld::_kill_enemy(EnemyRecord& enemy) {
    // A second killing blow on the same enemy stops here, so the session records each kill once.
    if (!enemy.alive) return;
    enemy.alive = false;
    _clear_attack_view(enemy);
    enemy.state = "dying";
    enemy.body.die();
    if (session) session->record_kill(enemy.id, enemy.uid);
}

std::int64_t RaidWorld::enemy_attack_damage(const EnemyRecord&) const { return 0; }

double RaidWorld::enemy_move_multiplier(const EnemyRecord& enemy) const {
    // The slow is in basis points: 2500 leaves 0.75 of the speed, 10000 leaves none. It counts
    // only while time remains on it.
    if (enemy.rift_slow_remaining > 0.0) return 1.0 - static_cast<double>(enemy.rift_slow_bp) / 10000.0;
    return 1.0;
}

bool RaidWorld::enemy_body_visible(engine::Vector2 point) const { return _camera.point_on_screen(point); }

bool RaidWorld::effect_visual_visible(engine::Vector2 point, double extent) const {
    const double margin = performance_rule ? performance_rule->visual_margin() : 0.0;
    // Built from corner and size: point (100, 100) with extent 20 gives corner (80, 80) and size
    // 40 by 40.
    const engine::Rect2 square(point - engine::Vector2{extent, extent}, engine::Vector2{extent * 2.0, extent * 2.0});
    return _camera.rect_on_screen(square, margin);
}

bool RaidWorld::_attack_path_clear(engine::Vector2 from, engine::Vector2 to) const {
    return !space.intersect_ray(from, to, SOLID_LAYER);
}

void RaidWorld::_clear_attack_view(EnemyRecord& enemy) { enemy_combat.clear_warning(enemy); }

engine::Vector2 RaidWorld::_enemy_direction(EnemyRecord& enemy, engine::Vector2 destination, double delta) {
    if (random_map) return random_map->enemy_direction(enemy, destination, delta);
    // Without a generated map the heading depends on the two points alone, so walls do not bend
    // it.
    return straight_direction(enemy.position, destination);
}

void RaidWorld::_update_enemies(double) {}

void RaidWorld::_update_dying_enemies(double) {}

}  // namespace game
