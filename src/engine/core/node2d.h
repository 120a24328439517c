/*
 * Keeps position, rotation and scale as separate fields and builds the local transform from them
 * on request.
 */
#pragma once

#include "engine/core/canvas_item.h"

namespace engine {

// A canvas item placed by position, rotation (radians) and scale.
class Node2D : public CanvasItem {
public:
    Node2D() = default;
    explicit Node2D(std::string name) : CanvasItem(std::move(name)) {}

    std::string_view get_class_name() const override { return "Node2D"; }

    Vector2 get_position() const { return position_; }
    void set_position(Vector2 position) { position_ = position; }
    double get_rotation() const { return rotation_; }
    void set_rotation(double radians) { rotation_ = radians; }
    Vector2 get_scale() const { return scale_; }
    void set_scale(Vector2 scale) { scale_ = scale; }

    Vector2 get_global_position() const { return get_global_transform().origin; }
    void set_global_position(Vector2 position);

    // Composed anew on each call, so the setters only store a value and have no cached matrix to
    // refresh.
    Transform2D get_transform() const override { return Transform2D::make(position_, rotation_, scale_); }

private:
    Vector2 position_;
    double rotation_ = 0.0;
    // Starts at one on both axes; zero would collapse the item to a point.
    Vector2 scale_{1.0, 1.0};
};

}  // namespace engine
