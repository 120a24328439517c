/*
 * Stores a layer's visibility and notifies the scene tree only when the value changes.
 */
#include "engine/core/canvas_layer.h"

#include "engine/core/scene_tree.h"

namespace engine {

void CanvasLayer::set_visible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    if (SceneTree* tree = get_tree()) tree->_visibility_changed();
}

}  // namespace engine
