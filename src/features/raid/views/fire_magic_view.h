#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/node_ref.h"
#include "features/raid/views/fire_area_view.h"
#include "features/raid/views/player_weapon_view.h"
#include "features/raid/views/staff_view.h"
#include "features/raid/views/weapon_sprites.h"
#include "features/raid/views/world_label.h"

namespace game {

class PlayerFireMagic;

// The fire mage's pictures, from the weapon's records: from the bottom up, the burning ground
// (fill and outline); the landing preview, the meteor warnings and the landing flashes; then the
// actors; the fireballs, their hit flashes and the burn markers; the falling meteors; and the
// rising burn numbers on top. The staff is on the body.
class FireMagicView : public PlayerWeaponView {
public:
    static constexpr int GROUND_FILL_Z = -3;
    static constexpr int PREVIEW_Z = -2;
    static constexpr int METEOR_Z = 8;
    static constexpr int NUMBER_Z = OVER_EVERYTHING_Z;
    static constexpr std::string_view PREVIEW_NAME = "FirePreview";
    static constexpr engine::Color NUMBER_COLOR{1.0f, 0xd3 / 255.0f, 0x4e / 255.0f, 1.0f};

    explicit FireMagicView(RaidWorldNode& owner);

    std::string_view get_class_name() const override { return "FireMagicView"; }

    void sync(const RaidWorld& world) override;

    StaffView* staff_view() const { return staff_.get(); }
    FireAreaView* preview() const { return preview_.get(); }
    // The warning of a meteor, or the picture of a burning ground, by its record's uid; null
    // when there is none.
    FireAreaView* warning(std::string_view uid) const;
    FireAreaView* ground(std::string_view uid) const;
    // The number of a burn tick by its record's uid, or null.
    WorldLabel* number(std::string_view uid) const;
    // The flame and icon on a burning enemy, by its uid, or null.
    WorldSprite* marker(std::string_view enemy_uid) const;
    WorldSprite* marker_icon(std::string_view enemy_uid) const;
    WorldSprite* meteor(std::string_view uid) const;
    std::size_t fireball_count() const { return fireballs_.size(); }
    std::size_t flash_count() const { return flashes_over_.size() + flashes_under_.size(); }
    std::size_t warning_count() const { return warnings_.size(); }
    std::size_t ground_count() const { return grounds_.size(); }
    std::size_t number_count() const { return numbers_.size(); }
    std::size_t marker_count() const { return markers_.size(); }

private:
    void _sync_areas(const PlayerFireMagic& weapon);
    void _sync_shots(const PlayerFireMagic& weapon);
    void _sync_burns(const PlayerFireMagic& weapon, const RaidWorld& world);

    RaidWorldNode& owner_;
    WeaponSprites fireballs_;
    WeaponSprites meteors_;
    WeaponSprites flashes_over_;
    WeaponSprites flashes_under_;
    WeaponSprites markers_;
    WeaponSprites icons_;
    engine::NodeRef<FireAreaView> preview_;
    std::map<std::string, engine::NodeRef<FireAreaView>, std::less<>> warnings_;
    std::map<std::string, engine::NodeRef<FireAreaView>, std::less<>> grounds_;
    std::map<std::string, engine::NodeRef<WorldLabel>, std::less<>> numbers_;
    engine::NodeRef<StaffView> staff_;
};

}  // namespace game
