#include "engine/sdl/sdl_canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/text_style.h"
#include "engine/sdl/copy_blitter.h"
#include "engine/sdl/geometry_builder.h"
#include "engine/sdl/target_texture.h"
#include "engine/sdl/text_renderer.h"
#include "engine/sdl/triangle_filler.h"

namespace engine {

namespace {

constexpr double FULL_TURN = 2.0 * std::numbers::pi;
// How far a drawn edge may run diagonally in one piece where SDL's software rasteriser fills
// it (see GeometryBuilder::set_diagonal_piece); our own filling needs no pieces.
constexpr double DIAGONAL_PIECE = 16.0;

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Texture coordinates that run forward and stay within the texture: a region a copy can show.
bool forward_within(Vector2 uv0, Vector2 uv1) {
    return uv0.x < uv1.x && uv0.y < uv1.y && uv0.x >= 0.0 && uv0.y >= 0.0 && uv1.x <= 1.0 && uv1.y <= 1.0;
}

// The texels of a `width` by `height` texture between two texture coordinates, as the renderer
// takes them for a textured quad.
SDL_Rect texels(int width, int height, Vector2 uv0, Vector2 uv1) {
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    SDL_Rect source{static_cast<int>(static_cast<float>(uv0.x) * fw), static_cast<int>(static_cast<float>(uv0.y) * fh),
                    0, 0};
    source.w = static_cast<int>(static_cast<float>(uv1.x) * fw - static_cast<float>(source.x));
    source.h = static_cast<int>(static_cast<float>(uv1.y) * fh - static_cast<float>(source.y));
    return source;
}

}  // namespace

SdlCanvas::SdlCanvas(std::shared_ptr<RenderDevice> device, TextRenderer* text)
    : device_(std::move(device)), text_(text) {
    vertices_.reserve(4096);
    indices_.reserve(8192);
    set_software_caching(device_ && device_->is_software());
}

void SdlCanvas::set_software_caching(bool on) {
    if (on == (shape_cache_ != nullptr)) return;
    // The batch may hold one of the cache's textures.
    _flush();
    batch_texture_ = nullptr;
    batch_owner_.reset();
    if (on && device_) {
        texture_pixels_ = std::make_unique<TexturePixels>(device_);
        shape_cache_ = std::make_unique<ShapeCache>(device_, texture_pixels_.get());
        copy_cache_ = std::make_unique<CopyCache>(device_, texture_pixels_.get());
    } else {
        // Before the pixels they keep.
        shape_cache_.reset();
        copy_cache_.reset();
        texture_pixels_.reset();
    }
}

void SdlCanvas::begin_frame(const Transform2D& view, Color clear_color) {
    _flush();
    batch_texture_ = nullptr;
    batch_owner_.reset();
    view_ = view;
    combined_ = view;
    modulate_ = Color{};
    clips_.clear();
    composed_drawn_.clear();
    stats_ = {};
    if (shape_cache_) shape_cache_->next_frame();
    if (copy_cache_) copy_cache_->next_frame();
    if (texture_pixels_) texture_pixels_->next_frame();
    SDL_Renderer* r = device_->renderer();
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, channel(clear_color.r), channel(clear_color.g), channel(clear_color.b),
                           channel(clear_color.a));
    SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}

void SdlCanvas::end_frame() {
    _flush();
    batch_owner_.reset();
    batch_texture_ = nullptr;
    composed_drawn_.clear();
}

void SdlCanvas::set_transform(const Transform2D& transform) { combined_ = view_ * transform; }

SDL_Color SdlCanvas::_color(const Color& c) const {
    const Color m = c * modulate_;
    return {channel(m.r), channel(m.g), channel(m.b), channel(m.a)};
}

void SdlCanvas::_use(SDL_Texture* texture, const std::shared_ptr<SdlTexture>& owner, bool copies) {
    if (texture != batch_texture_ || copies != batch_copies_) {
        _flush();
        batch_texture_ = texture;
        batch_copies_ = copies;
        batch_serial_ = 0;
    }
    if (owner) batch_owner_ = owner;
}

