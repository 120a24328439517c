#pragma once

#include <memory>

#include "engine/core/node2d.h"
#include "engine/core/texture.h"
#include "features/raid/records/bow_rig.h"

namespace game {

// The bow on the archer's body, drawn from the weapon's rig: the charge glow behind, then the arm,
// the bow, its string and the nocked arrow, all in the pivot's turned frame.
class BowRigView : public engine::Node2D {
public:
    static constexpr engine::Color ARM_COLOR{0.56f, 0.82f, 0.75f, 1.0f};
    static constexpr engine::Color OUTLINE_COLOR{0x17 / 255.0f, 0x16 / 255.0f, 0x29 / 255.0f, 1.0f};
    static constexpr engine::Color STRING_COLOR{1.0f, 0xf2 / 255.0f, 0xd5 / 255.0f, 1.0f};

    explicit BowRigView(std::string name) : engine::Node2D(std::move(name)) {}

    std::string_view get_class_name() const override { return "BowRigView"; }

    void sync(const BowRig& rig);
    const BowRig& rig() const { return rig_; }

    std::shared_ptr<engine::Texture> bow;
    std::shared_ptr<engine::Texture> arrow;
    std::shared_ptr<engine::Texture> giant_arrow;
    std::shared_ptr<engine::Texture> charge;

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    BowRig rig_;
};

}  // namespace game
