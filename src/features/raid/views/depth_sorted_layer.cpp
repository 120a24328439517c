/*
 * Reorders a layer's child nodes by their y position, so that nodes further down the screen are
 * drawn over those above.
 */
#include "features/raid/views/depth_sorted_layer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

namespace {

double depth_of(engine::Node* node) {
    const auto* item = dynamic_cast<engine::Node2D*>(node);
    const double y = item ? item->get_position().y : 0.0;
    // A NaN would break the ordering the sort relies on, so it counts as 0.
    return std::isfinite(y) ? y : 0.0;
}

}  // namespace

void DepthSortedLayer::sort_children() {
    std::vector<engine::Node*> order = get_children();
    std::stable_sort(order.begin(), order.end(),
                     [](engine::Node* a, engine::Node* b) { return depth_of(a) < depth_of(b); });
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        // Slots before i are already final, so moving a child here cannot disturb them.
        if (get_child(i) != order[static_cast<std::size_t>(i)]) move_child(order[static_cast<std::size_t>(i)], i);
    }
}

}  // namespace game