void SdlCanvas::_flush() {
    if (!copies_.empty() && batch_texture_) {
        SDL_Renderer* r = device_->renderer();
        // Copies of pixels held in memory are drawn by us straight onto the software renderer's
        // pixels, as SDL would draw them: one to one, tinted, or resized (to the nearest texel, or
        // smoothed by its filter); copies SDL would clip in its own way are SDL's.
        SDL_Surface* surface = nullptr;
        const SDL_Surface* held = nullptr;
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        if (shape_cache_ && texture_pixels_ && batch_serial_ != 0 &&
            SDL_GetTextureBlendMode(batch_texture_, &mode) == 0 && mode == SDL_BLENDMODE_BLEND) {
            surface = device_->software_surface();
            if (surface) held = texture_pixels_->get(batch_serial_, batch_texture_);
        }
        SDL_ScaleMode scale = SDL_ScaleModeLinear;
        const bool nearest =
            held && SDL_GetTextureScaleMode(batch_texture_, &scale) == 0 && scale == SDL_ScaleModeNearest;
        const SDL_Rect clip = surface ? _surface_clip(*surface) : SDL_Rect{};
        bool queued = true;  // what SDL holds back lies under the first copy
        // The tint is the texture's while it is copied: set only when it changes, and left white.
        SDL_Color tint{255, 255, 255, 255};
        for (const Copy& copy : copies_) {
            const SDL_Color& c = copy.color;
            const bool white = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
            // The renderer cuts a copy's place to whole pixels toward zero.
            const SDL_Rect to{static_cast<int>(copy.dest.x), static_cast<int>(copy.dest.y),
                              static_cast<int>(copy.dest.w), static_cast<int>(copy.dest.h)};
            const bool same_size = to.w == copy.source.w && to.h == copy.source.h;
            if (held) {
                if (queued) SDL_RenderFlush(r);
                queued = false;
                const TriangleFiller::Target target = TriangleFiller::target_of(*surface);
                const TriangleFiller::Source source = TriangleFiller::source_of(*held);
                bool drawn = true;
                if (same_size && white) {
                    CopyBlitter::blend(target, clip, source, copy.source, to.x, to.y);
                } else if (same_size || nearest) {
                    // A tinted or (sampled to the nearest texel) resized copy, where the clip does not cut it.
                    drawn = CopyBlitter::resize(target, clip, source, copy.source, to, c, true);
                } else {
                    // A smoothed resized copy: SDL resizes it whole, then clips the copy, unless it
                    // lies on the pixels and only the clip cuts it (then it clips the texels first).
                    SDL_Rect cut{};
                    const bool on_surface =
                        to.x >= 0 && to.y >= 0 && to.x + to.w <= surface->w && to.y + to.h <= surface->h;
                    const bool uncut = SDL_IntersectRect(&to, &clip, &cut) && SDL_RectEquals(&to, &cut);
                    drawn = (!on_surface || uncut) &&
                            CopyBlitter::resize_smooth(target, clip, source, copy.source, to, c, true);
                }
                if (drawn) continue;
            }
            if (c.r != tint.r || c.g != tint.g || c.b != tint.b) SDL_SetTextureColorMod(batch_texture_, c.r, c.g, c.b);
            if (c.a != tint.a) SDL_SetTextureAlphaMod(batch_texture_, c.a);
            tint = c;
            SDL_RenderCopyF(r, batch_texture_, &copy.source, &copy.dest);
            queued = true;
        }
        if (tint.r != 255 || tint.g != 255 || tint.b != 255) SDL_SetTextureColorMod(batch_texture_, 255, 255, 255);
        if (tint.a != 255) SDL_SetTextureAlphaMod(batch_texture_, 255);
        ++stats_.draw_calls;
        stats_.copies += static_cast<int>(copies_.size());
    }
    copies_.clear();
    if (!indices_.empty()) {
        if (!_fill_on_surface()) {
            SDL_RenderGeometry(device_->renderer(), batch_texture_, vertices_.data(),
                               static_cast<int>(vertices_.size()), indices_.data(), static_cast<int>(indices_.size()));
        }
        ++stats_.draw_calls;
        stats_.triangles += static_cast<int>(indices_.size() / 3);
    }
    vertices_.clear();
    indices_.clear();
}

SDL_Rect SdlCanvas::_surface_clip(const SDL_Surface& surface) const {
    return clips_.empty() ? SDL_Rect{0, 0, surface.w, surface.h} : clips_.back();
}

