/*
 * Converts a global position into the parent item's space before storing it in position_.
 */
#include "engine/core/node2d.h"

namespace engine {

void Node2D::set_global_position(Vector2 position) {
    const CanvasItem* parent = get_parent_item();
    position_ = parent ? parent->get_global_transform().affine_inverse().xform(position) : position;
}

}  // namespace engine
