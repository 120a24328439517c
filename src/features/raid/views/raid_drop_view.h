#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/config/generated/config_types.h"
#include "engine/core/color.h"
#include "engine/core/node2d.h"
#include "engine/core/texture.h"
#include "engine/core/vector2.h"
#include "features/raid/records/drop_record.h"
#include "features/raid/views/world_label.h"
#include "features/raid/views/world_sprite.h"

namespace game {

// One item stack on the ground: its icon on a short arc from where it was released, a squash as
// it lands, and a beam, rings and a diamond in its rarity's colour beneath it, with its label.
// The world's views pool these: a view is bound to a drop's uid, then `sync`ed with that drop's
// record every frame; it keeps no reference to the record.
class RaidDropView : public engine::Node2D {
public:
    static constexpr double FLIGHT_SECONDS = DropRecord::FLIGHT_SECONDS;
    static constexpr double BOUNCE_SECONDS = 0.16;
    static constexpr double LANDED_REDRAW_SECONDS = 1.0 / 15.0;
    static constexpr double ICON_HEIGHT = 36.0;
    static constexpr double ICON_LIFT = 16.0;
    static constexpr engine::Color DEFAULT_COLOR{1.0f, 0xf2 / 255.0f, 0xd5 / 255.0f, 1.0f};
    static constexpr engine::Color SHADOW_COLOR{0.09f, 0.086f, 0.16f, 1.0f};

    explicit RaidDropView(std::string name);

    std::string_view get_class_name() const override { return "RaidDropView"; }

    // The colour of a rarity colour token; the default cream for an unknown one.
    static engine::Color palette(std::string_view color_token);

    // (Re)starts the view: the icon, the rarity's colour and rank, the flight from `origin` to
    // `destination` (placed at once without `launch`). Used for new and pooled views alike.
    void setup(std::shared_ptr<engine::Texture> texture, const RarityDef* rarity, engine::Vector2 origin,
               engine::Vector2 destination, bool launch);
    // Binds the view to a drop and sets it up from its record.
    void bind(const DropRecord& drop, std::shared_ptr<engine::Texture> texture);
    // Places, turns, squashes and shows the view as the drop's record says.
    void sync(const DropRecord& drop);
    // Back to the pool: bound to nothing, hidden, its label emptied.
    void unbind();

    const std::string& uid() const { return uid_; }
    WorldSprite* sprite() const { return sprite_; }
    // The view's label (given by the world's views), or null.
    WorldLabel* label = nullptr;

    bool landed = false;
    bool reduced_motion = false;
    engine::Color quality_color = DEFAULT_COLOR;
    std::int64_t quality_rank = 1;
    // The beam's pulse as last drawn; renewed on the schedule of a landed drop.
    double drawn_pulse = 1.0;

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    double _pulse(double age) const;

    std::string uid_;
    WorldSprite* sprite_ = nullptr;
    double base_scale_ = 1.0;
    engine::Vector2 start_;
    engine::Vector2 destination_;
    bool launched_ = false;
    double age_ = 0.0;
    double renewed_age_ = 0.0;
};

}  // namespace game
