#pragma once

#include "engine/core/node.h"
#include "engine/core/transform2d.h"
#include "engine/core/vector2.h"

namespace engine {

// A separate canvas: its items draw above every layer with a smaller number (the root canvas is
// layer 0), through the layer's own offset, rotation and scale.
class CanvasLayer : public Node {
public:
    CanvasLayer() = default;
    explicit CanvasLayer(std::string name, int layer = 1) : Node(std::move(name)), layer_(layer) {}

    std::string_view get_class_name() const override { return "CanvasLayer"; }
    CanvasLayer* as_canvas_layer() override { return this; }
    const CanvasLayer* as_canvas_layer() const override { return this; }

    int get_layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer; }
    bool is_visible() const { return visible_; }
    void set_visible(bool visible);
    Vector2 get_offset() const { return offset_; }
    void set_offset(Vector2 offset) { offset_ = offset; }
    double get_rotation() const { return rotation_; }
    void set_rotation(double radians) { rotation_ = radians; }
    Vector2 get_scale() const { return scale_; }
    void set_scale(Vector2 scale) { scale_ = scale; }
    Transform2D get_transform() const { return Transform2D::make(offset_, rotation_, scale_); }

private:
    int layer_ = 1;
    bool visible_ = true;
    Vector2 offset_;
    double rotation_ = 0.0;
    Vector2 scale_{1.0, 1.0};
};

}  // namespace engine
