/*
 * Owns one raid world and mirrors it in a tree of view nodes. `setup` loads the map and builds the
 * fixed art and the holders. After that physics steps advance the simulation, and `sync_views`
 * reads the result once per rendered frame. Enemies, chests, drops and attacks share one pattern:
 * views sit in maps under keys made from uids, each pass collects the keys still present, and the
 * views of the others are released. Effects without a record arrive through `show` instead.
 */
#include "features/raid/views/raid_world_node.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "core/config/file_resource_inspector.h"
#include "engine/core/package_files.h"
#include "engine/core/scene_tree.h"
#include "features/raid/map/raid_map.h"
#include "features/raid/modes/raid_modes.h"
#include "features/raid/rift/rift_generator.h"
#include "features/raid/rules/enemy_pose.h"
#include "features/raid/tower/tower_map.h"
#include "features/raid/views/fading_sprite.h"
#include "features/raid/views/rift_skills_view.h"
#include "features/raid/views/uid_views.h"
#include "features/session/game_session.h"

namespace game {

// The world gets its presentation and its modes here, so both are in place before `setup` can load
// a map.
RaidWorldNode::RaidWorldNode(ResourceInspector& resources, engine::TextureSource& textures)
    : engine::Node2D(std::string(NODE_NAME)),
      resources_(resources),
      textures_(textures),
      world_(std::make_unique<RaidWorld>(resources)) {
    world_->set_presentation(this);
    RaidModes::install(*world_);
}

RaidWorldNode::~RaidWorldNode() {
    // The world is a member and still exists while this body runs, so it can be told to forget
    // this node before either is gone. The signals are cut first, because their handlers call into
    // the world.
    focus_out_.disconnect();
    app_paused_.disconnect();
    size_changed_.disconnect();
    world_->set_presentation(nullptr);
}

// Returns false before any view is made if the world can't be set up; `layer_` then stays empty
// and `sync_views` does nothing. The order matters below: the player's view needs `layer_`, and
// all the art reads a world that is already loaded. The closing sync poses the views before the
// first frame.
bool RaidWorldNode::setup(GameSession& session, std::string_view map_id, std::string_view seed_text) {
    if (!world_->setup(session, map_id, seed_text)) return false;
    if (world_->generation_mode() == "static") _build_static_art();
    _build_forest_art();
    layer_ = add<DepthSortedLayer>(std::string(DEPTH_LAYER_NAME));
    player_view_ = layer_->add<RaidActorView>(std::string(PLAYER_NAME), textures_);
    _prepare_drop_views();
    attacks_ = add<engine::Node2D>(std::string(ENEMY_ATTACKS_NAME));
    weapon_view_ = PlayerWeaponView::attach(*this);
    rift_skills_view_ = RiftSkillsView::attach(*this);
    sync_views();
    return true;
}

// ---------------------------------------------------------------- the loops

void RaidWorldNode::_enter_tree() {
    engine::SceneTree* tree = get_tree();
    focus_out_ = tree->focus_out.connect(sigc::mem_fun(*this, &RaidWorldNode::_on_focus_out));
    // A paused app is treated like a lost focus: both release the inputs.
    app_paused_ = tree->app_paused.connect(sigc::mem_fun(*this, &RaidWorldNode::_on_focus_out));
    size_changed_ = tree->size_changed.connect(sigc::mem_fun(*this, &RaidWorldNode::_fit_page));
    // The signal reports only later changes, so the current size is taken once by hand.
    _fit_page();
}

void RaidWorldNode::_exit_tree() {
    focus_out_.disconnect();
    app_paused_.disconnect();
    size_changed_.disconnect();
}

void RaidWorldNode::_physics_process(double delta) {
    // The world decides whether it may advance. While it may not, the views still sync every frame
    // and keep showing its current state.
    if (world_->can_step()) world_->step(delta);
}

void RaidWorldNode::_process(double) { sync_views(); }

// The release of a held key may not reach an unfocused window, so held inputs are let go here
// rather than left active.
void RaidWorldNode::_on_focus_out() { world_->release_inputs(); }

void RaidWorldNode::_fit_page() {
    // There is no tree, and so no viewport to measure, while the node is outside one.
    if (engine::SceneTree* tree = get_tree()) world_->set_page_size(tree->get_viewport_size());
}

// ---------------------------------------------------------------- views

void RaidWorldNode::_build_static_art() {
    const RaidWorld& w = *world_;
    auto* background = add<WorldSprite>("Background");
    background->texture = _texture(BACKGROUND_TEXTURE);
    background->centered = false;
    background->size = w.world_size();
    background->set_z_index(BACKGROUND_Z);
    for (const StaticMapScene::Solid& solid : w.static_map().solids()) {
        if (!solid.direct_child) continue;
        WorldSprite* rock = _add_sprite(this, ROCK_TEXTURE, ROCK_HEIGHT);
        rock->set_name(UidViews::node_name("Rock_", solid.name));
        rock->set_position(solid.position);
    }
    // The picture is as high as the exit's circle is wide. Without a runtime the height is 0,
    // which `_add_sprite` takes as leaving the picture at its own size.
    const double exit_height = w.runtime() ? 2.0 * static_cast<double>(w.runtime()->exit_radius()) : 0.0;
    WorldSprite* exit = _add_sprite(this, EXIT_TEXTURE, exit_height);
    exit->set_name("Exit");
    exit->set_position(w.exit_position());
}

namespace {

// The forest controller of the world, when the map is a forest drawn with the forest art.
const RaidMap* forest_map(const RaidWorld& world) {
    // A cast from a null or different map gives null, so this also serves as the test for whether
    // there is a forest to draw. `sync_views` asks again each frame instead of keeping a pointer
    // to the map.
    const auto* map = dynamic_cast<const RaidMap*>(world.random_map());
    if (!map || world.is_tower() || !map->view || map->view->layout->kind != MapLayout::Kind::forest) {
        return nullptr;
    }
    return map;
}

}  // namespace

void RaidWorldNode::_build_forest_art() {
    const RaidMap* map = forest_map(*world_);
    if (!map) return;
    // The manifest is a package file beside the pictures; an inspector without files (tests in
    // memory) has none, and the forest is then drawn without props.
    std::string manifest;
    // Kept apart from the view's own error: when the manifest can't be read, that cause is
    // reported below rather than what `setup` says about the empty text it was given.
    std::string problem;
    if (const auto* files = dynamic_cast<const FileResourceInspector*>(&resources_)) {
        engine::PackageFiles package(files->root());
        if (!package.read(ForestPropManifest::PATH, manifest)) problem = package.last_error();
    }
    map_view_ = add<MapView>(*this, textures_);
    // A failed setup is only logged. The view stays in `map_view_` and goes on being synced, and
    // the raid starts all the same.
    if (MapView* view = map_view_.get(); view && !view->setup(*map, manifest)) {
        std::cerr << "forest art: " << (problem.empty() ? view->last_error : problem) << '\n';
    }
}

// The order of the steps carries meaning. Drops are synced before their labels are decluttered,
// because each drop's `sync` turns the label of a landed drop back on. The children are sorted
// once every body, chest and drop has been added and moved, so that the order matches this frame's
// positions. The early return covers the time before `setup` has succeeded.
void RaidWorldNode::sync_views() {
    if (!world_->is_ready() || !layer_) return;
    _sync_bodies();
    _sync_chests();
    if (MapView* view = map_view_.get()) {
        if (const RaidMap* map = forest_map(*world_)) view->sync(*world_, *map);
    }
    _sync_drops();
    _declutter_drop_labels();
    _sync_attack_views();
    _sync_tower();
    if (PlayerWeaponView* weapon = weapon_view_.get()) weapon->sync(*world_);
    if (RiftSkillsView* rift = rift_skills_view_.get()) rift->sync(*world_);
    layer_->sort_children();
    _follow_camera();
}

void RaidWorldNode::_sync_bodies() {
    const RaidWorld& w = *world_;
    const double now = w.time();
    const bool reduced = w.reduced_motion();
    if (RaidActorView* player = player_view_.get()) {
        // A player without a weapon is shown in the default pose.
        player->sync(w.player_body(), w.player_weapon() ? w.player_weapon()->body_pose : BodyPose{}, now,
                     reduced);
    }
    std::set<std::string, std::less<>> present;
    for (const EnemyRecord& enemy : w.enemies()) {
        if (enemy.removed) continue;
        present.insert(enemy.uid);
        // Looking up a new uid makes an empty entry, which the next test fills. The elite mark is
        // added only at that moment, as a child of the view, so it follows the body and needs no
        // syncing of its own.
        engine::NodeRef<RaidActorView>& view = enemy_views_[enemy.uid];
        if (!view) {
            view = layer_->add<RaidActorView>(UidViews::node_name("Enemy_", enemy.uid), textures_);
            if (view && enemy.rift_elite) {
                WorldLabel* mark = _world_label(view.get(), ELITE_MARK, ELITE_MARK_OFFSET);
                mark->set_name("EliteMark");
                mark->style.color = engine::Color::from_hex("ffd34e");
            }
        }
        if (view) view->sync(enemy.body, EnemyPose::of(enemy), now, reduced, true);
    }
    // Enemies marked as removed were skipped above, so their uids are absent from `present` and
    // their views are freed here, together with those of enemies no longer in the list.
    UidViews::forget_missing(enemy_views_, present, [](RaidActorView* gone) {
        if (gone) gone->queue_free();
    });
}

void RaidWorldNode::_sync_attack_views() {
    engine::Node2D* holder = attacks_.get();
    if (!holder) return;
    std::set<std::string, std::less<>> present;
    // Keyed "<kind>:<uid>", named "<Kind>_<uid>".
    const auto show = [&](std::string_view kind, std::string_view prefix, const std::string& uid,
                          const EnemyAttackView& look) {
        // The kind is part of the key, so a zone and a shot with the same uid, say "zone:7" and
        // "shot:7", keep separate views in the one map.
        std::string key = std::string(kind) + ":" + uid;
        engine::NodeRef<EnemyThemedView>& view = attack_views_[key];
        if (!view) view = holder->add<EnemyThemedView>(UidViews::node_name(prefix, uid), textures_);
        if (view) view->sync(look, *world_);
        // The key is moved away last, after the lookup above has used it.
        present.insert(std::move(key));
    };
    const RaidWorld& w = *world_;
    for (const EnemyZone& zone : w.enemy_combat().zones) {
        if (!zone.removed) show("zone", "Zone_", zone.uid, zone.view);
    }
    for (const EnemyRecord& enemy : w.enemies()) {
        // A warning has no record of its own: it lives as long as the enemy's `attack_view` holds
        // a value, and its view is released on the first sync after that value is cleared.
        if (!enemy.removed && enemy.attack_view) show("warning", "Warning_", enemy.uid, *enemy.attack_view);
    }
    for (const EnemyShot& shot : w.projectiles()) {
        if (!shot.removed) show("shot", "Shot_", shot.uid, shot.view);
    }
    for (const AttackFlash& flash : w.enemy_combat().effects) {
        if (!flash.removed) show("flash", "Flash_", flash.uid, flash.view);
    }
    UidViews::forget_missing(attack_views_, present, [](EnemyThemedView* gone) {
        if (gone) gone->queue_free();
    });
}

EnemyThemedView* RaidWorldNode::attack_view(std::string_view key) const {
    const auto found = attack_views_.find(key);
    return found == attack_views_.end() ? nullptr : found->second.get();
}

// Moves the whole node instead of a camera: a world point p appears at (p - view origin) * zoom.
// With a zoom of 2 and a view starting at (100, 50), the node sits at (-200, -100) and the world
// point (150, 80) appears at (100, 60). Scale and position must come from the same camera state,
// or the picture shifts.
void RaidWorldNode::_follow_camera() {
    const engine::Viewport& camera = world_->camera();
    const double zoom = camera.zoom();
    set_scale({zoom, zoom});
    set_position(camera.view_rect().position * -zoom);
}

void RaidWorldNode::_sync_tower() {
    const auto* tower = dynamic_cast<const TowerMap*>(world_->random_map());
    if (!tower || !tower->floor_layout) return;
    const TowerFloor& floor = *tower->floor_layout;
    // Floor number and seed together identify a floor, so the art is also rebuilt when a floor
    // with the same number comes with another seed. On every other frame only the portals are
    // synced.
    if (floor.floor_number != tower_view_floor_ || floor.seed != tower_view_seed_) {
        tower_view_floor_ = floor.floor_number;
        tower_view_seed_ = floor.seed;
        if (TowerArt* old = tower_art_.get()) old->queue_free();
        // The old node is freed later, so the reference is cleared at once; otherwise a rift floor
        // would go on holding the art of the tower floor before it.
        tower_art_ = nullptr;
        if (RiftArt* old = rift_art_.get()) old->queue_free();
        rift_art_ = nullptr;
        for (engine::NodeRef<TowerPortalView>& view : portal_views_) {
            if (TowerPortalView* old = view.get()) old->queue_free();
        }
        portal_views_.clear();
        // The rift dresses its own rooms.
        if (floor.kind == MapLayout::Kind::tower) {
            tower_art_ = add<TowerArt>(textures_);
            if (tower_art_) tower_art_->setup(floor, tower->view ? tower->view->boundary_cells : std::vector<Cell>{});
        } else if (floor.kind == MapLayout::Kind::rift) {
            rift_art_ = add<RiftArt>();
            if (rift_art_) rift_art_->setup(floor, tower->view ? tower->view->boundary_cells : std::vector<Cell>{});
        }
        const std::shared_ptr<engine::Texture> atlas = _texture(TowerPortal::ATLAS);
        for (const TowerPortal& portal : tower->portals) {
            TowerPortalView* view =
                add<TowerPortalView>(UidViews::node_name("Portal_", TowerPortal::to_string(portal.kind)));
            if (view) view->setup(atlas);
            // Stored even when no view was made, so that the index of a view stays the index of
            // its portal. The loop below and `portal_view` rely on that.
            portal_views_.emplace_back(view);
        }
    }
    // Bounded by both lists, because the views are made only when the floor changes while the
    // portals are read afresh each frame.
    for (std::size_t i = 0; i < portal_views_.size() && i < tower->portals.size(); ++i) {
        if (TowerPortalView* view = portal_views_[i].get()) view->sync(tower->portals[i]);
    }
}

TowerPortalView* RaidWorldNode::portal_view(std::size_t index) const {
    return index < portal_views_.size() ? portal_views_[index].get() : nullptr;
}

RaidActorView* RaidWorldNode::enemy_view(std::string_view uid) const {
    const auto found = enemy_views_.find(uid);
    return found == enemy_views_.end() ? nullptr : found->second.get();
}

RiftSkillsView* RaidWorldNode::rift_skills_view() const { return rift_skills_view_.get(); }

RaidDropView* RaidWorldNode::drop_view(std::string_view uid) const {
    const auto found = drop_views_.find(uid);
    return found == drop_views_.end() ? nullptr : found->second.get();
}

RaidChestView* RaidWorldNode::chest_view(std::string_view uid) const {
    const auto found = chest_views_.find(uid);
    return found == chest_views_.end() ? nullptr : found->second.get();
}

// ---------------------------------------------------------------- drops and chests

std::shared_ptr<engine::Texture> RaidWorldNode::_drop_texture(const std::string& path) {
    const auto found = drop_textures_.find(path);
    if (found != drop_textures_.end()) return found->second;
    std::shared_ptr<engine::Texture> texture = _texture(path);
    // A null result is stored as well, so a missing picture is looked up only once.
    drop_textures_.emplace(path, texture);
    return texture;
}

void RaidWorldNode::_prepare_drop_views() {
    // Every icon a loot pool can drop, loaded now rather than in the middle of a fight.
    for (const std::string& path : world_->drop_icon_paths()) {
        std::shared_ptr<engine::Texture> texture = _drop_texture(path);
        if (!first_drop_texture_ && texture) first_drop_texture_ = texture;
    }
    auto* holder = add<engine::Node2D>(std::string(DORMANT_DROP_VIEWS));
    holder->hide();
    // Must be set before the pool is filled, since `_make_drop_view` returns null without a
    // holder.
    dormant_ = holder;
    const RaidWorld& w = *world_;
    const auto common = w.catalog() ? w.catalog()->get<RarityDef>("rarity_common") : nullptr;
    for (std::size_t i = 0; i < DROP_POOL_CAPACITY; ++i) {
        RaidDropView* view = _make_drop_view();
        if (!view) break;
        // The pooled views are set up once with a real picture and the common rarity; `bind`
        // replaces both when a drop takes the view.
        view->setup(first_drop_texture_, common.get(), {}, {}, false);
        drop_pool_.emplace_back(view);
    }
}

RaidDropView* RaidWorldNode::_make_drop_view() {
    engine::Node2D* holder = dormant_.get();
    if (!holder) return nullptr;
    auto* view = holder->add<RaidDropView>("DropView");
    // The label is a child of the view, so it moves, fades and changes parents with it. The view's
    // own pointer to it therefore holds through every return to the pool.
    WorldLabel* label = _world_label(view, "", DROP_LABEL_OFFSET);
    label->style.wrap_width = DROP_LABEL_WIDTH;
    label->style.align = engine::HorizontalAlignment::center;
    view->label = label;
    view->hide();
    return view;
}

void RaidWorldNode::_return_drop_view(RaidDropView* view) {
    if (!view) return;
    engine::Node2D* holder = dormant_.get();
    // Views made while the pool was empty can outnumber its places; the surplus is freed here, so
    // the pool never grows past its capacity.
    if (!holder || drop_pool_.size() >= DROP_POOL_CAPACITY) {
        view->queue_free();
        return;
    }
    view->unbind();
    if (engine::Node* parent = view->get_parent(); parent && parent != holder) {
        // `remove_child` hands over the ownership of the view and `add_child` takes it, so the
        // view changes parents without being destroyed.
        holder->add_child(parent->remove_child(view));
    }
    drop_pool_.emplace_back(view);
}

void RaidWorldNode::_sync_drops() {
    std::set<std::string, std::less<>> present;
    for (const DropRecord& drop : world_->drops()) {
        if (drop.removed) continue;
        present.insert(drop.uid);
        engine::NodeRef<RaidDropView>& held = drop_views_[drop.uid];
        if (!held) {
            // The last pooled view, or a new one when the pool is empty.
            RaidDropView* view = nullptr;
            // Pool entries are references that may have lost their view; those are discarded until
            // a live one turns up or the pool is empty.
            while (!view && !drop_pool_.empty()) {
                view = drop_pool_.back().get();
                drop_pool_.pop_back();
            }
            if (!view) view = _make_drop_view();
            // The entry stays empty, so the next frame tries again for this drop.
            if (!view) continue;
            // A pooled or new view sits under the hidden holder and has to move to the depth layer
            // to be seen and sorted among the bodies.
            if (engine::Node* parent = view->get_parent(); parent && parent != layer_.get()) {
                layer_->add_child(parent->remove_child(view));
            }
            view->set_name(UidViews::node_name("Drop_", drop.uid));
            view->bind(drop, drop.icon.empty() ? nullptr : _drop_texture(drop.icon));
            held = view;
        }
        // Runs in the same frame as the binding too: `bind` leaves the view hidden, and it is
        // `sync` that shows it.
        held->sync(drop);
    }
    UidViews::forget_missing(drop_views_, present, [this](RaidDropView* gone) { _return_drop_view(gone); });
}

// Greedy, with the drops nearest the player first: a label stays if its box meets none of those
// already kept. A hidden label blocks nothing. If A, B and C lie at growing distances and B
// overlaps both others while A and C are apart, A and C are shown and B is not. Hiding lasts for
// one frame, as the next sync shows the labels of landed drops again.
void RaidWorldNode::_declutter_drop_labels() {
    struct Shown {
        double distance;
        const std::string* uid;
        RaidDropView* view;
    };
    std::vector<Shown> shown;
    const engine::Vector2 player = world_->player_position();
    for (auto& [uid, held] : drop_views_) {
        RaidDropView* view = held.get();
        if (!view || !view->label || !view->label->is_visible() || view->label->text.empty()) continue;
        shown.push_back({(view->get_position() - player).length(), &uid, view});
    }
    std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
        // Equal distances fall back to the uid, so that two overlapping labels don't take turns
        // from frame to frame.
        return a.distance != b.distance ? a.distance < b.distance : *a.uid < *b.uid;
    });
    std::vector<engine::Rect2> kept;
    for (const Shown& s : shown) {
        const engine::Rect2 box = drop_label_box(s.view->get_position());
        const bool covered = std::any_of(kept.begin(), kept.end(), [&box](const engine::Rect2& k) { return k.intersects(box); });
        if (covered) {
            s.view->label->set_visible(false);
        } else {
            kept.push_back(box);
        }
    }
}

