#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/node2d.h"
#include "engine/core/texture.h"
#include "features/raid/tower/tower_portal.h"

namespace game {

// One portal's swirl: its kind's square region of the portal atlas, centred on the portal,
// turned and pulsed as the portal record says, behind the actors. Hidden while the portal is.
class TowerPortalView : public engine::Node2D {
public:
    explicit TowerPortalView(std::string name);

    std::string_view get_class_name() const override { return "TowerPortalView"; }

    void setup(std::shared_ptr<engine::Texture> atlas);
    void sync(const TowerPortal& portal);

    TowerPortal::Kind kind = TowerPortal::Kind::home;
    double region_left = 0.0;

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    std::shared_ptr<engine::Texture> atlas_;
};

}  // namespace game
