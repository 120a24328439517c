/*
 * Builds the map's nodes once in setup and then updates them in sync. setup creates the art, one
 * marker with beacon and label per exit, and the switch. sync compares the player's cell and the
 * page size with the last ones shown, so the art is updated only on a change, while tints, labels
 * and the visible rectangle are refreshed on each call. Children are held through node references
 * and tested before use.
 */
#include "features/raid/views/map_view.h"

#include "features/raid/map/raid_map.h"
#include "features/raid/views/raid_chest_view.h"
#include "features/raid/views/raid_world_node.h"
#include "features/raid/views/uid_views.h"
#include "features/raid/world/raid_world.h"

namespace game {

MapView::MapView(RaidWorldNode& owner, engine::TextureSource& textures)
    : engine::Node2D(std::string(NODE_NAME)), owner_(owner), textures_(textures) {}

// Meant to run once, as markers are appended. Faults in the art don't stop it: the beacons are
// still built and the art's result is returned at the end.
bool MapView::setup(const RaidMap& map, std::string_view manifest_text) {
    last_error.clear();
    if (!map.view || !map.layout) {
        last_error = "forest map view without a grid world";
        return false;
    }
    art_ = add<ForestArt>(textures_);
    bool art_ok = false;
    if (ForestArt* art = art_.get()) {
        art->set_z_index(RaidWorldNode::BACKGROUND_Z);
        art_ok = art->setup(map.layout, map.view->boundary_cells, manifest_text);
        last_error = art->last_error;
        art->update_view(map.view->player_cell());
        // Only the cell is remembered. The page size stays at its default until sync first sees a
        // different one and passes it on.
        shown_cell_ = map.view->player_cell();
    }

    for (std::size_t i = 0; i < map.exits.size(); ++i) {
        const RaidExit& exit = map.exits[i];
        auto* marker = add<engine::Node2D>(UidViews::node_name("Exit_", exit.uid));
        marker->set_position(exit.position);
        if (WorldSprite* beacon = owner_._add_sprite(marker, RaidMap::BEACON_TEXTURE, RaidMap::EXIT_BEACON_HEIGHT)) {
            beacon->set_name("Beacon");
            beacon->set_position({0.0, -RaidMap::EXIT_BEACON_RAISE});
        }
        // Up from the marker by the beacon's raise, half its height and the gap. The label starts
        // half its width to the left, so the centred, wrapped text sits over the beacon.
        const double top = -RaidMap::EXIT_BEACON_RAISE - RaidMap::EXIT_BEACON_HEIGHT * 0.5 - EXIT_LABEL_GAP;
        WorldLabel* label = owner_._world_label(marker, exit.label, {-RaidMap::EXIT_LABEL_WIDTH * 0.5, top});
        if (label) {
            label->style.wrap_width = RaidMap::EXIT_LABEL_WIDTH;
            label->style.align = engine::HorizontalAlignment::center;
        }
        exit_markers_.emplace_back(marker);
        // Both lists grow together, even for a null label, so one index serves exits, markers and
        // labels.
        exit_labels_.emplace_back(label);
    }

    switch_ = add<engine::Node2D>(std::string(SWITCH_NAME));
    if (engine::Node2D* marker = switch_.get()) {
        marker->set_position(map.switch_position);
        switch_beacon_ = owner_._add_sprite(marker, RaidMap::BEACON_TEXTURE, RaidMap::SWITCH_BEACON_HEIGHT);
        if (WorldSprite* beacon = switch_beacon_.get()) {
            beacon->set_name("Beacon");
            beacon->set_position({0.0, -RaidMap::SWITCH_BEACON_RAISE});
        }
    }
    return art_ok;
}

engine::Node2D* MapView::exit_marker(std::size_t index) const {
    return index < exit_markers_.size() ? exit_markers_[index].get() : nullptr;
}

WorldLabel* MapView::exit_label(std::size_t index) const {
    return index < exit_labels_.size() ? exit_labels_[index].get() : nullptr;
}

void MapView::sync(const RaidWorld& world, const RaidMap& map) {
    if (!map.view) return;
    const Cell cell = map.view->player_cell();
    const engine::Vector2 page = world.camera().view_rect().size;
    if (ForestArt* art = art_.get(); art && (!(cell == shown_cell_) || page != shown_page_)) {
        art->update_view(cell, page);
        shown_cell_ = cell;
        shown_page_ = page;
    }
    if (ForestArt* art = art_.get()) art->set_shown_rect(world.camera().view_rect());
    for (std::size_t i = 0; i < map.exits.size() && i < exit_markers_.size(); ++i) {
        if (engine::Node2D* marker = exit_markers_[i].get()) {
            marker->set_modulate(map.exits[i].locked ? LOCKED_TINT : OPEN_TINT);
        }
        if (WorldLabel* label = exit_labels_[i].get()) label->text = map.exits[i].label;
    }
    if (engine::Node2D* marker = switch_.get()) marker->set_modulate(map.unlocked ? SWITCH_LIT_TINT : OPEN_TINT);

    const ForestArt* art = art_.get();
    if (!art) return;
    for (const ContainerRecord& container : world.containers()) {
        // Each container is dressed once, remembered by uid.
        if (container.removed || dressed_.count(container.uid)) continue;
        RaidChestView* chest = owner_.chest_view(container.uid);
        const std::optional<Cell> at = map.view->cell_at(container.position);
        // Without a chest view or a cell the uid is not recorded, so the next sync tries again.
        if (!chest || !at) continue;
        art->dress_container(*chest, *at);
        dressed_.insert(container.uid);
    }
}

}  // namespace game
