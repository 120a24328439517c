#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sigc++/sigc++.h>

#include "core/config/resource_inspector.h"
#include "engine/core/node2d.h"
#include "engine/core/node_ref.h"
#include "engine/core/texture.h"
#include "engine/core/texture_source.h"
#include "features/raid/views/depth_sorted_layer.h"
#include "features/raid/views/enemy_themed_view.h"
#include "features/raid/views/map_view.h"
#include "features/raid/views/player_weapon_view.h"
#include "features/raid/views/raid_actor_view.h"
#include "features/raid/views/raid_chest_view.h"
#include "features/raid/views/raid_drop_view.h"
#include "features/raid/views/rift_art.h"
#include "features/raid/views/tower_art.h"
#include "features/raid/views/tower_portal_view.h"
#include "features/raid/views/world_label.h"
#include "features/raid/views/world_sprite.h"
#include "features/raid/world/raid_presentation.h"
#include "features/raid/world/raid_world.h"

namespace game {

class GameSession;
class RiftSkillsView;

// The raid on screen: the node "RaidWorld". It owns the simulation, steps it at the tree's fixed
// physics rate under the run guard, and every frame brings the views in line with it by uid (the
// player's and the enemies' bodies in the depth-sorted layer, the static map's art) and places
// them under the world camera, so every child is drawn in world coordinates. It shows the
// simulation's one-shot visuals and serves pictures and labels to the views.
class RaidWorldNode : public engine::Node2D, public RaidPresentation {
public:
    static constexpr std::string_view NODE_NAME = "RaidWorld";
    static constexpr std::string_view DEPTH_LAYER_NAME = "DepthLayer";
    static constexpr std::string_view ENEMY_ATTACKS_NAME = "EnemyAttacks";
    static constexpr std::string_view ELITE_MARK = "◆";
    static constexpr engine::Vector2 ELITE_MARK_OFFSET{-8.0, -64.0};
    static constexpr std::string_view PLAYER_NAME = "Player";
    static constexpr std::string_view BACKGROUND_TEXTURE = "assets/art/forest.png";
    static constexpr std::string_view EXIT_TEXTURE = "assets/art/exit.png";
    static constexpr std::string_view ROCK_TEXTURE = "assets/art/rock.png";
    static constexpr double ROCK_HEIGHT = 84.0;
    static constexpr int BACKGROUND_Z = -10;
    static constexpr std::string_view LABEL_FONT = "assets/fonts/NotoSansSC.ttf";
    static constexpr double LABEL_FONT_SIZE = 16.0;
    static constexpr int LABEL_FONT_WEIGHT = 650;
    // Drop views are pooled: made at set-up, kept hidden under this holder while unused.
    static constexpr std::string_view DORMANT_DROP_VIEWS = "DormantDropViews";
    static constexpr std::size_t DROP_POOL_CAPACITY = 96;
    static constexpr engine::Vector2 DROP_LABEL_OFFSET{-60.0, 10.0};
    static constexpr double DROP_LABEL_WIDTH = 120.0;
    // Where a drop's one-line label lies around the drop's point.
    static engine::Rect2 drop_label_box(engine::Vector2 drop_position) {
        return {drop_position + DROP_LABEL_OFFSET, {DROP_LABEL_WIDTH, LABEL_FONT_SIZE * 1.3}};
    }
    static constexpr std::string_view CONTAINER_TEXTURE = "assets/art/container.png";

    // Both must outlive the node.
    RaidWorldNode(ResourceInspector& resources, engine::TextureSource& textures);
    ~RaidWorldNode() override;

    std::string_view get_class_name() const override { return "RaidWorldNode"; }

    // Sets the simulation up and builds the views; false with the world's `last_error`.
    bool setup(GameSession& session, std::string_view map_id, std::string_view seed_text = {});
    RaidWorld& world() { return *world_; }
    const RaidWorld& world() const { return *world_; }

    // Creates, updates and frees the views from the simulation and follows the camera; every
    // frame.
    void sync_views();

