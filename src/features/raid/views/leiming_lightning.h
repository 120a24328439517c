#pragma once

#include <optional>
#include <vector>

#include "engine/core/node2d.h"
#include "features/raid/records/lightning_links.h"

namespace game {

class RaidWorld;

// The chain lightning of the storm sigil, drawn at the sigil's centre: a zig-zag bolt from the
// centre to each enemy of the latest chain in hop order, thinner with each hop, with a bright core
// just after a pulse. Enemy positions are read from the world at every sync, so the bolts follow
// the enemies; an enemy that has left the raid is skipped. An empty chain draws nothing.
class LeimingLightning : public engine::Node2D {
public:
    static constexpr engine::Color BOLT_COLOR{0x3d / 255.0f, 0xdd / 255.0f, 0xd7 / 255.0f, 1.0f};
    static constexpr engine::Color OUTLINE_COLOR{0x17 / 255.0f, 0x16 / 255.0f, 0x29 / 255.0f, 1.0f};
    static constexpr engine::Color CORE_COLOR{1.0f, 0xf2 / 255.0f, 0xd5 / 255.0f, 1.0f};
    static constexpr double CORE_SECONDS = 0.16;
    static constexpr double JITTER_SECONDS = 0.17;

    explicit LeimingLightning(std::string name) : engine::Node2D(std::move(name)) {}

    std::string_view get_class_name() const override { return "LeimingLightning"; }

    void sync(const LightningLinks& links, const RaidWorld& world);
    const LightningLinks& links() const { return links_; }
    // The points the bolts run through, in local coordinates: the centre, then each enemy still
    // present, raised.
    const std::vector<engine::Vector2>& points() const { return points_; }
    // The zig-zag of one hop: its five points from `from` to `to`.
    static std::vector<engine::Vector2> hop(engine::Vector2 from, engine::Vector2 to, const LightningLinks& links,
                                            int index);

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    LightningLinks links_;
    std::vector<engine::Vector2> points_;
};

}  // namespace game
