#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/node2d.h"
#include "engine/core/texture.h"
#include "engine/core/vector2.h"

namespace game {

// A polygon filled with a picture: each point carries its texture coordinate (in texture
// pixels). Without a picture the polygon is filled with `fallback` instead.
class TexturedPolygon : public engine::Node2D {
public:
    TexturedPolygon() = default;
    explicit TexturedPolygon(std::string name) : engine::Node2D(std::move(name)) {}

    std::string_view get_class_name() const override { return "TexturedPolygon"; }

    std::vector<engine::Vector2> points;
    std::vector<engine::Vector2> uvs;
    std::shared_ptr<engine::Texture> texture;
    engine::Color fallback{0.4f, 0.46f, 0.55f, 1.0f};

protected:
    void _draw(engine::Canvas& canvas) override;
};

}  // namespace game
