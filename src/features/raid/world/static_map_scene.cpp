/*
 * Flattens a scene tree into world-space solid rectangles and answers marker lookups by name.
 * Loading takes the document over and walks it depth first, handing each node's summed position
 * down to its children. The solids are a snapshot from that walk, while markers are searched in
 * the kept tree on each call.
 */
#include "features/raid/world/static_map_scene.h"

#include <cmath>
#include <utility>

namespace game {

namespace {

// Tests a child before its own subtree, and that subtree before the next sibling. The name of the
// start node itself is not tested.
const engine::SceneDocument::Node* find_named(const engine::SceneDocument::Node& node, std::string_view name) {
    for (const auto& child : node.children) {
        if (child.name == name) return &child;
        if (const auto* found = find_named(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

bool StaticMapScene::load(engine::SceneDocument scene) {
    scene_ = std::move(scene);
    solids_.clear();
    last_error_.clear();
    const auto& root = scene_.root();
    for (const auto& child : root.children) {
        if (!_collect(child, root.position, true)) {
            // Drops the solids gathered before the bad one; scene_ still holds the rejected
            // document.
            solids_.clear();
            return false;
        }
    }
    return true;
}

bool StaticMapScene::_collect(const engine::SceneDocument::Node& node, engine::Vector2 origin, bool direct_child) {
    const engine::Vector2 position = origin + node.position;
    if (node.type == SOLID_TYPE) {
        const engine::Json* size = node.meta("size");
        const bool valid = size && size->is_array() && size->size() == 2 && (*size)[0].is_number() &&
                           (*size)[1].is_number() && std::isfinite((*size)[0].get<double>()) &&
                           std::isfinite((*size)[1].get<double>()) && (*size)[0].get<double>() > 0.0 &&
                           (*size)[1].get<double>() > 0.0;
        if (!valid) {
            last_error_ = "solid " + node.name + " needs a size of two positive numbers";
            return false;
        }
        const engine::Vector2 extent{(*size)[0].get<double>(), (*size)[1].get<double>()};
        // The node marks the centre, so half the extent comes off: position (100, 50) with size
        // [40, 20] gives a corner at (80, 40).
        solids_.push_back({node.name, position, engine::Rect2(position - extent * 0.5, extent), direct_child});
    }
    for (const auto& child : node.children) {
        if (!_collect(child, position, false)) return false;
    }
    return true;
}

engine::Vector2 StaticMapScene::marker(std::string_view key) const {
    const auto* found = find_named(scene_.root(), key);
    return found ? found->position : engine::Vector2{};
}

bool StaticMapScene::has_marker(std::string_view key) const { return find_named(scene_.root(), key) != nullptr; }

}  // namespace game