bool SdlCanvas::_fill_on_surface() {
    SDL_Surface* surface = shape_cache_ ? device_->software_surface() : nullptr;
    if (!surface) return false;
    // The texels of a textured batch, in memory; blending other than over (or none) is SDL's.
    const SDL_Surface* held = nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if (batch_texture_) {
        if (!texture_pixels_ || batch_serial_ == 0 || SDL_GetTextureBlendMode(batch_texture_, &mode) != 0 ||
            (mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_NONE)) {
            return false;
        }
        held = texture_pixels_->get(batch_serial_, batch_texture_);
        if (!held) return false;
    }
    // What the renderer holds back goes first: it lies under these triangles.
    SDL_RenderFlush(device_->renderer());
    const SDL_Rect clip = _surface_clip(*surface);
    if (clip.w <= 0 || clip.h <= 0) return true;
    const int vertex_count = static_cast<int>(vertices_.size()), index_count = static_cast<int>(indices_.size());
    if (held) {
        TriangleFiller::fill_textured(TriangleFiller::target_of(*surface), clip, TriangleFiller::source_of(*held),
                                      mode == SDL_BLENDMODE_BLEND, vertices_.data(), vertex_count, indices_.data(),
                                      index_count);
    } else {
        TriangleFiller::fill(TriangleFiller::target_of(*surface), clip, vertices_.data(), vertex_count,
                             indices_.data(), index_count);
    }
    return true;
}

void SdlCanvas::_shape(const std::vector<Vector2>& points, Color color) {
    const SDL_Color c = _color(color);
    if (c.a == 0) return;
    const auto build = [&](GeometryBuilder& builder, SDL_Color colour) {
        builder.fill_polygon(points, combined_, colour);
    };
    if (shape_cache_) {
        pixel_points_.clear();
        for (const Vector2& p : points) pixel_points_.push_back(combined_.xform(p));
        const std::uint64_t made = shape_cache_->misses();
        const ShapeCache::Placed placed = shape_cache_->get_polygon(
            pixel_points_, feather_, [&](std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
                GeometryBuilder white(vertices, indices, feather_);
                build(white, SDL_Color{255, 255, 255, 255});
            });
        stats_.shape_textures_made += static_cast<int>(shape_cache_->misses() - made);
        if (placed.texture) {
            const SDL_Rect& r = placed.rect;
            _use(placed.texture, nullptr, true);
            _add_copy({0, 0, r.w, r.h},
                      {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                       static_cast<float>(r.h)},
                      c, placed.serial);
            ++stats_.cached_shapes;
            return;
        }
    }
    _use(nullptr, nullptr);
    GeometryBuilder builder(vertices_, indices_, feather_);
    // An opaque upright rectangle's whole pixels are filled unblended where fills are done by
    // the CPU: what is under them is covered anyway, and an unblended fill is a plain write.
    SDL_Rect solid{0, 0, 0, 0};
    if (shape_cache_ && c.a == 255) builder.set_solid_rect(&solid);
    if (shape_cache_ && !device_->software_surface()) builder.set_diagonal_piece(DIAGONAL_PIECE);
    const std::size_t first_vertex = vertices_.size(), first_index = indices_.size();
    build(builder, c);
    if (solid.w <= 0 || solid.h <= 0) return;
    // The fill goes after what is batched and before the rest of the shape.
    shape_vertices_.assign(vertices_.begin() + static_cast<std::ptrdiff_t>(first_vertex), vertices_.end());
    shape_indices_.assign(indices_.begin() + static_cast<std::ptrdiff_t>(first_index), indices_.end());
    vertices_.resize(first_vertex);
    indices_.resize(first_index);
    _flush();
    SDL_Renderer* r = device_->renderer();
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(r, &solid);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    ++stats_.draw_calls;
    vertices_ = shape_vertices_;
    for (const int index : shape_indices_) indices_.push_back(index - static_cast<int>(first_vertex));
}

void SdlCanvas::draw_line(Vector2 from, Vector2 to, Color color, double width) {
    draw_polyline({from, to}, color, width, false);
}

void SdlCanvas::draw_polyline(const std::vector<Vector2>& points, Color color, double width, bool closed) {
    if (points.size() < 2) return;
    // Strokes are drawn as they come: thin ones sample differently from a texture at the edges.
    _use(nullptr, nullptr);
    GeometryBuilder builder(vertices_, indices_, feather_);
    if (shape_cache_ && !device_->software_surface()) builder.set_diagonal_piece(DIAGONAL_PIECE);
    builder.stroke_polyline(points, closed, width, combined_, _color(color));
}

