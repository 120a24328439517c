/*
 * Casts the automatic skills of the cards the player holds and carries their attacks through time.
 * `setup` fills the lookup tables, `sync_cards` gives each held automatic card a countdown, and
 * `advance` casts whatever is due. A frame is cut into sub-steps that end at the next cooldown or
 * area pulse, and in each one shields, slows, shots and areas move on together. Damage goes out
 * through the world, while the shield and healing are written straight into the session. Pictures
 * are kept beside the attacks for drawing.
 */
#include "features/raid/rift/rift_skills.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

#include "engine/core/numbers.h"
#include "features/raid/rules/projectile_sweep.h"
#include "features/raid/weapons/player_targeting.h"
#include "features/raid/world/raid_world.h"
#include "features/session/saturating_math.h"

namespace game {

namespace {

// Both `setup` and `_cast_due` build the key here, so the two must agree on this form: card id "a"
// at level 3 is "a:3".
std::string level_key(std::string_view card_id, std::int64_t level) {
    return std::string(card_id) + ":" + std::to_string(level);
}


// round(whole × bp / 10000), halves away from zero.
std::int64_t share_of(std::int64_t whole, std::int64_t bp) {
    // For example, 1500 at 250 basis points is 37.5, which becomes 38.
    return engine::Numbers::round_half_away(static_cast<double>(whole) * static_cast<double>(bp) /
                                            static_cast<double>(engine::Numbers::BASIS_POINTS));
}

}  // namespace

// ---------------------------------------------------------------- set-up and cards

void RiftSkills::setup(RaidWorld& world) {
    // Kept because `reset_cooldowns` gets no world of its own; it must stay valid for as long as
    // that call can come.
    world_ = &world;
    clear_attacks();
    remaining.clear();
    time = 0.0;
    rules_.clear();
    level_rows_.clear();
    cards_.clear();
    // Without a catalog the tables stay empty, so `sync_cards` finds no card to schedule.
    if (!world.catalog()) return;
    for (const auto& rule : world.catalog()->rows<RiftAutoSkillDef>()) rules_[rule->card_id()] = rule;
    for (const auto& row : world.catalog()->rows<RiftCardLevelDef>()) {
        level_rows_[level_key(row->card_id(), row->level())] = row;
    }
    for (const auto& card : world.catalog()->rows<RiftCardDef>()) cards_[card->id()] = card;
}

void RiftSkills::clear(RaidWorld&) { clear_attacks(); }

// Drops what is in flight but leaves `remaining` and `time` alone, so skills keep their waits. The
// acid hit times go too, so the next acid pulse can hurt at once.
void RiftSkills::clear_attacks() {
    acid_next_hits.clear();
    acid_notes_.clear();
    shots.clear();
    areas.clear();
    effects.clear();
    shield.reset();
}

// Only adds countdowns for cards that have none, so it can run on every `advance` without
// disturbing waits under way. A new card starts with its full interval and does not cast at once.
void RiftSkills::sync_cards(RaidWorld& world) {
    if (!world.session()) return;
    // Held in a local because the `items()` loop must not run over a temporary.
    const engine::Json levels = world.session()->rift_cards().levels();
    if (!levels.is_object()) return;
    for (const auto& [card_id, level] : levels.items()) {
        // Levels that are not whole numbers, or are zero or less, count as not held.
        if (!level.is_number_integer() || level.get<std::int64_t>() <= 0) continue;
        const auto card = cards_.find(card_id);
        const auto rule = rules_.find(card_id);
        if (card == cards_.end() || card->second->kind() != "auto" || rule == rules_.end()) continue;
        if (cooldown(card_id)) continue;
        remaining.push_back({card_id, _interval(world, *rule->second)});
    }
}

void RiftSkills::reset_cooldowns() {
    // Synced first so that a card taken just now also gets an entry to set to zero. The casts
    // themselves come with the next running `advance`.
    if (world_) sync_cards(*world_);
    for (Cooldown& entry : remaining) entry.seconds = 0.0;
}

// No value means the card is not scheduled, while 0 means it is ready.
std::optional<double> RiftSkills::cooldown(std::string_view card_id) const {
    for (const Cooldown& entry : remaining) {
        if (entry.card_id == card_id) return entry.seconds;
    }
    return std::nullopt;
}

// The pointers lead into the member lists, so they hold only until an attack is added or removed.
// Areas come first, then shots, effects and the shield.
std::vector<const RiftPicture*> RiftSkills::pictures() const {
    std::vector<const RiftPicture*> all;
    for (const RiftArea& area : areas) all.push_back(&area.picture);
    for (const RiftShot& shot : shots) all.push_back(&shot.picture);
    for (const RiftEffect& effect : effects) all.push_back(&effect.picture);
    if (shield) all.push_back(&*shield);
    return all;
}

double RiftSkills::_interval(const RaidWorld& world, const RiftAutoSkillDef& rule) const {
    const double seconds = engine::Numbers::seconds(rule.interval_ms());
    return world.session() ? world.session()->rift_cooldown(seconds) : seconds;
}

// Level 0 stands for a card not held, and also for a missing session or malformed data.
std::int64_t RiftSkills::_level(const RaidWorld& world, const std::string& card_id) const {
    if (!world.session()) return 0;
    const engine::Json levels = world.session()->rift_cards().levels();
    if (!levels.is_object()) return 0;
    const auto found = levels.find(card_id);
    if (found == levels.end() || !found->is_number_integer()) return 0;
    return found->get<std::int64_t>();
}

std::int64_t RiftSkills::_damage(const RaidWorld& world, const RiftCardLevelDef& level) const {
    return world.session() ? world.session()->rift_auto_damage(level.value_bp()) : 0;
}

// ---------------------------------------------------------------- the clock

bool RiftSkills::_running(const RaidWorld& world) const {
    // Unless all of this holds, `advance` returns before anything moves, so cooldowns, shield
    // time, slows and the acid clock stand still during a pause or a card choice.
    return world.is_rift() && !world.paused() && world.session() && world.session()->raid_available() &&
           world.session()->raid.hp > 0 && world.random_map() &&
           world.random_map()->state() == FloorState::battle;
}

bool RiftSkills::_floor_won(const RaidWorld& world) {
    // Enemies still to come count against a win, so an empty moment between arrivals does not end
    // the fight. Without a map there is no win.
    if (!world.random_map() || world.random_map()->pending_count() > 0) return false;
    return std::none_of(world.enemies().begin(), world.enemies().end(),
                        [](const EnemyRecord& enemy) { return enemy.alive && !enemy.removed; });
}

void RiftSkills::advance(RaidWorld& world, double delta) {
    if (!_running(world)) return;
    sync_cards(world);
    // A negative, infinite or NaN delta becomes 0, so no sub-step runs and only the shield picture
    // is refreshed.
    double left = std::isfinite(delta) ? std::max(0.0, delta) : 0.0;
    // Time left after `MAX_SUB_STEPS` is dropped, which bounds the work of one long frame. With a
    // frost cooldown at 0.3 s, no shots or areas and a delta of 0.5 s, the first sub-step takes
    // 0.3 s and casts, and the second takes the other 0.2 s.
    for (int steps = 0; steps < MAX_SUB_STEPS && left > EPS; ++steps) {
        if (_floor_won(world)) break;
        // Cast before time moves, so skills set to zero by `reset_cooldowns` go off at the start
        // of the step.
        _cast_due(world);
        if (_floor_won(world)) break;
        double sub = left;
        // Shots are steered once per sub-step, so this caps how long one flies on a single
        // heading.
        if (!shots.empty()) sub = std::min(sub, PlayerTargeting::MAX_FLIGHT_STEP);
        for (const Cooldown& entry : remaining) {
            // A countdown already at zero must not bound the step, or time would not move.
            if (entry.seconds > EPS) sub = std::min(sub, entry.seconds);
        }
        // Ends the step at the next pulse. The lower bound of `EPS` keeps the step above zero when
        // a pulse is due by rounding.
        for (const RiftArea& area : areas) sub = std::min(sub, std::max(EPS, area.next - area.elapsed));
        for (Cooldown& entry : remaining) entry.seconds = std::max(0.0, entry.seconds - sub);
        time += sub;
        _advance_statuses(world, sub);
        _advance_attacks(world, sub);
        if (_floor_won(world)) break;
        left -= sub;
        // Skills that came due at the end of this sub-step cast now, even if no time is left for
        // another.
        _cast_due(world);
    }
    _update_shield(world);
}

void RiftSkills::_cast_due(RaidWorld& world) {
    for (std::size_t i = 0; i < remaining.size(); ++i) {
        if (remaining[i].seconds > EPS) continue;
        const std::string card_id = remaining[i].card_id;
        const auto rule = rules_.find(card_id);
        const auto card = cards_.find(card_id);
        if (rule == rules_.end() || card == cards_.end()) continue;
        // Restarted before the cast and even when the level has no row, so a skill that finds
        // nothing to do still waits again. The lower bound holds however far the session shortens
        // the interval.
        remaining[i].seconds = std::max(MIN_COOLDOWN, _interval(world, *rule->second));
        const auto level = level_rows_.find(level_key(card_id, _level(world, card_id)));
        if (level != level_rows_.end()) _cast(world, *card->second, *rule->second, *level->second);
        // Skills not yet reached stay due and are not spent on a floor with nobody left.
        if (_floor_won(world)) return;
    }
}

// ---------------------------------------------------------------- casts

void RiftSkills::_cast(RaidWorld& world, const RiftCardDef& card, const RiftAutoSkillDef& rule,
                       const RiftCardLevelDef& level) {
    // An effect name with no picture kind casts nothing. An impact is only the picture of a meteor
    // landing, so as a card effect it does nothing either.
    const std::optional<RiftPictureKind> kind = rift_picture_kind(card.effect());
    if (!kind) return;
    switch (*kind) {
        case RiftPictureKind::bolt: _cast_bolt(world, rule, level); break;
        case RiftPictureKind::chain: _cast_chain(world, rule, level); break;
        case RiftPictureKind::blade:
        case RiftPictureKind::acid:
        case RiftPictureKind::meteor: _cast_area(world, *kind, rule, level); break;
        case RiftPictureKind::frost: _cast_frost(world, rule, level); break;
        case RiftPictureKind::shield: _cast_shield(world, rule, level); break;
        case RiftPictureKind::pulse: _cast_pulse(world, level); break;
        case RiftPictureKind::impact: break;
    }
}

void RiftSkills::_cast_bolt(RaidWorld& world, const RiftAutoSkillDef& rule, const RiftCardLevelDef& level) {
    const double range = static_cast<double>(rule.range());
    const double speed = static_cast<double>(rule.speed());
    // A dart that cannot fly would never end.
    if (!(range > 0.0) || !(speed > 0.0)) return;
    const engine::Vector2 origin = world.player_position();
    // Fixed at launch, so a card taken while the dart flies does not change its damage.
    const std::int64_t damage = _damage(world, level);
    std::set<std::string, std::less<>> aimed;
    for (std::int64_t i = 0; i < level.count(); ++i) {
        // Darts spread over different enemies first and double up on the nearest once all in reach
        // are aimed at. Three darts against a near A and a farther B go to A, B and A.
        EnemyRecord* enemy = _nearest(world, origin, range, aimed);
        if (!enemy) enemy = _nearest(world, origin, range, {});
        if (!enemy) break;
        aimed.insert(enemy->uid);
        RiftShot shot;
        shot.position = origin;
        const engine::Vector2 toward = RaidWorld::straight_direction(origin, enemy->position);
        // With the player right on top of the enemy there is no direction to take, so the shot
        // keeps its default one.
        if (toward.length_squared() > 0.0) shot.direction = toward;
        shot.target = enemy->uid;
        // Counts the path flown, not the distance from the player, so a dart that turns still ends
        // after `range`.
        shot.remaining = range;
        shot.speed = speed;
        shot.radius = static_cast<double>(rule.radius());
        shot.damage = damage;
        shot.picture =
            _picture(world, RiftPictureKind::bolt, origin - engine::Vector2{0.0, PICTURE_LIFT}, 24.0, true);
        shot.picture.rotation = shot.direction.angle();
        shots.push_back(std::move(shot));
    }
}

void RiftSkills::_cast_chain(RaidWorld& world, const RiftAutoSkillDef& rule, const RiftCardLevelDef& level) {
    const engine::Vector2 lift{0.0, PICTURE_LIFT};
    const std::int64_t damage = _damage(world, level);
    engine::Vector2 point = world.player_position();
    // The first link is measured from the player with `range`, each later one from the enemy just
    // hit with `chain_range`. A count of 3 hits up to three enemies, none of them twice.
    double reach = static_cast<double>(rule.range());
    std::set<std::string, std::less<>> hit;
    std::vector<engine::Vector2> corners{point - lift};
    for (std::int64_t i = 0; i < level.count(); ++i) {
        EnemyRecord* enemy = _nearest(world, point, reach, hit);
        if (!enemy) break;
        hit.insert(enemy->uid);
        // Copied before the damage, so the next link does not depend on what the hit does to the
        // enemy.
        point = enemy->position;
        corners.push_back(point - lift);
        world.damage_enemy(*enemy, damage);
        reach = static_cast<double>(rule.chain_range());
    }
    if (hit.empty()) return;
    RiftPicture picture = _picture(world, RiftPictureKind::chain, corners.front(), 24.0, true);
    // Points are offsets from the first corner, which is the picture's own position.
    for (const engine::Vector2& corner : corners) picture.points.push_back(corner - corners.front());
    _show_effect(std::move(picture), CHAIN_SECONDS);
}

void RiftSkills::_cast_area(RaidWorld& world, RiftPictureKind kind, const RiftAutoSkillDef& rule,
                            const RiftCardLevelDef& level) {
    const bool meteor = kind == RiftPictureKind::meteor;
    // A meteor uses its delay as both period and lifetime, so it strikes once, as it ends. Blade
    // and acid first hurt after a full tick: 500 ms ticks over 2000 ms give four pulses.
    const double period = engine::Numbers::seconds(meteor ? rule.delay_ms() : rule.tick_ms());
    const double lifetime = engine::Numbers::seconds(meteor ? rule.delay_ms() : rule.duration_ms());
    // An area with no period would pulse without end within one step.
    if (!(period > 0.0) || !(lifetime > 0.0)) return;
    engine::Vector2 centre = world.player_position();
    // The blade needs no target, since it stays with the player. Acid and meteor stay where the
    // target stood at the cast, and without one in reach nothing is placed.
    if (kind != RiftPictureKind::blade) {
        const EnemyRecord* target =
            _nearest(world, world.player_position(), static_cast<double>(rule.range()), {});
        if (!target) return;
        centre = target->position;
    }
    const double radius = static_cast<double>(rule.radius()) *
                          (world.session() ? world.session()->rift_radius_multiplier() : 1.0);
    RiftArea area;
    area.kind = kind;
    area.point = centre;
    area.radius = radius;
    area.damage = _damage(world, level);
    area.next = period;
    area.tick = period;
    area.duration = lifetime;
    area.picture = _picture(world, kind, centre, radius, false);
    area.picture.duration = lifetime;
    if (kind == RiftPictureKind::acid) area.picture.boundary = _clip(world, centre, radius);
    areas.push_back(std::move(area));
}

void RiftSkills::_cast_frost(RaidWorld& world, const RiftAutoSkillDef& rule, const RiftCardLevelDef& level) {
    const engine::Vector2 centre = world.player_position();
    const double radius = static_cast<double>(rule.radius()) *
                          (world.session() ? world.session()->rift_radius_multiplier() : 1.0);
    std::vector<std::string> inside;
    // Enemies are noted by uid first and looked up again for each later step, so no reference into
    // the list is held while damage is dealt.
    for (const EnemyRecord& enemy : world.enemies()) {
        if (_in_area(world, enemy, centre, radius)) inside.push_back(enemy.uid);
    }
    const std::int64_t damage = _damage(world, level);
    for (const std::string& uid : inside) {
        if (EnemyRecord* enemy = world.find_enemy(uid)) world.damage_enemy(*enemy, damage);
    }
    const auto rule_row = world.session() ? world.session()->rift_cards().rule() : nullptr;
    // Without a rule row, elites take the full slow.
    const std::int64_t elite_bp = rule_row ? rule_row->elite_slow_bp() : engine::Numbers::BASIS_POINTS;
    for (const std::string& uid : inside) {
        EnemyRecord* enemy = world.find_enemy(uid);
        // An enemy killed by the damage above gets no slow.
        if (!enemy || !enemy->alive) continue;
        // Elites take a share of the slow: 4000 at an elite share of 5000 gives 2000. Strength and
        // time replace those of an earlier slow and are not added to them.
        enemy->rift_slow_bp = enemy->rift_elite ? share_of(level.slow_bp(), elite_bp) : level.slow_bp();
        enemy->rift_slow_remaining = engine::Numbers::seconds(rule.duration_ms());
    }
    RiftPicture picture = _picture(world, RiftPictureKind::frost, centre, radius, false);
    picture.boundary = _clip(world, centre, radius);
    _show_effect(std::move(picture), FROST_SECONDS);
}

void RiftSkills::_cast_shield(RaidWorld& world, const RiftAutoSkillDef& rule, const RiftCardLevelDef& level) {
    GameSession* session = world.session();
    if (!session) return;
    // Overwrites the shield there is, in strength and in time, whereas a shield supply keeps the
    // larger of each. The picture follows in `_update_shield`.
    session->rift_shield = std::max<std::int64_t>(0, share_of(session->raid.max_hp, level.value_bp()));
    session->rift_shield_remaining = engine::Numbers::seconds(rule.duration_ms());
    session->changed.emit();
}

void RiftSkills::_cast_pulse(RaidWorld& world, const RiftCardLevelDef& level) {
    GameSession* session = world.session();
    if (!session) return;
    const std::int64_t heal = session->rift_heal(share_of(session->raid.max_hp, level.value_bp()));
    // At full health nothing is written, though the pulse is still shown. The saturating sum
    // cannot wrap before the cap is applied.
    if (heal > 0 && session->raid.hp < session->raid.max_hp) {
        session->raid.hp = std::min(session->raid.max_hp, SaturatingMath::add(session->raid.hp, heal));
    }
    session->changed.emit();
    _show_effect(_picture(world, RiftPictureKind::pulse, world.player_position(), PULSE_RADIUS, false),
                 PULSE_SECONDS);
}

// ---------------------------------------------------------------- sub-steps

void RiftSkills::_advance_statuses(RaidWorld& world, double sub) {
    if (GameSession* session = world.session()) {
        session->rift_shield_remaining = std::max(0.0, session->rift_shield_remaining - sub);
        // The strength goes with the time, so an expired shield cannot linger with strength left.
        if (session->rift_shield_remaining <= EPS) session->rift_shield = 0;
    }
    for (EnemyRecord& enemy : world.enemies()) {
        // Written as a negated test so that a NaN time is skipped as well.
        if (!(enemy.rift_slow_remaining > 0.0)) continue;
        enemy.rift_slow_remaining -= sub;
        if (enemy.rift_slow_remaining <= EPS) {
            enemy.rift_slow_remaining = 0.0;
            enemy.rift_slow_bp = 0;
        }
    }
}

void RiftSkills::_advance_attacks(RaidWorld& world, double sub) {
    // Each list from its newest entry to its oldest, so an entry that ends leaves behind it.
    for (std::size_t i = effects.size(); i-- > 0;) {
        // Effects age before the areas run, so an impact shown by a meteor in this sub-step keeps
        // its whole time.
        effects[i].left -= sub;
        if (effects[i].left <= EPS) effects.erase(effects.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (std::size_t i = shots.size(); i-- > 0;) {
        RiftShot& shot = shots[i];
        // Called before `_fly`, which reads the shot's direction.
        PlayerTargeting::steer(world, shot, true);
        if (_fly(world, shot, sub)) shots.erase(shots.begin() + static_cast<std::ptrdiff_t>(i));
    }
    acid_notes_.clear();
    for (std::size_t i = areas.size(); i-- > 0;) {
        RiftArea& area = areas[i];
        area.elapsed += sub;
        if (area.kind == RiftPictureKind::blade) area.point = world.player_position();
        area.picture.position = area.point;
        area.picture.age = area.elapsed;
        // `EPS` makes up for rounding, so a pulse due exactly at the end of a sub-step is not put
        // off to the next.
        if (area.elapsed + EPS >= area.next) {
            ++area.pulses;
            // Worked out from the pulse count and not by adding ticks, so rounding errors do not
            // pile up: after two pulses of 0.5 s the next is at 3 × 0.5 = 1.5 s.
            area.next = static_cast<double>(area.pulses + 1) * area.tick;
            if (area.kind == RiftPictureKind::acid) {
                // Acid only makes a note here. The damage waits until every pool has run, so that
                // overlapping ones can be merged.
                _note_acid(world, area);
            } else {
                _area_damage(world, area.point, area.radius, area.damage);
                if (area.kind == RiftPictureKind::meteor) {
                    // This adds to `effects` and not to `areas`, so the reference `area` stays
                    // valid.
                    _show_effect(_picture(world, RiftPictureKind::impact, area.point, area.radius, false),
                                 IMPACT_SECONDS);
                }
            }
        }
        // Tested after the pulse, so one that falls on the very end of the lifetime still lands.
        if (area.elapsed + EPS >= area.duration) areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Runs after the loop, when ended pools are already gone. Their last pulse still counts,
    // because the note carries its own damage.
    _hurt_by_acid(world);
    _forget_gone_enemies(world);
}

// Moves the shot by one sub-step and returns true when it is over: by a hit, a wall or the end of
// its range.
bool RiftSkills::_fly(RaidWorld& world, RiftShot& shot, double sub) {
    const double distance = std::max(0.0, std::min(shot.remaining, shot.speed * sub));
    const engine::Vector2 motion = shot.direction * distance;
    const engine::Vector2 end = shot.position + motion;
    const double wall = ProjectileSweep::wall_fraction(world.space(), shot.position, motion, shot.radius);
    // The shot's radius and the actor's are added, so the enemy can be tested as a point.
    const double reach =
        shot.radius + (world.runtime() ? static_cast<double>(world.runtime()->actor_radius()) : 0.0);
    EnemyRecord* hit = nullptr;
    double best = 0.0;
    for (EnemyRecord& enemy : world.enemies()) {
        if (!enemy.alive || enemy.removed) continue;
        const double contact = ProjectileSweep::contact_fraction(shot.position, end, enemy.position, reach);
        if (!ProjectileSweep::before_wall(contact, wall)) continue;
        // The earliest contact on the path wins, and on a tie the enemy earlier in the list.
        if (!hit || contact < best) {
            hit = &enemy;
            best = contact;
        }
    }
    // Both values are fractions of this motion. With a motion of 10, contact at 0.4 and a wall at
    // 0.7, the shot stops after 4 and hits.
    shot.position = shot.position + motion * (hit ? best : wall);
    shot.remaining = std::max(0.0, shot.remaining - distance);
    shot.picture.position = shot.position - engine::Vector2{0.0, PICTURE_LIFT};
    shot.picture.rotation = shot.direction.angle();
    if (hit) world.damage_enemy(*hit, shot.damage);
    return hit || wall < 1.0 || shot.remaining <= EPS;
}

void RiftSkills::_note_acid(RaidWorld& world, const RiftArea& area) {
    for (const EnemyRecord& enemy : world.enemies()) {
        if (!_in_area(world, enemy, area.point, area.radius)) continue;
        const auto noted = std::find_if(acid_notes_.begin(), acid_notes_.end(),
                                        [&](const AcidNote& note) { return note.uid == enemy.uid; });
        if (noted == acid_notes_.end()) {
            acid_notes_.push_back({enemy.uid, area.damage, area.tick});
        } else if (noted->damage < area.damage) {
            // The stronger pool gives both damage and period: 30 and then 50 on one enemy leaves a
            // single note of 50 with that pool's tick.
            noted->damage = area.damage;
            noted->period = area.tick;
        }
    }
}

void RiftSkills::_hurt_by_acid(RaidWorld& world) {
    for (const AcidNote& note : acid_notes_) {
        EnemyRecord* enemy = world.find_enemy(note.uid);
        if (!enemy || !enemy->alive) continue;
        const auto next = acid_next_hits.find(note.uid);
        // An enemy hurt by acid is left alone until its time is up, even if another pool pulses in
        // between.
        if (next != acid_next_hits.end() && time + EPS < next->second) continue;
        // Overlapping pools hurt once, as hard as the strongest of them.
        std::int64_t damage = note.damage;
        // This also looks at pools that did not pulse now: if a pool of 30 pulses while the enemy
        // stands in one of 50 as well, it takes 50.
        for (const RiftArea& area : areas) {
            if (area.kind == RiftPictureKind::acid && _in_area(world, *enemy, area.point, area.radius)) {
                damage = std::max(damage, area.damage);
            }
        }
        acid_next_hits[note.uid] = time + note.period;
        world.damage_enemy(*enemy, damage);
    }
    acid_notes_.clear();
}

void RiftSkills::_forget_gone_enemies(RaidWorld& world) {
    for (auto it = acid_next_hits.begin(); it != acid_next_hits.end();) {
        const EnemyRecord* enemy = world.find_enemy(it->first);
        // `erase` gives the next entry, since the iterator to a removed one is no longer valid.
        // Dropping enemies that are dead or gone keeps the map from growing through the fight.
        it = enemy && enemy->alive ? std::next(it) : acid_next_hits.erase(it);
    }
}

void RiftSkills::_update_shield(RaidWorld& world) {
    const GameSession* session = world.session();
    if (!session) return;
    // Made once and then hidden or shown through `visible`, so its uid stays the same until
    // `clear_attacks` drops it.
    if (!shield && session->rift_shield > 0) {
        shield = _picture(world, RiftPictureKind::shield, world.player_position(), SHIELD_RADIUS, true);
        shield->uid = std::string(SHIELD_UID);
    }
    if (!shield) return;
    shield->position = world.player_position() - engine::Vector2{0.0, SHIELD_LIFT};
    shield->visible = session->rift_shield > 0 && session->rift_shield_remaining > EPS;
}

// ---------------------------------------------------------------- geometry

EnemyRecord* RiftSkills::_nearest(RaidWorld& world, engine::Vector2 from, double reach,
                                  const std::set<std::string, std::less<>>& skip) {
    // A position or reach that is not finite finds nobody.
    if (!from.is_finite() || !std::isfinite(reach) || reach < 0.0) return nullptr;
    double best = reach * reach;
    EnemyRecord* result = nullptr;
    for (EnemyRecord& enemy : world.enemies()) {
        if (!enemy.alive || enemy.removed || skip.count(enemy.uid) != 0) continue;
        const double d = from.distance_squared_to(enemy.position);
        // Squared distances are compared, and the edge counts: with a reach of 100, an enemy at
        // exactly 100 is taken. On a tie the earlier one stays, and the negated test turns away
        // NaN.
        if (!(d <= best) || (d == best && result)) continue;
        // A blocked enemy does not lower `best`, so one farther off with a clear path can still be
        // chosen.
        if (!world.attack_path_clear(from, enemy.position)) continue;
        result = &enemy;
        best = d;
    }
    return result;
}

bool RiftSkills::_in_area(RaidWorld& world, const EnemyRecord& enemy, engine::Vector2 centre, double radius) {
    if (!enemy.alive || enemy.removed) return false;
    // Measured to the enemy's position without its body size, with the edge included.
    if (!(centre.distance_squared_to(enemy.position) <= radius * radius + EPS)) return false;
    return world.attack_path_clear(centre, enemy.position);
}

void RiftSkills::_area_damage(RaidWorld& world, engine::Vector2 centre, double radius, std::int64_t damage) {
    // The targets are settled before the first damage, so what one hit changes does not decide who
    // else is struck.
    std::vector<std::string> inside;
    for (const EnemyRecord& enemy : world.enemies()) {
        if (_in_area(world, enemy, centre, radius)) inside.push_back(enemy.uid);
    }
    for (const std::string& uid : inside) {
        if (EnemyRecord* enemy = world.find_enemy(uid)) world.damage_enemy(*enemy, damage);
    }
}

std::vector<engine::Vector2> RiftSkills::_clip(const RaidWorld& world, engine::Vector2 centre, double radius) {
    std::vector<engine::Vector2> boundary;
    boundary.reserve(CLIP_RAYS);
    for (int i = 0; i < CLIP_RAYS; ++i) {
        // The rays are spread evenly over the full circle, and the points are offsets from the
        // centre.
        const engine::Vector2 ray =
            engine::Vector2::from_angle(2.0 * std::numbers::pi * static_cast<double>(i) / CLIP_RAYS) * radius;
        engine::RayHit hit;
        if (world.space().intersect_ray(centre, centre + ray, RaidWorld::SOLID_LAYER, hit)) {
            // A ray that meets something solid is cut at the hit and scaled by `CLIP_SHARE`:
            // radius 100 with a hit at 0.6 gives 60 times that share. This shapes only the
            // picture, as damage tests its own path in `_in_area`.
            boundary.push_back(ray * (hit.fraction * CLIP_SHARE));
        } else {
            boundary.push_back(ray);
        }
    }
    return boundary;
}

RiftPicture RiftSkills::_picture(const RaidWorld& world, RiftPictureKind kind, engine::Vector2 position,
                                 double radius, bool over_actors) {
    RiftPicture picture;
    char serial[24];
    // The number goes up with each picture and `setup` does not reset it, so uids are not reused
    // across floors. It is padded to eight digits, as in 00000007, and the buffer has room for any
    // 64-bit value.
    std::snprintf(serial, sizeof serial, "%08lld", static_cast<long long>(++picture_serial_));
    picture.uid = "rift_" + std::string(to_string(kind)) + "_" + serial;
    picture.kind = kind;
    picture.position = position;
    picture.radius = radius;
    picture.reduced = world.reduced_motion();
    picture.over_actors = over_actors;
    return picture;
}

void RiftSkills::_show_effect(RiftPicture picture, double seconds) {
    // The time runs down only in `_advance_attacks`, so an effect outlasts a pause.
    effects.push_back({std::move(picture), seconds});
}

}  // namespace game
