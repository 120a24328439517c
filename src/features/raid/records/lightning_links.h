#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/vector2.h"

namespace game {

// What the sigil's lightning shows: the enemies of the latest chain in hop order, by uid (the view
// reads their current positions at every redraw and skips those that are gone), from `center`.
struct LightningLinks {
    engine::Vector2 center;
    std::vector<std::string> endpoints;
    bool reduced_motion = false;
    double age = 0.0;  // seconds since the latest pulse
    std::int64_t pulse = 0;

    void strike(std::vector<std::string> targets, std::int64_t number) {
        endpoints = std::move(targets);
        age = 0.0;
        pulse = number;
    }
};

}  // namespace game