void SdlCanvas::draw_rect(const Rect2& rect, Color color, bool filled, double width) {
    const Vector2 a = rect.position, c = rect.end();
    const std::vector<Vector2> corners{a, {c.x, a.y}, c, {a.x, c.y}};
    if (filled) {
        draw_polygon(corners, color);
    } else {
        draw_polyline(corners, color, width, true);
    }
}

void SdlCanvas::draw_circle(Vector2 center, double radius, Color color) {
    if (!(radius > 0.0)) return;
    std::vector<Vector2> points =
        GeometryBuilder::arc_points(center, radius, 0.0, FULL_TURN, GeometryBuilder::screen_scale(combined_));
    points.pop_back();
    draw_polygon(points, color);
}

void SdlCanvas::draw_arc(Vector2 center, double radius, double start_angle, double end_angle, Color color,
                         double width) {
    if (!(radius > 0.0)) return;
    std::vector<Vector2> points = GeometryBuilder::arc_points(center, radius, start_angle, end_angle,
                                                              GeometryBuilder::screen_scale(combined_));
    const bool ring = std::abs(end_angle - start_angle) >= FULL_TURN - 1e-9;
    if (ring && points.size() > 2) points.pop_back();
    draw_polyline(points, color, width, ring);
}

void SdlCanvas::draw_polygon(const std::vector<Vector2>& points, Color color) {
    if (points.size() < 3) return;
    _shape(points, color);
}

void SdlCanvas::draw_textured_polygon(const std::vector<Vector2>& points, const std::vector<Vector2>& uvs,
                                      const std::shared_ptr<Texture>& texture, Color color) {
    auto sdl = std::dynamic_pointer_cast<SdlTexture>(texture);
    if (!sdl || sdl->is_empty() || points.size() < 3 || uvs.size() != points.size()) return;
    const Vector2 size = sdl->size();
    // Pick the raster from the polygon's extent against its texture extent.
    double extent = 0.0, uv_extent = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        extent = std::max(extent, points[i].distance_to(points[0]));
        uv_extent = std::max(uv_extent, uvs[i].distance_to(uvs[0]));
    }
    const double ratio = uv_extent > 0.0 ? extent / uv_extent : 1.0;
    Vector2 raster_size;
    SDL_Texture* raster = sdl->raster(GeometryBuilder::screen_scale(combined_) * ratio, raster_size);
    if (!raster) return;
    std::vector<Vector2> normalised(uvs.size());
    for (std::size_t i = 0; i < uvs.size(); ++i) normalised[i] = {uvs[i].x / size.x, uvs[i].y / size.y};
    if (shape_cache_ && points.size() == 4) {
        // A picture laid whole on a turned rectangle is a turned copy like any other.
        const Vector2 p0 = combined_.xform(points[0]), p1 = combined_.xform(points[1]);
        const Vector2 p2 = combined_.xform(points[2]), p3 = combined_.xform(points[3]);
        const Vector2 across = p1 - p0, down = p3 - p0;
        const double a = across.length(), d = down.length();
        const bool whole = normalised[0] == Vector2{0.0, 0.0} && normalised[1] == Vector2{1.0, 0.0} &&
                           normalised[2] == Vector2{1.0, 1.0} && normalised[3] == Vector2{0.0, 1.0};
        const bool rectangle = a > 0.0 && d > 0.0 && std::abs(across.dot(down)) <= 1e-6 * a * d &&
                               across.cross(down) > 0.0 && (p0 + across + down).distance_to(p2) <= 1e-6 * (a + d);
        if (whole && rectangle) {
            _use(raster, sdl, true);
            if (_turned_copy_at((p0 + p2) * 0.5, a, d, std::atan2(across.y, across.x), {0.0, 0.0}, {1.0, 1.0},
                                _color(color), sdl->serial(raster))) {
                return;
            }
        }
    }
    _use(raster, sdl);
    batch_serial_ = sdl->serial(raster);
    GeometryBuilder(vertices_, indices_, feather_).textured_polygon(points, normalised, combined_, _color(color));
}

