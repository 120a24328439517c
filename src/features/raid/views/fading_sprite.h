#pragma once

#include <string>

#include "features/raid/views/world_sprite.h"

namespace game {

// A picture that shows for `lifetime` seconds, fading out when asked to, and then frees itself.
class FadingSprite : public WorldSprite {
public:
    FadingSprite(std::string name, double lifetime, bool fade);

    std::string_view get_class_name() const override { return "FadingSprite"; }
    double age() const { return age_; }

protected:
    void _process(double delta) override;

private:
    double lifetime_;
    bool fade_;
    double age_ = 0.0;
};

}  // namespace game
