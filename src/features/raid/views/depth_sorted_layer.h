#pragma once

#include <string>

#include "engine/core/node2d.h"

namespace game {

// Children drawn in the order of their vertical position, lowest first; children at the same
// height keep their order.
class DepthSortedLayer : public engine::Node2D {
public:
    DepthSortedLayer() = default;
    explicit DepthSortedLayer(std::string name) : engine::Node2D(std::move(name)) {}

    std::string_view get_class_name() const override { return "DepthSortedLayer"; }

    // Reorders the children; called after the views moved.
    void sort_children();
};

}  // namespace game
