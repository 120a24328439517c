#pragma once

#include <memory>
#include <string>

#include "engine/core/control.h"
#include "ui/kit/kit_picture.h"

namespace engine {
class Texture;
}

namespace game {

// A picture by package path, scaled to fit inside the control with its aspect ratio kept and
// centred (its own size is ignored). A missing file draws nothing.
class TextureRect : public engine::Control {
public:
    TextureRect() = default;
    explicit TextureRect(std::string name) : engine::Control(std::move(name)) {}

    std::string_view get_class_name() const override { return "TextureRect"; }

    const std::string& get_texture_path() const { return picture_.path(); }
    void set_texture_path(std::string path) { picture_.set_path(std::move(path)); }
    // The picture; null when missing.
    std::shared_ptr<engine::Texture> texture() const { return picture_.get(); }
    // Where the picture lands, in local units; empty when there is none.
    engine::Rect2 picture_rect() const;

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    KitPicture picture_;
};

}  // namespace game
