#pragma once

#include <string>

#include "engine/core/node2d.h"
#include "engine/core/text_style.h"

namespace game {

// A text in the world with its top-left corner at the node; with a wrap width in its style the
// lines are aligned within that width. It takes no pointer input.
class WorldLabel : public engine::Node2D {
public:
    WorldLabel() = default;
    explicit WorldLabel(std::string name) : engine::Node2D(std::move(name)) {}

    std::string_view get_class_name() const override { return "WorldLabel"; }

    std::string text;
    engine::TextStyle style;

protected:
    void _draw(engine::Canvas& canvas) override;
};

}  // namespace game