void SdlCanvas::_add_copy(const SDL_Rect& source, const SDL_FRect& place, SDL_Color color, std::uint64_t serial) {
    // The renderer cuts a copy's place to whole pixels, its corner and its size each toward zero.
    const int width = static_cast<int>(place.w), height = static_cast<int>(place.h);
    std::uint64_t kept_serial = 0;
    SDL_Texture* kept =
        copy_cache_ ? copy_cache_->get(serial, batch_texture_, source, width, height, 0, &kept_serial) : nullptr;
    if (!kept) {
        batch_serial_ = serial;
        copies_.push_back({source, place, color});
        return;
    }
    _use(kept, nullptr, true);
    batch_serial_ = kept_serial;
    copies_.push_back({{0, 0, width, height},
                       {place.x, place.y, static_cast<float>(width), static_cast<float>(height)}, color});
    ++stats_.kept_copies;
}

bool SdlCanvas::_copy(const Rect2& dest, Vector2 uv0, Vector2 uv1, SDL_Color color, std::uint64_t serial) {
    const bool upright =
        combined_.x.y == 0.0 && combined_.y.x == 0.0 && combined_.x.x > 0.0 && combined_.y.y > 0.0;
    if (!shape_cache_ || !upright || !forward_within(uv0, uv1)) return false;
    int w = 0, h = 0;
    if (SDL_QueryTexture(batch_texture_, nullptr, nullptr, &w, &h) != 0) return false;
    const Vector2 a = combined_.xform(dest.position), b = combined_.xform(dest.end());
    if (!a.is_finite() || !b.is_finite() || !(a.x < b.x) || !(a.y < b.y)) return false;
    // Texels and place as the renderer takes them from a textured quad (it places a copy on the
    // whole pixel its corner falls in, its size cut to whole pixels), so pictures stay as they were.
    const SDL_Rect source = texels(w, h, uv0, uv1);
    const float x0 = static_cast<float>(a.x), y0 = static_cast<float>(a.y);
    const SDL_FRect place{x0, y0, static_cast<float>(b.x) - x0, static_cast<float>(b.y) - y0};
    if (source.w <= 0 || source.h <= 0 || color.a == 0) return true;
    // Noted as the picture's own quad, whatever texture it is copied from.
    if (quad_log_) quad_log_->push_back({batch_texture_, source, place});
    _add_copy(source, place, color, serial);
    return true;
}

bool SdlCanvas::_turned_copy(const Rect2& dest, Vector2 uv0, Vector2 uv1, SDL_Color color, std::uint64_t serial) {
    if (!copy_cache_ || serial == 0 || color.a == 0 || !forward_within(uv0, uv1)) return false;
    // Turned and scaled, each axis on its own, but neither sheared nor mirrored.
    const Vector2 x{combined_.x.x, combined_.x.y}, y{combined_.y.x, combined_.y.y};
    const double sx = x.length(), sy = y.length();
    if (!(sx > 0.0) || !(sy > 0.0) || std::abs(x.dot(y)) > 1e-6 * sx * sy || x.cross(y) <= 0.0) return false;
    const Vector2 centre = combined_.xform(dest.position + dest.size * 0.5);
    if (!_turned_copy_at(centre, std::abs(dest.size.x) * sx, std::abs(dest.size.y) * sy, std::atan2(x.y, x.x), uv0,
                         uv1, color, serial)) {
        return false;
    }
    if (quad_log_) {
        const Vector2 corners[4] = {dest.position, {dest.end().x, dest.position.y}, dest.end(),
                                    {dest.position.x, dest.end().y}};
        _log_quad(corners, uv0, uv1);
    }
    return true;
}

bool SdlCanvas::_turned_copy_at(Vector2 centre, double pixel_width, double pixel_height, double angle, Vector2 uv0,
                                Vector2 uv1, SDL_Color color, std::uint64_t serial) {
    const int width = static_cast<int>(std::lround(pixel_width)), height = static_cast<int>(std::lround(pixel_height));
    if (!copy_cache_ || serial == 0 || color.a == 0 || width <= 0 || height <= 0 || !centre.is_finite()) return false;
    int w = 0, h = 0;
    if (SDL_QueryTexture(batch_texture_, nullptr, nullptr, &w, &h) != 0) return false;
    const SDL_Rect source = texels(w, h, uv0, uv1);
    if (source.w <= 0 || source.h <= 0) return false;
    const int turn = CopyCache::turn_step(angle);
    std::uint64_t kept_serial = 0;
    SDL_Texture* kept = copy_cache_->get(serial, batch_texture_, source, width, height, turn, &kept_serial);
    if (!kept) return false;
    int box_width = 0, box_height = 0;
    CopyCache::turned_box(width, height, turn, box_width, box_height);
    // The box is centred on the quad's centre, on whole pixels like any copy.
    const SDL_FRect place{static_cast<float>(std::round(centre.x - box_width / 2.0)),
                          static_cast<float>(std::round(centre.y - box_height / 2.0)), static_cast<float>(box_width),
                          static_cast<float>(box_height)};
    _use(kept, nullptr, true);
    batch_serial_ = kept_serial;
    copies_.push_back({{0, 0, box_width, box_height}, place, color});
    ++stats_.kept_copies;
    return true;
}