void RaidWorldNode::_sync_chests() {
    std::set<std::string, std::less<>> present;
    for (const ContainerRecord& container : world_->containers()) {
        if (container.removed) continue;
        present.insert(container.uid);
        engine::NodeRef<RaidChestView>& view = chest_views_[container.uid];
        if (!view) {
            view = layer_->add<RaidChestView>(UidViews::node_name("Chest_", container.uid));
            // The picture is given once, when the view is made; a null one still leaves a chest in
            // its flat colour.
            if (view) view->setup(_texture(CONTAINER_TEXTURE));
        }
        if (view) view->sync(container);
    }
    UidViews::forget_missing(chest_views_, present, [](RaidChestView* gone) {
        if (gone) gone->queue_free();
    });
}

// ---------------------------------------------------------------- services

std::shared_ptr<engine::Texture> RaidWorldNode::_texture(std::string_view path) {
    // An empty or unknown path gives null rather than an error, and the callers draw without the
    // picture.
    if (path.empty() || !textures_.has(path)) return nullptr;
    return textures_.get(path);
}

std::shared_ptr<engine::Texture> RaidWorldNode::_asset_texture(std::string_view asset_id) {
    if (asset_id.empty() || !world_->catalog()) return nullptr;
    const auto asset = world_->catalog()->get<AssetDef>(asset_id);
    return asset ? _texture(asset->path()) : nullptr;
}

