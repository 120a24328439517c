#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/rect2.h"
#include "engine/core/texture.h"
#include "engine/core/transform2d.h"
#include "engine/core/vector2.h"

namespace engine {

struct TextStyle;

// The drawing surface a canvas item paints on. The node tree sets the item's global transform and
// its inherited modulate before calling the item's draw; coordinates passed to the primitives are
// in the item's local space. The SDL backend implements it; tests may record the calls.
// Lines, arcs, circles and polygons are antialiased; texture coordinates are in texture pixels.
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

    // A nine-patch frame: the texture's corners keep their size (the margins, in texture pixels,
    // give the same size in local units), its edges stretch along one axis and its centre along
    // both. Margins that do not fit `dest` shrink in proportion. The default splits it into nine
    // draw_texture calls; a backend may draw it at once.
    virtual void draw_nine_patch(const std::shared_ptr<Texture>& texture, const Rect2& dest, double margin_left,
                                 double margin_top, double margin_right, double margin_bottom, Color color,
                                 bool draw_center = true);
    // Restricts later drawing to a rectangle of the current local space (its screen bounds), within
    // any clip already pushed; a pop restores the previous clip. No-ops unless a backend clips.
    virtual void push_clip_rect(const Rect2& rect) { (void)rect; }
    virtual void pop_clip_rect() {}

    // The transform in force from the current local space to the pixels drawn on (the view times
    // the item's transform), so that a picture can be lined up with whole pixels.
    virtual Transform2D pixel_transform() const = 0;
    // Off-screen composition: a new picture of `width` by `height` pixels, transparent, that
    // `paint` draws into through a canvas of its own (its local units are the picture's pixels
    // until `paint` sets a transform). Drawn back with draw_texture at its own size in pixels it
    // is one plain copy. `opaque` promises that the paint covers every pixel with full opacity,
    // so an untinted copy need not blend. Null where this canvas does not compose (it keeps no
    // pixels, or drawing the pieces costs it no more): draw them directly instead.
    virtual std::shared_ptr<Texture> compose(int width, int height, const std::function<void(Canvas&)>& paint,
                                             bool opaque) {
        (void)width, (void)height, (void)paint, (void)opaque;
        return nullptr;
    }

    // The nine source and destination rectangles of a nine-patch, in row order (top-left first);
    // pieces without area are left out. Shared by the default and the backends.
    struct NinePatchPiece {
        Rect2 dest;
        Rect2 region;
        bool center = false;
    };
    static std::vector<NinePatchPiece> nine_patch_pieces(Vector2 texture_size, const Rect2& dest, double margin_left,
                                                         double margin_top, double margin_right,
                                                         double margin_bottom);
};

inline std::vector<Canvas::NinePatchPiece> Canvas::nine_patch_pieces(Vector2 texture_size, const Rect2& dest,
                                                                    double margin_left, double margin_top,
                                                                    double margin_right, double margin_bottom) {
    std::vector<NinePatchPiece> pieces;
    if (texture_size.x <= 0.0 || texture_size.y <= 0.0 || dest.size.x <= 0.0 || dest.size.y <= 0.0) return pieces;
    auto clamp_pair = [](double& a, double& b, double source, double target) {
        a = std::clamp(a, 0.0, source);
        b = std::clamp(b, 0.0, source - a);
        // Destination margins equal the source margins unless they overflow the target.
        return (a + b > target && a + b > 0.0) ? target / (a + b) : 1.0;
    };
    double l = margin_left, r = margin_right, t = margin_top, b = margin_bottom;
    const double sx = clamp_pair(l, r, texture_size.x, dest.size.x);
    const double sy = clamp_pair(t, b, texture_size.y, dest.size.y);
    const double src_x[4] = {0.0, l, texture_size.x - r, texture_size.x};
    const double src_y[4] = {0.0, t, texture_size.y - b, texture_size.y};
    const double dst_x[4] = {dest.position.x, dest.position.x + l * sx, dest.end().x - r * sx, dest.end().x};
    const double dst_y[4] = {dest.position.y, dest.position.y + t * sy, dest.end().y - b * sy, dest.end().y};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect2 region{src_x[col], src_y[row], src_x[col + 1] - src_x[col], src_y[row + 1] - src_y[row]};
            const Rect2 target{dst_x[col], dst_y[row], dst_x[col + 1] - dst_x[col], dst_y[row + 1] - dst_y[row]};
            if (region.size.x <= 0.0 || region.size.y <= 0.0 || target.size.x <= 0.0 || target.size.y <= 0.0) continue;
            pieces.push_back({target, region, row == 1 && col == 1});
        }
    }
    return pieces;
}

inline void Canvas::draw_nine_patch(const std::shared_ptr<Texture>& texture, const Rect2& dest, double margin_left,
                                    double margin_top, double margin_right, double margin_bottom, Color color,
                                    bool draw_center) {
    if (!texture) return;
    for (const NinePatchPiece& piece :
         nine_patch_pieces(texture->size(), dest, margin_left, margin_top, margin_right, margin_bottom)) {
        if (piece.center && !draw_center) continue;
        draw_texture(texture, piece.dest, piece.region, color);
    }
}

}  // namespace engine
