/*
 * Mirrors the rift skills' current pictures as child views, matched by uid. `attach` makes the
 * node only for a rift world whose skills are a `RiftSkills`, and `sync` repeats that cast each
 * time to reach the records.
 */
#include "features/raid/views/rift_skills_view.h"

#include <set>

#include "features/raid/rift/rift_skills.h"
#include "features/raid/views/raid_world_node.h"
#include "features/raid/views/uid_views.h"
#include "features/raid/world/raid_world.h"

namespace game {

engine::NodeRef<RiftSkillsView> RiftSkillsView::attach(RaidWorldNode& owner) {
    const RaidWorld& world = owner.world();
    if (!world.is_rift() || !dynamic_cast<const RiftSkills*>(world.rift_skills())) return nullptr;
    return owner.add<RiftSkillsView>(std::string(NODE_NAME));
}

void RiftSkillsView::sync(const RaidWorld& world) {
    const auto* skills = dynamic_cast<const RiftSkills*>(world.rift_skills());
    std::set<std::string, std::less<>> present;
    if (skills) {
        for (const RiftPicture* picture : skills->pictures()) {
            present.insert(picture->uid);
            // The lookup creates an empty entry for a new uid, which the next line fills; an entry
            // still empty is tried again at the next sync.
            engine::NodeRef<EffectView>& held = views_[picture->uid];
            if (!held) held = add<EffectView>(UidViews::node_name("Effect_", picture->uid));
            EffectView* shown = held.get();
            if (!shown) continue;
            shown->set_z_index(picture->over_actors ? OVER_ACTORS_Z : GROUND_Z);
            shown->sync(*picture);
        }
    }
    // Without skills `present` stays empty, so every held view counts as missing.
    UidViews::forget_missing(views_, present, [](EffectView* gone) {
        if (!gone) return;
        gone->hide();
        gone->queue_free();
    });
}

EffectView* RiftSkillsView::view(std::string_view uid) const {
    const auto found = views_.find(uid);
    return found == views_.end() ? nullptr : found->second.get();
}

}  // namespace game
