/*
 * Runs a cheapest-first search over places where the body can be left standing, with key holds as
 * the moves between them. find() simulates a hold in each direction of WAYS through _trail(), asks
 * _settles() whether its resting place can be relied on, and asks _container_at() or _exit_at()
 * whether the end, or a stretch on the way, serves the current goal. When a container is wanted,
 * exits count for nothing until one has been searched. The constructor puts the walls into space_
 * once; the simulation and the sight tests only query them.
 */
#include "leg_search.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <queue>
#include <tuple>

#include "features/raid/records/raid_actor.h"

namespace game {
namespace {

struct Way {
    const char* keys;
    engine::Vector2 direction;
};

// The game caps the keyboard's vector at length 1, so two keys walk a diagonal at full speed.
const Way WAYS[] = {
    {"w", {0.0, -1.0}}, {"s", {0.0, 1.0}}, {"a", {-1.0, 0.0}}, {"d", {1.0, 0.0}},
    {"wa", engine::Vector2(-1.0, -1.0).normalized()}, {"wd", engine::Vector2(1.0, -1.0).normalized()},
    {"sa", engine::Vector2(-1.0, 1.0).normalized()}, {"sd", engine::Vector2(1.0, 1.0).normalized()},
};
constexpr int WAY_COUNT = static_cast<int>(std::size(WAYS));

// A loot stack keeps this far from walls.
constexpr double LANDING_CLEARANCE = 18.0;

// std::clamp is undefined when low exceeds high, as for a world narrower than the body: radius 20
// in a width of 30 gives 20 and 10. The value is then left as it is.
double clamp_into(double value, double low, double high) { return low <= high ? std::clamp(value, low, high) : value; }

}  // namespace

// One state of the search: a place, what has been done by then, and the leg that led there. Nodes
// are appended and never removed, so a parent index stays good while the vector grows.
struct LegSearch::Node {
    engine::Vector2 at;
    bool searched = false;
    // Known only to within TIMED_SLACK of walking along WAYS[loose] (-1: known exactly).
    int loose = -1;
    bool arrived = false;
    int legs = 0;
    int parent = -1;
    Leg leg;
    std::string exit;
    // Overwritten by _exit_at() even when no exit is near, so it has a meaning only once `arrived`
    // is true.
    double exit_distance = 0.0;
};

// The layout is kept by reference and must outlive the search; the grid gets a copy of its own.
LegSearch::LegSearch(const MapLayout& layout, const Body& body) : layout_(layout), body_(body) {
    if (grid_.setup(std::make_shared<MapLayout>(layout))) grid_.add_walls(space_, RaidActor::SOLID_LAYER);
}

std::vector<engine::Vector2> LegSearch::_trail(engine::Vector2 from, engine::Vector2 direction) const {
    RaidActor actor;
    actor.setup(nullptr, body_.radius);
    actor.position = from;
    std::vector<engine::Vector2> trail{from};
    const engine::Vector2 motion = direction * (body_.speed * STEP);
    for (int step = 1; step * STEP <= MAX_LEG_SECONDS; ++step) {
        actor.move_and_slide(space_, motion);
        actor.position = {clamp_into(actor.position.x, body_.radius, body_.world_size.x - body_.radius),
                          clamp_into(actor.position.y, body_.radius, body_.world_size.y - body_.radius)};
        // A step that goes nowhere is dropped, not stored. The last two points of a resting trail
        // therefore differ, and a body blocked at once returns `from` alone.
        if (actor.position.distance_to(trail.back()) < 1e-6) return trail;
        trail.push_back(actor.position);
    }
    trail.push_back(trail.back());  // still moving: marked by a repeated last point
    return trail;
}

bool LegSearch::_settles(engine::Vector2 from, engine::Vector2 direction, engine::Vector2 end,
                         const std::vector<engine::Vector2>& starts, bool absorb) const {
    for (const engine::Vector2& start : starts) {
        // The body cannot stand inside a wall, so such a start proves nothing and is passed over.
        if (space_.intersect_circle(start, body_.radius, RaidActor::SOLID_LAYER)) continue;
        const engine::Vector2 reached = _trail(start, direction).back();
        // A start 3 px off may end up to 4 px off `end`; with `absorb` the limit is 1 px wherever
        // the start lies.
        if (reached.distance_to(end) > (absorb ? 0.0 : start.distance_to(from)) + SETTLE) return false;
    }
    return true;
}

bool LegSearch::_clear(engine::Vector2 from, engine::Vector2 to) const {
    return !space_.intersect_ray(from, to, RaidActor::SOLID_LAYER);
}

std::string LegSearch::_container_at(engine::Vector2 point) const {
    std::string found;
    for (const MapSpawn& spawn : layout_.spawns) {
        if (spawn.kind != MapSpawn::Kind::container) continue;
        const engine::Vector2 at = grid_.world_at(spawn.cell);
        // The full reach decides which containers count, the reach less MARGIN which one serves.
        // With a reach of 60, one at 65 is ignored, one at 55 spoils the point, and one at 48
        // passes this part of the test.
        if (at.distance_to(point) > body_.reach) continue;
        // Two containers in reach: which one is searched is not this walk's to say.
        if (!found.empty()) return {};
        const engine::Vector2 stack{at.x + FIRST_STACK_OFFSET, at.y};
        const bool lands = !space_.intersect_circle(stack, LANDING_CLEARANCE, RaidActor::SOLID_LAYER) && _clear(at, stack);
        if (!lands || at.distance_to(point) > body_.reach - MARGIN || !_clear(point, at) ||
            stack.distance_to(point) > body_.drop_reach - MARGIN || !_clear(point, stack)) {
            return {};
        }
        found = spawn.uid;
    }
    return found;
}

const MapExit* LegSearch::_exit_at(engine::Vector2 point, double& distance) const {
    for (const MapExit& exit : layout_.exits) {
        distance = grid_.world_at(exit.cell).distance_to(point);
        if (!exit.locked && distance <= body_.exit_radius - MARGIN) return &exit;
    }
    return nullptr;
}

bool LegSearch::find(bool via_container, Route& out) {
    std::vector<Node> nodes;
    Node first;
    first.at = grid_.world_at(layout_.start);
    // A direct walk starts as if the search were already done, so only exits are looked for.
    first.searched = !via_container;
    nodes.push_back(first);
    using Entry = std::pair<double, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    open.push({0.0, 0});
    // The cheapest time to each place met, to a quarter pixel.
    std::map<std::tuple<long, long, bool, int>, double> best;
    const double slack = TIMED_SLACK * body_.speed;

    const auto add = [&](Node next, double seconds) {
        // Rounding makes x = 100.0 and x = 100.1 the same place (400), while 100.2 is another
        // (401). An arrived node uses WAY_COUNT, which is no index into WAYS, so it never competes
        // with a node that merely stands there.
        const auto key = std::make_tuple(std::lround(next.at.x * 4.0), std::lround(next.at.y * 4.0), next.searched,
                                         next.arrived ? WAY_COUNT : next.loose);
        const auto known = best.find(key);
        if (known != best.end() && known->second <= seconds) return;
        best[key] = seconds;
        nodes.push_back(std::move(next));
        open.push({seconds, static_cast<int>(nodes.size()) - 1});
    };
    // What reaching `point` does: the search, or once it is done the arrival at an exit.
    const auto reach = [&](Node& next, const Node& from, engine::Vector2 point) {
        next.searched = from.searched;
        // Cleared first because `next` may be a copy; only the leg that makes the search carries
        // the container's uid.
        next.leg.searched.clear();
        if (!from.searched) {
            next.leg.searched = _container_at(point);
            next.searched = !next.leg.searched.empty();
            return next.searched;
        }
        const MapExit* exit = _exit_at(point, next.exit_distance);
        next.arrived = exit != nullptr;
        if (exit) next.exit = exit->uid;
        return next.arrived;
    };

    while (!open.empty()) {
        const auto [seconds, index] = open.top();
        open.pop();
        // A copy, not a reference: add() appends to `nodes`, which may move its elements while
        // this one is still in use.
        const Node node = nodes[static_cast<std::size_t>(index)];
        // Tested when taken off the queue, not when added, since a cheaper arrival may still be
        // waiting. It also comes before the leg limit, so a walk of exactly MAX_LEGS legs counts.
        if (node.arrived) {
            out = {};
            out.exit = node.exit;
            out.exit_distance = node.exit_distance;
            out.seconds = seconds;
            // Follows the parents back to the first node, which has no leg; inserting at the front
            // restores walking order.
            for (int at = index; nodes[static_cast<std::size_t>(at)].parent >= 0;
                 at = nodes[static_cast<std::size_t>(at)].parent) {
                out.legs.insert(out.legs.begin(), nodes[static_cast<std::size_t>(at)].leg);
            }
            return true;
        }
        if (node.legs >= MAX_LEGS) continue;
        std::vector<engine::Vector2> starts;
        if (node.loose >= 0) {
            // At 200 px per second the slack is 40 px, so the starts lie 40 and 20 px before and
            // after the place, along the way it was reached.
            const engine::Vector2 off = WAYS[node.loose].direction * slack;
            starts = {node.at - off, node.at - off * 0.5, node.at + off * 0.5, node.at + off};
        } else {
            for (double dx : {-NUDGE, 0.0, NUDGE}) {
                for (double dy : {-NUDGE, 0.0, NUDGE}) starts.push_back({node.at.x + dx, node.at.y + dy});
            }
        }
        for (int way = 0; way < WAY_COUNT; ++way) {
            const engine::Vector2 direction = WAYS[way].direction;
            const std::vector<engine::Vector2> trail = _trail(node.at, direction);
            if (trail.size() < 2) continue;
            const bool rests = trail.back().distance_to(trail[trail.size() - 2]) > 0.0;
            Node next;
            next.legs = node.legs + 1;
            next.parent = index;
            next.searched = node.searched;
            // Held to the rest.
            if (rests && _settles(node.at, direction, trail.back(), starts, node.loose >= 0)) {
                Node held = next;
                held.at = trail.back();
                reach(held, node, held.at);
                held.leg.keys = WAYS[way].keys;
                // The first point is the start, so 61 points are 60 steps, or 1 s. hold_seconds()
                // makes that 1.45 s, which is what the queue is charged.
                held.leg.seconds = (trail.size() - 1) * STEP;
                held.leg.timed = false;
                held.leg.end = held.at;
                add(held, seconds + hold_seconds(held.leg));
            }
            // Timed into the goal, from a place known exactly.
            if (node.loose >= 0) continue;
            // The last point (the rest, or the repeat that marks a body still moving) closes the
            // last run.
            const std::size_t last = trail.size() - 1;
            std::size_t run = 0;
            for (std::size_t k = 1; k <= last; ++k) {
                Node probe = next;
                const bool inside = k < last && reach(probe, node, trail[k]);
                if (inside) {
                    ++run;
                    continue;
                }
                // Steps 40 to 70 inside the goal make a run of 31 spanning 0.5 s, enough for 0.2 s
                // on both sides. With k at 71 the aim is 70 - 15 = 55, the middle of the run.
                if (run > 0 && (run - 1) * STEP >= 2.0 * TIMED_SLACK) {
                    const std::size_t aim = k - 1 - (run - 1) / 2;
                    Node timed = next;
                    timed.at = trail[aim];
                    reach(timed, node, timed.at);
                    timed.leg.keys = WAYS[way].keys;
                    timed.leg.seconds = aim * STEP;
                    timed.leg.timed = true;
                    timed.leg.end = timed.at;
                    // An arrival ends the walk, so only a stop at a container hands its
                    // uncertainty on to the next leg.
                    if (!timed.arrived) timed.loose = way;
                    add(timed, seconds + timed.leg.seconds);
                }
                run = 0;
            }
        }
    }
    return false;
}

}  // namespace game
