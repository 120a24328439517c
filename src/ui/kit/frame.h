#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/core/rect2.h"
#include "engine/core/control.h"
#include "ui/kit/kit_picture.h"

namespace engine {
class Canvas;
class Texture;
}  // namespace engine

namespace game {

// The look of a box behind a control: a nine-patch picture by package path, or, without one, a
// flat rounded fill with a border. Content margins say where the control's content sits inside
// it. A plain value: every control holds frames of its own, so changing one changes no other.
class Frame {
public:
    Frame() = default;
    // A nine-patch of the picture at `path` whose four border slices are `slice` wide.
    Frame(std::string path, double slice);

    const std::string& texture_path() const { return picture_.path(); }
    void set_texture_path(std::string path) { picture_.set_path(std::move(path)); }
    // The picture; null when there is no path or the file is missing (the frame then draws only
    // its flat parts, if any).
    std::shared_ptr<engine::Texture> texture() const { return picture_.get(); }

    double texture_margin(engine::Side side) const { return texture_margins_[static_cast<int>(side)]; }
    void set_texture_margin_all(double margin) { texture_margins_.fill(margin); }
    void set_texture_margin(engine::Side side, double margin) { texture_margins_[static_cast<int>(side)] = margin; }
    double content_margin(engine::Side side) const { return content_margins_[static_cast<int>(side)]; }
    void set_content_margin_all(double margin) { content_margins_.fill(margin); }
    void set_content_margin(engine::Side side, double margin) { content_margins_[static_cast<int>(side)] = margin; }

    // Tints the picture.
    engine::Color modulate{1.0f, 1.0f, 1.0f, 1.0f};
    // The flat look, drawn under the picture: a fill (transparent for none), a border of
    // `border_width` inside the edge, and rounded corners.
    engine::Color bg_color{0.0f, 0.0f, 0.0f, 0.0f};
    double border_width = 0.0;
    engine::Color border_color{0.0f, 0.0f, 0.0f, 1.0f};
    double corner_radius = 0.0;

    void draw(engine::Canvas& canvas, const engine::Rect2& rect) const;
    // The part of `rect` inside the content margins (never of negative size).
    engine::Rect2 content_rect(const engine::Rect2& rect) const;

    bool operator==(const Frame& other) const;

private:
    KitPicture picture_;
    std::array<double, 4> texture_margins_{0.0, 0.0, 0.0, 0.0};
    std::array<double, 4> content_margins_{0.0, 0.0, 0.0, 0.0};
};

}  // namespace game
