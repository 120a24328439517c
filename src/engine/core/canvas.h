#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/rect2.h"
#include "engine/core/transform2d.h"
#include "engine/core/vector2.h"

namespace engine {

class Texture;
struct TextStyle;

// The drawing surface a canvas item paints on. The node tree sets the item's global transform and
// its inherited modulate before calling the item's draw; coordinates passed to the primitives are
// in the item's local space. The SDL backend implements it; tests may record the calls.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void set_transform(const Transform2D& transform) = 0;
    virtual void set_modulate(const Color& modulate) = 0;

    virtual void draw_line(Vector2 from, Vector2 to, Color color, double width = 1.0) = 0;
    virtual void draw_polyline(const std::vector<Vector2>& points, Color color, double width = 1.0,
                               bool closed = false) = 0;
    virtual void draw_rect(const Rect2& rect, Color color, bool filled = true, double width = 1.0) = 0;
    virtual void draw_circle(Vector2 center, double radius, Color color) = 0;
    // An arc of the circle from start to end angle (radians, clockwise on screen as y grows
    // downward), stroked `width` wide; a full turn with a width draws a ring.
    virtual void draw_arc(Vector2 center, double radius, double start_angle, double end_angle, Color color,
                          double width = 1.0) = 0;
    // A filled polygon, convex or star-shaped about its centroid.
    virtual void draw_polygon(const std::vector<Vector2>& points, Color color) = 0;
    virtual void draw_textured_polygon(const std::vector<Vector2>& points, const std::vector<Vector2>& uvs,
                                       const std::shared_ptr<Texture>& texture, Color color) = 0;
    // The texture (or its `region` in texture pixels, when the region has a size) drawn into `dest`.
    virtual void draw_texture(const std::shared_ptr<Texture>& texture, const Rect2& dest, const Rect2& region,
                              Color color, bool flip_h = false, bool flip_v = false) = 0;
    // Text with its top-left corner at `position`, wrapped to the style's width when it has one.
    virtual void draw_text(std::string_view text, Vector2 position, const TextStyle& style) = 0;
};

}  // namespace engine