WorldSprite* RaidWorldNode::_add_sprite(engine::Node* parent, std::string_view path, double height) {
    if (!parent) return nullptr;
    auto sprite = std::make_unique<WorldSprite>("Sprite");
    sprite->texture = _texture(path);
    const engine::Vector2 size = sprite->texture ? sprite->texture->size() : engine::Vector2{};
    // One factor for both axes keeps the picture's proportions: a picture 180 high asked to be 90
    // gets 0.5. Without a picture or a positive height the scale is left alone.
    if (size.y > 0.0 && height > 0.0) {
        const double scale = height / size.y;
        sprite->set_scale({scale, scale});
    }
    return static_cast<WorldSprite*>(parent->add_child(std::move(sprite)));
}

const engine::TextStyle& RaidWorldNode::label_style() {
    if (!label_style_) {
        // One style, made on first use, for every label of the raid.
        label_style_ = std::make_unique<engine::TextStyle>();
        engine::TextStyle& style = *label_style_;
        // The font file is optional; the families named next remain to choose from when it is
        // absent.
        if (resources_.exists(LABEL_FONT)) style.font.file = std::string(LABEL_FONT);
        style.font.families = {"Microsoft YaHei", "Noto Sans CJK SC", "sans-serif"};
        style.font.weight = LABEL_FONT_WEIGHT;
        style.font.size = LABEL_FONT_SIZE;
        style.color = engine::Color::from_hex("fff2d5");
        style.outline_size = 2.0;
        style.outline_color = engine::Color::from_hex("171629");
    }
    return *label_style_;
}

