#pragma once

#include <functional>

#include "engine/core/color.h"
#include "engine/core/node.h"
#include "engine/core/transform2d.h"
#include "engine/core/vector2.h"

namespace engine {

class Canvas;

// Something drawn on a canvas. Visibility, modulate, z index and transform pass from the nearest
// canvas item above (plain nodes in between are transparent); a canvas layer starts afresh, though
// a hidden item or layer above still hides everything below it.
class CanvasItem : public Node {
public:
    static constexpr int Z_MIN = -4096;
    static constexpr int Z_MAX = 4096;

    CanvasItem() = default;
    explicit CanvasItem(std::string name) : Node(std::move(name)) {}

    std::string_view get_class_name() const override { return "CanvasItem"; }
    CanvasItem* as_canvas_item() override { return this; }
    const CanvasItem* as_canvas_item() const override { return this; }

    bool is_visible() const { return visible_; }
    void set_visible(bool visible);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Inside a tree, and neither it nor any canvas item or layer above it is hidden.
    bool is_visible_in_tree() const;

    // Modulate tints this item and everything below it; self modulate this item's drawing only.
    Color get_modulate() const { return modulate_; }
    void set_modulate(const Color& color) { modulate_ = color; }
    Color get_self_modulate() const { return self_modulate_; }
    void set_self_modulate(const Color& color) { self_modulate_ = color; }
    // The product of the modulates above and this one's: what its children are tinted by.
    Color get_inherited_modulate() const;

    // Draw order within a layer: by effective z (relative to the parent item unless set
    // absolute), then tree order.
    int get_z_index() const { return z_index_; }
    void set_z_index(int z);
    bool is_z_relative() const { return z_relative_; }
    void set_z_as_relative(bool relative) { z_relative_ = relative; }
    int get_effective_z_index() const;

    // Drawn after `_draw`, in the same local space.
    std::function<void(Canvas&)> draw_callback;
    // The renderer redraws every frame; kept so that callers can say what they mean.
    void queue_redraw() { redraw_queued_ = true; }

    // Local transform relative to the parent item.
    virtual Transform2D get_transform() const { return {}; }
    // Relative to the canvas layer (or the root canvas).
    Transform2D get_global_transform() const;
    // On screen: the layer's transform applied to the global one. Input positions are screen
    // positions.
    Transform2D get_screen_transform() const;
    Vector2 to_global(Vector2 local) const { return get_global_transform().xform(local); }
    Vector2 to_local(Vector2 global) const { return get_global_transform().affine_inverse().xform(global); }
    Vector2 screen_to_local(Vector2 screen) const { return get_screen_transform().affine_inverse().xform(screen); }

    // The nearest canvas item above, through plain nodes; null at a canvas layer or the root.
    CanvasItem* get_parent_item() const;
    // The canvas layer this item draws in; null for the root canvas.
    CanvasLayer* get_canvas_layer() const;

    sigc::signal<void()> visibility_changed;

protected:
    virtual void _draw(Canvas& /*canvas*/) {}

private:
    friend class SceneTree;

    Color modulate_;
    Color self_modulate_;
    int z_index_ = 0;
    bool z_relative_ = true;
    bool visible_ = true;
    bool redraw_queued_ = false;
};

}  // namespace engine
