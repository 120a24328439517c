#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/node2d.h"
#include "engine/core/node_ref.h"
#include "features/raid/views/effect_view.h"

namespace game {

class RaidWorld;
class RaidWorldNode;

// The pictures of the rift's auto-skills in world coordinates: one EffectView per picture uid,
// on the ground under the actors or above them as the picture asks. Every frame `sync` brings
// them in line with the skills' records; a picture that is gone is hidden and freed at the end
// of the frame. Nothing here changes the simulation.
class RiftSkillsView : public engine::Node2D {
public:
    static constexpr std::string_view NODE_NAME = "RiftSkills";
    static constexpr int GROUND_Z = -1;
    static constexpr int OVER_ACTORS_Z = 5;

    explicit RiftSkillsView(std::string name) : engine::Node2D(std::move(name)) {}

    std::string_view get_class_name() const override { return "RiftSkillsView"; }

    // Adds the view under `owner` when its world runs the rift's auto-skills; null otherwise.
    static engine::NodeRef<RiftSkillsView> attach(RaidWorldNode& owner);

    void sync(const RaidWorld& world);
    // The view of a picture by its uid, or null.
    EffectView* view(std::string_view uid) const;
    std::size_t view_count() const { return views_.size(); }

private:
    std::map<std::string, engine::NodeRef<EffectView>, std::less<>> views_;
};

}  // namespace game
