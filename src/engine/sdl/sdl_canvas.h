#pragma once

#include <SDL_render.h>

#include <memory>
#include <vector>

#include "engine/core/canvas.h"
#include "engine/sdl/render_device.h"
#include "engine/sdl/sdl_texture.h"

namespace engine {

class TextRenderer;

// The canvas on an SDL renderer. Everything is drawn as triangles through SDL_RenderGeometry:
// shapes tessellated with feathered edges (GeometryBuilder), sprites and textured polygons as
// textured triangles, text as textures from the TextRenderer. Consecutive drawing with the same
// texture (or none) is batched into one call; the order of drawing is kept.
class SdlCanvas : public Canvas {
public:
    struct Stats {
        int draw_calls = 0;
        int triangles = 0;
    };

    SdlCanvas(std::shared_ptr<RenderDevice> device, TextRenderer* text = nullptr);

    // Starts a frame: clears the target and sets the transform from logical units to pixels.
    void begin_frame(const Transform2D& view, Color clear_color = {0.0f, 0.0f, 0.0f, 1.0f});
    // Sends what is batched to the renderer (before a present or a read-back).
    void end_frame();
    void flush() { _flush(); }

    // Width of the fading edge in pixels.
    void set_feather(double pixels) { feather_ = pixels > 0.0 ? pixels : 1.0; }
    const Stats& stats() const { return stats_; }

    void set_transform(const Transform2D& transform) override;
    void set_modulate(const Color& modulate) override { modulate_ = modulate; }

    void draw_line(Vector2 from, Vector2 to, Color color, double width = 1.0) override;
    void draw_polyline(const std::vector<Vector2>& points, Color color, double width = 1.0,
                       bool closed = false) override;
    void draw_rect(const Rect2& rect, Color color, bool filled = true, double width = 1.0) override;
    void draw_circle(Vector2 center, double radius, Color color) override;
    void draw_arc(Vector2 center, double radius, double start_angle, double end_angle, Color color,
                  double width = 1.0) override;
    void draw_polygon(const std::vector<Vector2>& points, Color color) override;
    void draw_textured_polygon(const std::vector<Vector2>& points, const std::vector<Vector2>& uvs,
                               const std::shared_ptr<Texture>& texture, Color color) override;
    void draw_texture(const std::shared_ptr<Texture>& texture, const Rect2& dest, const Rect2& region, Color color,
                      bool flip_h = false, bool flip_v = false) override;
    void draw_text(std::string_view text, Vector2 position, const TextStyle& style) override;
    void draw_nine_patch(const std::shared_ptr<Texture>& texture, const Rect2& dest, double margin_left,
                         double margin_top, double margin_right, double margin_bottom, Color color,
                         bool draw_center = true) override;
    void push_clip_rect(const Rect2& rect) override;
    void pop_clip_rect() override;

private:
    SDL_Color _color(const Color& c) const;
    void _use(SDL_Texture* texture, const std::shared_ptr<SdlTexture>& owner);
    void _flush();
    void _apply_clip();
    void _textured_rect(const Rect2& dest, Vector2 uv0, Vector2 uv1, SDL_Color color);

    std::shared_ptr<RenderDevice> device_;
    TextRenderer* text_ = nullptr;
    Transform2D view_;
    Transform2D combined_;
    Color modulate_;
    double feather_ = 1.0;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batch_texture_ = nullptr;
    std::shared_ptr<SdlTexture> batch_owner_;  // keeps the batch's texture alive until the flush
    std::vector<SDL_Rect> clips_;
    Stats stats_;
};

}  // namespace engine