WorldLabel* RaidWorldNode::_world_label(engine::Node* parent, std::string_view text, engine::Vector2 offset) {
    if (!parent) return nullptr;
    auto label = std::make_unique<WorldLabel>("Label");
    label->text = std::string(text);
    // Each label takes a copy, so the elite mark's colour or a drop's wrap width leaves the shared
    // style as it was.
    label->style = label_style();
    label->set_position(offset);
    return static_cast<WorldLabel*>(parent->add_child(std::move(label)));
}

void RaidWorldNode::show(const OneShotVisual& visual) {
    auto texture = _texture(visual.texture);
    // An effect without a picture or with a position that isn't finite is dropped silently, before
    // a node is made.
    if (!texture || !visual.position.is_finite()) return;
    auto sprite = std::make_unique<FadingSprite>("Effect" + std::to_string(++effect_serial_), visual.lifetime, visual.fade);
    const engine::Vector2 size = texture->size();
    double scale = 1.0;
    // The width wins when both are given, and the other side follows in proportion: a 64 by 32
    // picture with a width of 128 is scaled by 2 and becomes 64 high, whatever `height` says. With
    // neither, it keeps its own size.
    if (visual.width > 0.0) {
        scale = visual.width / size.x;
    } else if (visual.height > 0.0) {
        scale = visual.height / size.y;
    }
    sprite->texture = std::move(texture);
    sprite->set_scale({scale, scale});
    sprite->set_rotation(std::isfinite(visual.rotation) ? visual.rotation : 0.0);
    sprite->set_position(visual.position);
    sprite->set_z_index(visual.z_index);
    // Effects are added to this node rather than to the depth layer, so their z index places them,
    // not the sorting of the bodies.
    add_child(std::move(sprite));
}

}  // namespace game
