#pragma once

#include <string>

#include "engine/core/control.h"
#include "engine/core/rect2.h"
#include "ui/kit/kit_picture.h"

namespace game {

// The camp art behind camp pages: a picture scaled to cover the whole control with its aspect
// ratio kept and centred, so it may overflow the control but never leaves a gap. It lets pointer
// input pass, and a missing picture draws nothing.
class Backdrop : public engine::Control {
public:
    explicit Backdrop(std::string name, std::string picture_path);

    std::string_view get_class_name() const override { return "Backdrop"; }
    const std::string& picture_path() const { return picture_.path(); }

    // Where a picture of `picture_size` lands to cover `area`; empty when either has no area.
    static engine::Rect2 cover_rect(engine::Vector2 picture_size, engine::Vector2 area);

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    KitPicture picture_;
};

}  // namespace game
