#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/canvas.h"

namespace engine::test {

// A canvas that remembers each call with the transform and modulate in force at the time. Its
// pixels are the tree's units (no view). It composes nothing unless `composes` is set: then each
// composition is recorded as a "compose" call (its size in the rect's size), what it paints goes
// to a recording canvas of its own in `compositions`, and the picture it gives back is a stand-in
// of that size, which a later "texture" call names.
class RecordingCanvas : public Canvas {
public:
    struct Call {
        std::string kind;  // "rect", "line", "circle", "push_clip", "pop_clip", "compose", ...
        Transform2D transform;
        Color modulate;
        Color color;
        Rect2 rect;
        const Texture* texture = nullptr;  // the picture a "texture" call drew, or a composition made
    };
    // The stand-in picture of a composition.
    class Picture : public Texture {
    public:
        explicit Picture(Vector2 size) : size_(size) {}
        Vector2 size() const override { return size_; }

    private:
        Vector2 size_;
    };

    std::vector<Call> calls;
    bool composes = false;
    std::vector<std::unique_ptr<RecordingCanvas>> compositions;

    void set_transform(const Transform2D& transform) override { transform_ = transform; }
    void set_modulate(const Color& modulate) override { modulate_ = modulate; }

    void draw_line(Vector2 from, Vector2 to, Color color, double) override {
        record("line", color, Rect2::from_corners(from, to));
    }
    void draw_polyline(const std::vector<Vector2>&, Color color, double, bool) override { record("polyline", color); }
    void draw_rect(const Rect2& rect, Color color, bool, double) override { record("rect", color, rect); }
    void draw_circle(Vector2 center, double radius, Color color) override {
        record("circle", color, Rect2(center.x - radius, center.y - radius, radius * 2, radius * 2));
    }
    void draw_arc(Vector2, double, double, double, Color color, double) override { record("arc", color); }
    void draw_polygon(const std::vector<Vector2>&, Color color) override { record("polygon", color); }
    void draw_textured_polygon(const std::vector<Vector2>&, const std::vector<Vector2>&,
                               const std::shared_ptr<Texture>&, Color color) override {
        record("textured_polygon", color);
    }
    void draw_texture(const std::shared_ptr<Texture>& texture, const Rect2& dest, const Rect2&, Color color, bool,
                      bool) override {
        record("texture", color, dest);
        calls.back().texture = texture.get();
    }
    void draw_text(std::string_view, Vector2 position, const TextStyle&) override {
        record("text", Color(), Rect2(position, {}));
    }
    void draw_nine_patch(const std::shared_ptr<Texture>&, const Rect2& dest, double, double, double, double,
                         Color color, bool) override {
        record("nine_patch", color, dest);
    }
    void push_clip_rect(const Rect2& rect) override { record("push_clip", Color(), rect); }
    void pop_clip_rect() override { record("pop_clip", Color()); }
    Transform2D pixel_transform() const override { return transform_; }
    std::shared_ptr<Texture> compose(int width, int height, const std::function<void(Canvas&)>& paint,
                                     bool opaque) override {
        if (!composes || width <= 0 || height <= 0) return nullptr;
        auto picture = std::make_shared<Picture>(Vector2(width, height));
        // An opaque composition is recorded in its colour's alpha.
        record("compose", Color(1.0f, 1.0f, 1.0f, opaque ? 1.0f : 0.0f), Rect2(0, 0, width, height));
        calls.back().texture = picture.get();
        compositions.push_back(std::make_unique<RecordingCanvas>());
        paint(*compositions.back());
        return picture;
    }

    // The colours of the recorded rects, in order.
    std::vector<Color> rect_colors() const {
        std::vector<Color> out;
        for (const Call& c : calls) {
            if (c.kind == "rect") out.push_back(c.color);
        }
        return out;
    }

private:
    void record(const char* kind, Color color, Rect2 rect = {}) {
        calls.push_back({kind, transform_, modulate_, color, rect});
    }

    Transform2D transform_;
    Color modulate_;
};

}  // namespace engine::test
