#pragma once

#include <memory>

#include "engine/core/node2d.h"
#include "engine/core/texture.h"
#include "features/raid/records/staff_pose.h"

namespace game {

// The storm staff on the mage's body, drawn from the weapon's staff pose: the picture hangs from
// its grip point, turned and narrowed as the pose says.
class StaffView : public engine::Node2D {
public:
    explicit StaffView(std::string name) : engine::Node2D(std::move(name)) {}

    std::string_view get_class_name() const override { return "StaffView"; }

    void sync(const StaffPose& pose);
    const StaffPose& pose() const { return pose_; }

    std::shared_ptr<engine::Texture> texture;

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    StaffPose pose_;
};

}  // namespace game