void SdlCanvas::_textured_rect(SDL_Texture* raster, const std::shared_ptr<SdlTexture>& owner, const Rect2& dest,
                               Vector2 uv0, Vector2 uv1, SDL_Color color, std::uint64_t serial) {
    _use(raster, owner, shape_cache_ != nullptr);
    if (batch_copies_ && _copy(dest, uv0, uv1, color, serial)) return;
    if (batch_copies_ && _turned_copy(dest, uv0, uv1, color, serial)) return;
    _use(raster, owner, false);
    batch_serial_ = serial;
    const Vector2 corners[4] = {dest.position, {dest.end().x, dest.position.y}, dest.end(),
                                {dest.position.x, dest.end().y}};
    const Vector2 uvs[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
    GeometryBuilder(vertices_, indices_, feather_).textured_quad(corners, uvs, combined_, color);
    if (quad_log_) _log_quad(corners, uv0, uv1);
}

void SdlCanvas::_log_quad(const Vector2 corners[4], Vector2 uv0, Vector2 uv1) {
    int w = 0, h = 0;
    if (!batch_texture_ || SDL_QueryTexture(batch_texture_, nullptr, nullptr, &w, &h) != 0) return;
    double min_x = 1e300, min_y = 1e300, max_x = -1e300, max_y = -1e300;
    for (int i = 0; i < 4; ++i) {
        const Vector2 p = combined_.xform(corners[i]);
        min_x = std::min(min_x, p.x);
        min_y = std::min(min_y, p.y);
        max_x = std::max(max_x, p.x);
        max_y = std::max(max_y, p.y);
    }
    const double u0 = std::min(uv0.x, uv1.x) * w, u1 = std::max(uv0.x, uv1.x) * w;
    const double v0 = std::min(uv0.y, uv1.y) * h, v1 = std::max(uv0.y, uv1.y) * h;
    const SDL_Rect source{static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(v0)),
                          static_cast<int>(std::lround(u1 - u0)), static_cast<int>(std::lround(v1 - v0))};
    const SDL_FRect dest{static_cast<float>(min_x), static_cast<float>(min_y), static_cast<float>(max_x - min_x),
                         static_cast<float>(max_y - min_y)};
    quad_log_->push_back({batch_texture_, source, dest});
}

std::shared_ptr<Texture> SdlCanvas::compose(int width, int height, const std::function<void(Canvas&)>& paint,
                                            bool opaque) {
    if (!shape_cache_ || width <= 0 || height <= 0) return nullptr;
    std::string error;
    std::shared_ptr<TargetTexture> picture = TargetTexture::create(device_, width, height, error);
    if (!picture) return nullptr;
    // What is batched belongs to the target drawn on now.
    _flush();
    if (!composer_) composer_ = std::make_unique<SdlCanvas>(device_, text_);
    composer_->set_feather(feather_);
    const bool painted = picture->paint(*composer_, paint, error) && (opaque || picture->straighten(error));
    picture->opaque = opaque;
    _apply_clip();
    SDL_SetRenderDrawBlendMode(device_->renderer(), SDL_BLENDMODE_BLEND);
    return painted ? picture : nullptr;
}