    DepthSortedLayer* depth_layer() const { return layer_.get(); }
    // The forest map's art and beacons, or null on other maps.
    MapView* map_view() const { return map_view_.get(); }
    RaidActorView* player_view() const { return player_view_.get(); }
    // The view of the player's weapon, or null for the plain slime.
    PlayerWeaponView* weapon_view() const { return weapon_view_.get(); }
    // The pictures of the rift's auto-skills, or null off the rift.
    RiftSkillsView* rift_skills_view() const;
    // The view of an enemy by uid, or null.
    RaidActorView* enemy_view(std::string_view uid) const;
    // The view bound to a drop, or null.
    RaidDropView* drop_view(std::string_view uid) const;
    // The view of a container by uid, or null.
    RaidChestView* chest_view(std::string_view uid) const;
    // The hidden holder of the pooled drop views, and how many wait there.
    engine::Node2D* dormant_drop_views() const { return dormant_.get(); }
    std::size_t pooled_drop_views() const { return drop_pool_.size(); }
    // The holder of the enemy attack views (warnings, shots, zones, flashes), over the bodies.
    engine::Node2D* enemy_attacks() const { return attacks_.get(); }
    // The attack views by key: "warning:" + enemy uid, "shot:", "zone:" or "flash:" + the
    // record's uid; null when there is none.
    EnemyThemedView* attack_view(std::string_view key) const;
    // The tower room's art and its two portals (return, next), or null off the tower.
    TowerArt* tower_art() const { return tower_art_.get(); }
    RiftArt* rift_art() const { return rift_art_.get(); }
    TowerPortalView* portal_view(std::size_t index) const;

    // ---- view services
    // The picture at the package path; null when there is none.
    std::shared_ptr<engine::Texture> _texture(std::string_view path);
    // The picture of an `asset` row; null for an empty or unknown id or a missing picture.
    std::shared_ptr<engine::Texture> _asset_texture(std::string_view asset_id);
    // A sprite scaled uniformly to `height` (unscaled without its picture), added to `parent`.
    WorldSprite* _add_sprite(engine::Node* parent, std::string_view path, double height);
    // A 16-unit cream label with a dark outline at `offset` from `parent`, added to it.
    WorldLabel* _world_label(engine::Node* parent, std::string_view text, engine::Vector2 offset);
    // The style of every world label.
    const engine::TextStyle& label_style();

    // ---- one-shot visuals of the simulation
    void show(const OneShotVisual& visual) override;

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _physics_process(double delta) override;
    void _process(double delta) override;

private:
    void _build_static_art();
    void _build_forest_art();
    void _sync_bodies();
    void _prepare_drop_views();
    // A drop view with its label, hidden under the dormant holder; null when it cannot be made.
    RaidDropView* _make_drop_view();
    void _sync_drops();
    // Where two landed drops' labels would overlap, only the one nearer the player shows.
    void _declutter_drop_labels();
    void _return_drop_view(RaidDropView* view);
    void _sync_chests();
    // The icon of a drop, loaded once and kept.
    std::shared_ptr<engine::Texture> _drop_texture(const std::string& path);
    void _sync_attack_views();
    // Rebuilt whenever the tower controller starts a floor.
    void _sync_tower();
    void _follow_camera();
    void _fit_page();
    void _on_focus_out();

    ResourceInspector& resources_;
    engine::TextureSource& textures_;
    std::unique_ptr<RaidWorld> world_;
    engine::NodeRef<MapView> map_view_;
    engine::NodeRef<DepthSortedLayer> layer_;
    engine::NodeRef<RaidActorView> player_view_;
    engine::NodeRef<PlayerWeaponView> weapon_view_;
    engine::NodeRef<RiftSkillsView> rift_skills_view_;
    std::map<std::string, engine::NodeRef<RaidActorView>, std::less<>> enemy_views_;
    engine::NodeRef<engine::Node2D> dormant_;
    std::vector<engine::NodeRef<RaidDropView>> drop_pool_;
    std::map<std::string, engine::NodeRef<RaidDropView>, std::less<>> drop_views_;
    std::map<std::string, engine::NodeRef<RaidChestView>, std::less<>> chest_views_;
    // Icons by package path; the first entry set up the pool.
    std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> drop_textures_;
    std::shared_ptr<engine::Texture> first_drop_texture_;
    engine::NodeRef<engine::Node2D> attacks_;
    std::map<std::string, engine::NodeRef<EnemyThemedView>, std::less<>> attack_views_;
    std::unique_ptr<engine::TextStyle> label_style_;
    engine::NodeRef<TowerArt> tower_art_;
    engine::NodeRef<RiftArt> rift_art_;
    std::vector<engine::NodeRef<TowerPortalView>> portal_views_;
    // The floor the tower views were made for (floor number and seed); 0 for none.
    std::int64_t tower_view_floor_ = 0;
    std::string tower_view_seed_;
    sigc::connection focus_out_;
    sigc::connection app_paused_;
    sigc::connection size_changed_;
    int effect_serial_ = 0;
};

}  // namespace game
