#pragma once

#include <memory>
#include <string>

#include "engine/core/control.h"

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

    const std::string& get_texture_path() const { return texture_path_; }
    void set_texture_path(std::string path);
    // The picture, looked up through the kit on first use; null when missing.
    std::shared_ptr<engine::Texture> texture() const;
    // Where the picture lands, in local units; empty when there is none.
    engine::Rect2 picture_rect() const;

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    std::string texture_path_;
    mutable std::shared_ptr<engine::Texture> texture_;
    mutable bool resolved_ = false;
};

}  // namespace game