void SdlCanvas::draw_texture(const std::shared_ptr<Texture>& texture, const Rect2& dest, const Rect2& region,
                             Color color, bool flip_h, bool flip_v) {
    if (auto* composed = dynamic_cast<const TargetTexture*>(texture.get())) {
        // A composition is its own raster: copied as it is (its flips by texture coordinates).
        if (composed->is_empty() || dest.size.x == 0.0 || dest.size.y == 0.0) return;
        const Vector2 size = composed->size();
        const Rect2 src = (region.size.x > 0.0 && region.size.y > 0.0) ? region : Rect2{{}, size};
        Vector2 uv0{src.position.x / size.x, src.position.y / size.y};
        Vector2 uv1{src.end().x / size.x, src.end().y / size.y};
        if (flip_h) std::swap(uv0.x, uv1.x);
        if (flip_v) std::swap(uv0.y, uv1.y);
        if (composed_drawn_.empty() || composed_drawn_.back() != texture) composed_drawn_.push_back(texture);
        // An opaque picture drawn untinted is copied without blending, a good deal cheaper.
        const SDL_Color c = _color(color);
        const SDL_BlendMode mode = composed->opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        SDL_BlendMode now = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(composed->sdl(), &now);
        if (now != mode) {
            _flush();  // what is batched of it was meant with the mode it had
            SDL_SetTextureBlendMode(composed->sdl(), mode);
        }
        // Known by its pixels' serial, so that the software renderer's copies of it can be ours.
        _textured_rect(composed->sdl(), nullptr, dest, uv0, uv1, c, composed->serial());
        return;
    }
    auto sdl = std::dynamic_pointer_cast<SdlTexture>(texture);
    if (!sdl || sdl->is_empty() || dest.size.x == 0.0 || dest.size.y == 0.0) return;
    const Vector2 size = sdl->size();
    const Rect2 src = (region.size.x > 0.0 && region.size.y > 0.0) ? region : Rect2{{}, size};
    const double stretch = std::max(std::abs(dest.size.x) / src.size.x, std::abs(dest.size.y) / src.size.y);
    Vector2 raster_size;
    SDL_Texture* raster = sdl->raster(GeometryBuilder::screen_scale(combined_) * stretch, raster_size);
    if (!raster) return;
    Vector2 uv0{src.position.x / size.x, src.position.y / size.y};
    Vector2 uv1{src.end().x / size.x, src.end().y / size.y};
    // Where copies are cheap and mirrored copies are not, a mirrored raster shows the region
    // mirrored at the mirrored place: texture coordinates still run forward.
    SDL_Texture* mirror = (flip_h || flip_v) && shape_cache_ ? sdl->mirrored(raster, flip_h, flip_v) : nullptr;
    if (mirror) {
        raster = mirror;
        const Vector2 from = uv0;
        if (flip_h) uv0.x = 1.0 - uv1.x, uv1.x = 1.0 - from.x;
        if (flip_v) uv0.y = 1.0 - uv1.y, uv1.y = 1.0 - from.y;
    } else {
        if (flip_h) std::swap(uv0.x, uv1.x);
        if (flip_v) std::swap(uv0.y, uv1.y);
    }
    _textured_rect(raster, sdl, dest, uv0, uv1, _color(color), sdl->serial(raster));
}

void SdlCanvas::draw_nine_patch(const std::shared_ptr<Texture>& texture, const Rect2& dest, double margin_left,
                                double margin_top, double margin_right, double margin_bottom, Color color,
                                bool draw_center) {
    auto sdl = std::dynamic_pointer_cast<SdlTexture>(texture);
    if (!sdl || sdl->is_empty()) return;
    const Vector2 size = sdl->size();
    const auto pieces =
        nine_patch_pieces(size, dest, margin_left, margin_top, margin_right, margin_bottom);
    if (pieces.empty()) return;
    // Corners are drawn one texel to one local unit, so one raster serves every piece.
    Vector2 raster_size;
    SDL_Texture* raster = sdl->raster(GeometryBuilder::screen_scale(combined_), raster_size);
    if (!raster) return;
    const SDL_Color c = _color(color);
    const std::uint64_t serial = sdl->serial(raster);
    // Unrotated pieces get whole-pixel edges: the rasteriser leaves a line of pixels uncovered
    // between two quads that meet between pixels, which shows as a seam at fractional scales.
    const bool axis_aligned = combined_.x.y == 0.0 && combined_.y.x == 0.0 && combined_.x.x > 0.0 &&
                              combined_.y.y > 0.0;
    auto on_pixels = [&](const Rect2& r) {
        const Vector2 a = combined_.xform(r.position);
        const Vector2 b = combined_.xform(r.end());
        const Vector2 pa{std::round(a.x), std::round(a.y)};
        const Vector2 pb{std::round(b.x), std::round(b.y)};
        return Rect2{r.position + Vector2{(pa.x - a.x) / combined_.x.x, (pa.y - a.y) / combined_.y.y},
                     r.size + Vector2{(pb.x - b.x - (pa.x - a.x)) / combined_.x.x,
                                      (pb.y - b.y - (pa.y - a.y)) / combined_.y.y}};
    };
    for (const NinePatchPiece& piece : pieces) {
        if (piece.center && !draw_center) continue;
        const Vector2 uv0{piece.region.position.x / size.x, piece.region.position.y / size.y};
        const Vector2 uv1{piece.region.end().x / size.x, piece.region.end().y / size.y};
        const Rect2 target = axis_aligned ? on_pixels(piece.dest) : piece.dest;
        if (target.size.x <= 0.0 || target.size.y <= 0.0) continue;
        _textured_rect(raster, sdl, target, uv0, uv1, c, serial);
    }
}

