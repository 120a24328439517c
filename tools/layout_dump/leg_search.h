#pragma once

#include <string>
#include <vector>

#include "engine/core/collision_world.h"
#include "engine/core/vector2.h"
#include "features/raid/layout/map_layout.h"
#include "features/raid/layout/map_world.h"

namespace game {

// Finds a walk from a layout's start to an open exit (by way of a container searched and its
// first loot stack picked up, when asked) for a driver that can only hold keys for a time it
// does not quite control. The body moves as the raid moves the player: a circle sliding among
// the grid's walls in steps of 1/60 s, kept inside the map.
//
// Most legs are held until the body rests against a wall or the map's edge: holding longer is
// harmless, and a leg is taken only when starts a few pixels off lead to ends no farther off, so
// a small error never grows. The leg that reaches the container or the exit may instead be timed,
// when its path stays inside the goal for at least TIMED_SLACK on either side of the time aimed
// at; after a timed leg to the container, the next leg must end in the same place from anywhere
// within that slack.
class LegSearch {
public:
    struct Body {
        double radius = 0.0;
        double speed = 0.0;          // px per second
        engine::Vector2 world_size;  // px
        double exit_radius = 0.0;
        double reach = 0.0;       // how near a container must be to be searched
        double drop_reach = 0.0;  // how near a loot stack must be to be picked up
    };
    struct Leg {
        std::string keys;  // the keys held: "w", "a", "s", "d" or two of them
        double seconds = 0.0;
        bool timed = false;  // held for `seconds` exactly; otherwise for at least `seconds`
        engine::Vector2 end;
        std::string searched;  // the container searched at the end of this leg, if any
    };
    struct Route {
        std::vector<Leg> legs;
        std::string exit;           // the exit reached
        double exit_distance = 0.0;  // px from its centre at the end
        double seconds = 0.0;       // walking time of all the legs, slack for the held ones included
    };

    static constexpr double STEP = 1.0 / 60.0;
    static constexpr int MAX_LEGS = 12;
    // A leg that has not come to rest by then leads nowhere useful.
    static constexpr double MAX_LEG_SECONDS = 30.0;
    // Goals are shrunk by this much (px).
    static constexpr double MARGIN = 10.0;
    // A timed leg's end stays in its goal when the key is let go this much early or late.
    static constexpr double TIMED_SLACK = 0.2;
    // What a held leg is held for: its time with a share and some seconds more.
    static constexpr double HOLD_SHARE = 1.15;
    static constexpr double HOLD_EXTRA = 0.3;
    // How far the starts of the stability test lie off a leg's start, and how much farther off
    // its end their ends may come.
    static constexpr double NUDGE = 3.0;
    static constexpr double SETTLE = 1.0;
    // Where the first loot stack of a container lands when nothing is in the way: this far to
    // its right (the raid's first landing ring at angle 0).
    static constexpr double FIRST_STACK_OFFSET = 54.0;

    LegSearch(const MapLayout& layout, const Body& body);

    // The quickest walk, or false when no walk of at most MAX_LEGS legs exists.
    bool find(bool via_container, Route& out);

    static double hold_seconds(const Leg& leg) { return leg.timed ? leg.seconds : leg.seconds * HOLD_SHARE + HOLD_EXTRA; }

private:
    struct Node;
    // The body's feet after each step of a hold, up to its rest or MAX_LEG_SECONDS.
    std::vector<engine::Vector2> _trail(engine::Vector2 from, engine::Vector2 direction) const;
    // Whether holds from `starts` end no farther from `end` than they start from `from`, or,
    // with `absorb`, all at `end`.
    bool _settles(engine::Vector2 from, engine::Vector2 direction, engine::Vector2 end,
                  const std::vector<engine::Vector2>& starts, bool absorb) const;
    // The container whose search and first stack `point` serves ("" for none).
    std::string _container_at(engine::Vector2 point) const;
    const MapExit* _exit_at(engine::Vector2 point, double& distance) const;
    bool _clear(engine::Vector2 from, engine::Vector2 to) const;

    const MapLayout& layout_;
    Body body_;
    MapWorld grid_;
    engine::CollisionWorld space_;
};

}  // namespace game
