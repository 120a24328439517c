/*
 * Works out what an item inherits by walking up its ancestors at each call; nothing is cached, so
 * a change above shows at the next query. Modulate, z index and transform climb through
 * get_parent_item, which stops at a canvas layer, while visibility climbs node by node and goes on
 * past layers.
 */
#include "engine/core/canvas_item.h"

#include <algorithm>

#include "engine/core/canvas_layer.h"
#include "engine/core/control.h"
#include "engine/core/scene_tree.h"

namespace engine {

void CanvasItem::set_visible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    // The new value is already stored here, so the tree, the signal's listeners and the parent
    // control all read the current state.
    if (SceneTree* tree = get_tree()) tree->_visibility_changed();
    visibility_changed.emit();
    if (CanvasItem* parent = get_parent_item()) {
        if (Control* c = parent->as_control(); c && as_control()) c->_child_layout_changed();
    }
}

bool CanvasItem::is_visible_in_tree() const {
    if (!is_inside_tree()) return false;
    for (const Node* n = this; n; n = n->get_parent()) {
        if (const CanvasItem* ci = n->as_canvas_item()) {
            if (!ci->visible_) return false;
        } else if (const CanvasLayer* layer = n->as_canvas_layer()) {
            if (!layer->is_visible()) return false;
        }
    }
    return true;
}

Color CanvasItem::get_inherited_modulate() const {
    Color m = modulate_;
    for (const CanvasItem* p = get_parent_item(); p; p = p->get_parent_item()) m = p->modulate_ * m;
    return m;
}

void CanvasItem::set_z_index(int z) { z_index_ = std::clamp(z, Z_MIN, Z_MAX); }

int CanvasItem::get_effective_z_index() const {
    // The clamp applies at each level of the recursion: under a parent at 4000, a relative 200
    // gives 4096, and a grandchild at -100 then gives 3996, not 4096.
    int z = z_index_;
    if (z_relative_) {
        if (const CanvasItem* p = get_parent_item()) z += p->get_effective_z_index();
    }
    return std::clamp(z, Z_MIN, Z_MAX);
}

Transform2D CanvasItem::get_global_transform() const {
    Transform2D t = get_transform();
    // Each ancestor multiplies from the left, so a point goes through the item's own transform
    // first and the outermost one last.
    for (const CanvasItem* p = get_parent_item(); p; p = p->get_parent_item()) t = p->get_transform() * t;
    return t;
}

Transform2D CanvasItem::get_screen_transform() const {
    const CanvasLayer* layer = get_canvas_layer();
    return layer ? layer->get_transform() * get_global_transform() : get_global_transform();
}

CanvasItem* CanvasItem::get_parent_item() const {
    for (Node* n = get_parent(); n; n = n->get_parent()) {
        if (CanvasItem* ci = n->as_canvas_item()) return ci;
        if (n->as_canvas_layer()) return nullptr;
    }
    return nullptr;
}

CanvasLayer* CanvasItem::get_canvas_layer() const {
    for (Node* n = get_parent(); n; n = n->get_parent()) {
        if (CanvasLayer* layer = n->as_canvas_layer()) return layer;
    }
    return nullptr;
}

}  // namespace engine