void SdlCanvas::draw_text(std::string_view text, Vector2 position, const TextStyle& style) {
    if (!text_ || text.empty()) return;
    const double scale = GeometryBuilder::screen_scale(combined_);
    if (!(scale > 0.0)) return;
    const TextRenderer::Block& block = text_->render(text, style, scale);
    if (!block.texture) return;
    Rect2 dest{position + block.offset, block.size};
    // Unrotated text lands on whole pixels so its raster is not resampled.
    if (combined_.x.y == 0.0 && combined_.y.x == 0.0 && combined_.x.x > 0.0 && combined_.y.y > 0.0) {
        const Vector2 screen = combined_.xform(dest.position);
        const Vector2 snapped{std::round(screen.x), std::round(screen.y)};
        dest.position += Vector2{(snapped.x - screen.x) / combined_.x.x, (snapped.y - screen.y) / combined_.y.y};
        dest.size = {block.texture->size().x / combined_.x.x, block.texture->size().y / combined_.y.y};
    }
    Vector2 raster_size;
    SDL_Texture* raster = block.texture->raster(1.0, raster_size);
    if (!raster) return;
    _textured_rect(raster, block.texture, dest, {0.0, 0.0}, {1.0, 1.0}, _color(Color{}), block.texture->serial(raster));
}

void SdlCanvas::push_clip_rect(const Rect2& rect) {
    const Vector2 corners[4] = {rect.position, {rect.end().x, rect.position.y}, rect.end(),
                                {rect.position.x, rect.end().y}};
    double min_x = 1e300, min_y = 1e300, max_x = -1e300, max_y = -1e300;
    for (const Vector2& c : corners) {
        const Vector2 s = combined_.xform(c);
        min_x = std::min(min_x, s.x);
        min_y = std::min(min_y, s.y);
        max_x = std::max(max_x, s.x);
        max_y = std::max(max_y, s.y);
    }
    auto clamp_int = [](double v) { return static_cast<int>(std::clamp(v, -1e7, 1e7)); };
    SDL_Rect clip{clamp_int(std::floor(min_x)), clamp_int(std::floor(min_y)), 0, 0};
    clip.w = std::max(0, clamp_int(std::ceil(max_x)) - clip.x);
    clip.h = std::max(0, clamp_int(std::ceil(max_y)) - clip.y);
    if (!clips_.empty()) {
        SDL_Rect both{};
        if (!SDL_IntersectRect(&clips_.back(), &clip, &both)) both = {clip.x, clip.y, 0, 0};
        clip = both;
    }
    _flush();
    clips_.push_back(clip);
    _apply_clip();
}

void SdlCanvas::pop_clip_rect() {
    if (clips_.empty()) return;
    _flush();
    clips_.pop_back();
    _apply_clip();
}

void SdlCanvas::_apply_clip() {
    SDL_Renderer* r = device_->renderer();
    if (clips_.empty()) {
        SDL_RenderSetClipRect(r, nullptr);
        return;
    }
    SDL_Rect clip = clips_.back();
    // An empty clip must hide everything, but SDL reads a zero-sized rectangle as "no clip".
    if (clip.w <= 0 || clip.h <= 0) clip = {-2, -2, 1, 1};
    SDL_RenderSetClipRect(r, &clip);
}

}  // namespace engine
