#pragma once

#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/core/node2d.h"
#include "engine/core/texture.h"
#include "features/raid/records/container_record.h"
#include "features/raid/views/textured_polygon.h"

namespace game {

// One searchable container: a single picture cut along a fixed seam into a lid and a body, drawn
// 96 by 64 with its bottom edge 10 px below the origin. The lid wobbles while the container is
// searched and lifts when it opens, over the open inside and a short burst of rays. Driven by
// the container's record every frame; it keeps no reference to the record.
class RaidChestView : public engine::Node2D {
public:
    static constexpr const char* TEXTURE = "assets/art/container.png";
    static constexpr engine::Color SHADOW_COLOR{0.09f, 0.086f, 0.16f, 1.0f};
    static constexpr engine::Color RAY_COLOR{1.0f, 0.83f, 0.3f, 1.0f};

    explicit RaidChestView(std::string name);

    std::string_view get_class_name() const override { return "RaidChestView"; }

    // Builds the lid and body from the picture; without one they are drawn in a flat colour.
    void setup(std::shared_ptr<engine::Texture> texture);
    void sync(const ContainerRecord& container);

    TexturedPolygon* lid() const { return lid_; }
    TexturedPolygon* body() const { return body_; }

    bool opened = false;
    double opening = 0.0;
    bool reduced_motion = false;

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    TexturedPolygon* lid_ = nullptr;
    TexturedPolygon* body_ = nullptr;
    double open_age_ = 0.0;
};

}  // namespace game
