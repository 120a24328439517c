#pragma once

#include <SDL_render.h>

#include <memory>
#include <vector>

#include "engine/core/canvas.h"
#include "engine/sdl/copy_cache.h"
#include "engine/sdl/render_device.h"
#include "engine/sdl/shape_cache.h"
#include "engine/sdl/sdl_texture.h"
#include "engine/sdl/texture_pixels.h"

namespace engine {

class TextRenderer;

// The canvas on an SDL renderer. Shapes are tessellated with feathered edges (GeometryBuilder)
// and drawn as triangles through SDL_RenderGeometry; sprites, nine-patches and text (textures
// from the TextRenderer) are textured quads. Consecutive drawing with the same texture (or none)
// is batched into one call; the order of drawing is kept. A GPU draws every batch as triangles.
// On the software renderer small shapes are drawn from textures of their meshes (ShapeCache),
// since its rasteriser is slow on the many thin triangles of a feathered edge and on mirrored
// copies, and upright quads are sent as plain copies. There the canvas also draws into the
// renderer's own pixels what SDL blends slowly: triangles (TriangleFiller, with SDL's coverage),
// copies one to one, tinted, or resized to the nearest texel or with SDL's smoothing filter
// (CopyBlitter), from textures' pixels held in memory (TexturePixels); the rest is SDL's.
class SdlCanvas : public Canvas {
public:
    struct Stats {
        int draw_calls = 0;  // batches sent: one texture (or none), triangles or copies
        int triangles = 0;
        int copies = 0;  // quads sent as plain copies
        int cached_shapes = 0;       // shapes drawn from cached textures
        int shape_textures_made = 0;  // of them, the ones whose texture was made this frame
        int kept_copies = 0;          // resized or turned copies drawn from a CopyCache texture
    };
    // A textured quad or text run as drawn: its raster, the texels it shows and where, in pixels.
    struct DrawnQuad {
        SDL_Texture* texture = nullptr;
        SDL_Rect source{};
        SDL_FRect dest{};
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
    // Drawing for the software renderer, on by default there (a GPU draws shapes and mirrored
    // pictures as they come): filled shapes from cached textures of their meshes, mirrored pictures
    // from mirrored rasters, so that both become plain copies.
    void set_software_caching(bool on);
    bool software_caching() const { return shape_cache_ != nullptr; }
    // Shape textures held now (none without software caching).
    std::size_t cached_shape_textures() const { return shape_cache_ ? shape_cache_->size() : 0; }
    // Collects every textured quad and text run drawn until it is set to null (for the frame
    // benchmark's floor, which replays them as plain copies).
    void set_quad_log(std::vector<DrawnQuad>* log) { quad_log_ = log; }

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
    Transform2D pixel_transform() const override { return combined_; }
    // On the software renderer (with its caching on) a TargetTexture painted by a canvas of its
    // own; elsewhere none, since a GPU draws the pieces as cheaply as their copy.
    std::shared_ptr<Texture> compose(int width, int height, const std::function<void(Canvas&)>& paint,
                                     bool opaque) override;

private:
    // A quad sent as a copy: the texels and the whole-pixel place, and its tint.
    struct Copy {
        SDL_Rect source{};
        SDL_FRect dest{};
        SDL_Color color{};
    };

    SDL_Color _color(const Color& c) const;
    // Makes `texture` the batch's, as triangles or as copies; a change of either sends the batch.
    void _use(SDL_Texture* texture, const std::shared_ptr<SdlTexture>& owner, bool copies = false);
    // Adds a quad of the batch's texture as a copy when it is one: software drawing, an upright
    // transform, texture coordinates running forward within the texture. False when it is not.
    // `serial` names the batch texture's pixels (zero: unnamed), so a resized or tinted copy can
    // come from a texture of its own.
    bool _copy(const Rect2& dest, Vector2 uv0, Vector2 uv1, SDL_Color color, std::uint64_t serial);
    // A turned quad of the batch's texture as a copy of a CopyCache texture holding it turned;
    // false when the transform shears or mirrors, or no such texture is kept (yet).
    bool _turned_copy(const Rect2& dest, Vector2 uv0, Vector2 uv1, SDL_Color color, std::uint64_t serial);
    // The same for a quad given on the screen: its centre, size in pixels and turn in radians.
    bool _turned_copy_at(Vector2 centre, double pixel_width, double pixel_height, double angle, Vector2 uv0,
                         Vector2 uv1, SDL_Color color, std::uint64_t serial);
    // Adds a copy to the batch, from a CopyCache texture where one holds it as it would be drawn.
    void _add_copy(const SDL_Rect& source, const SDL_FRect& place, SDL_Color color, std::uint64_t serial);
    void _flush();
    // Fills the batch's triangles straight into the software renderer's pixels, textured from
    // the batch texture's pixels in memory; false where either cannot be reached (the renderer
    // draws them then).
    bool _fill_on_surface();
    // The clip on the software renderer's pixels.
    SDL_Rect _surface_clip(const SDL_Surface& surface) const;
    void _apply_clip();
    // A quad of `raster` (kept alive by `owner`): a copy where it can be one, else two triangles.
    void _textured_rect(SDL_Texture* raster, const std::shared_ptr<SdlTexture>& owner, const Rect2& dest, Vector2 uv0,
                        Vector2 uv1, SDL_Color color, std::uint64_t serial);
    // A filled polygon: from the shape cache where it keeps one, else as triangles.
    void _shape(const std::vector<Vector2>& points, Color color);
    void _log_quad(const Vector2 corners[4], Vector2 uv0, Vector2 uv1);

    std::shared_ptr<RenderDevice> device_;
    TextRenderer* text_ = nullptr;
    Transform2D view_;
    Transform2D combined_;
    Color modulate_;
    double feather_ = 1.0;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Copy> copies_;
    bool batch_copies_ = false;
    SDL_Texture* batch_texture_ = nullptr;
    std::shared_ptr<SdlTexture> batch_owner_;  // keeps the batch's texture alive until the flush
    std::uint64_t batch_serial_ = 0;           // names the batch texture's pixels (zero: unnamed)
    std::vector<SDL_Rect> clips_;
    Stats stats_;
    std::unique_ptr<TexturePixels> texture_pixels_;  // before the caches that keep pixels in it
    std::unique_ptr<ShapeCache> shape_cache_;
    std::unique_ptr<CopyCache> copy_cache_;
    std::vector<Vector2> pixel_points_;
    std::vector<SDL_Vertex> shape_vertices_;
    std::vector<int> shape_indices_;
    std::vector<DrawnQuad>* quad_log_ = nullptr;
    // Compositions: the canvas that paints them, and those drawn since the frame began, held
    // until what is batched of them is sent.
    std::unique_ptr<SdlCanvas> composer_;
    std::vector<std::shared_ptr<const Texture>> composed_drawn_;
};

}  // namespace engine
