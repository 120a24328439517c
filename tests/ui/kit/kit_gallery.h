/*
 * Lays out a fixed sheet of kit controls under the page it is given, for comparison with a stored
 * picture. Positions are written out or stepped from a counter, so moving, adding or reordering an
 * entry changes the picture. The controls get empty callbacks: the sheet is there to be looked at,
 * not operated. The rarity table is shared by the panels and the item slots, and one running
 * counter places both rows of icons. The kit's services must be installed before the call, and the
 * catalog loaded, since its item rows are read here.
 */
#pragma once

#include <string>
#include <vector>

#include "core/config/config_catalog.h"
#include "engine/core/canvas.h"
#include "engine/core/control.h"
#include "ui/kit/button.h"
#include "ui/kit/drag_scroll.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"

namespace game::kit_test {

inline constexpr engine::Color GALLERY_BACKDROP = engine::Color::from_hex("2b2d4a");

// Every builder of the kit on one 960 x 540 page: the panels and rarity panels, the four button
// kinds with icons and the disabled look at three heights, item slots (empty, counted, selected,
// each rarity, equipped, locked), labels and a paragraph, the palette, every frame and icon
// picture, a health bar and a drag-scroll list part-way down. `catalog` gives the locked slot
// its item; a slot with no such item shows no marks.
inline void build_kit_gallery(engine::Control* page, const ConfigCatalog& catalog) {
    using engine::HorizontalAlignment;
    using engine::Rect2;

    // Panels.
    Panel* dark = Kit::panel(page, {8, 8, 220, 120});
    Kit::label(dark, "深色面板", {14, 8, 192, 30}, 22);
    Kit::paragraph(dark, "面板挡住下方的点击，正文按词换行，顶端对齐。", {14, 42, 192, 70}, 16);
    Panel* light = Kit::panel(page, {236, 8, 180, 120}, true);
    Kit::label(light, "浅色面板", {12, 8, 156, 30}, 22, Kit::INK);
    Kit::label(light, "墨色文字", {12, 70, 156, 30}, 18, Kit::INK, HorizontalAlignment::right);
    const struct {
        const char* name;
        engine::Color color;
    } rarities[] = {{"普通", Kit::PAPER}, {"精良", Kit::CYAN}, {"稀有", Kit::RED}, {"传说", Kit::YELLOW}};
    // Two columns and two rows: i / 2 is an integer division that picks the row. For i = 3 the
    // panel lands at x = 424 + 128 = 552 and y = 8 + 64 = 72.
    for (int i = 0; i < 4; ++i) {
        Panel* p = Kit::panel(page, {424.0 + (i % 2) * 128.0, 8.0 + (i / 2) * 64.0, 120, 56});
        Kit::rarity_border(p, rarities[i].color);
        Kit::label(p, rarities[i].name, {0, 0, 120, 56}, 20, rarities[i].color, HorizontalAlignment::center);
    }

    // Buttons: the four kinds, disabled, icon-only, and heights 34, 48 and 66.
    Kit::button(page, "Dark", "返回", {8, 140, 150, 48}, {}, "back");
    Kit::button(page, "Primary", "开始对局", {166, 140, 180, 48}, {}, "depart", "primary");
    Kit::button(page, "Yellow", "领取", {354, 140, 130, 48}, {}, "check", "yellow");
    Kit::button(page, "Selected", "已选择", {492, 140, 130, 48}, {}, "", "selected");
    Kit::button(page, "Disabled", "不可用", {8, 200, 150, 34}, {})->set_disabled(true);
    Kit::button(page, "IconOnly", "", {166, 194, 48, 48}, {}, "close");
    Kit::button(page, "Tall", "出发", {222, 194, 170, 66}, {}, "depart", "primary", 26);
    Kit::button(page, "Short", "设置", {400, 200, 110, 34}, {}, "settings", "dark", 18);
    Kit::button(page, "TallYellow", "领取奖励", {518, 194, 150, 66}, {}, "", "yellow", 22);

    // Item slots.
    const std::vector<std::string> pictures = {"gel", "sword_iron", "heal_small", "bow_hunter", "staff_ember",
                                               "armor_crystal", "trophy_wolf", "rift_core", "golden_acorn"};
    // The index wraps round the list, so a larger number repeats a picture and never reads past
    // the end.
    auto item_art = [&](std::size_t i) { return "assets/art/items/" + pictures[i % pictures.size()] + ".svg"; };
    // Each slot is 76 wide and x moves on by 84, which leaves 8 between neighbours. The rarity
    // slots start at 344, the equipped slot lands at 680 and the locked one at 764.
    double x = 8;
    const double y = 272;
    Kit::slot(page, "SlotEmpty", {x, y, 76, 76}, "", 0, {});
    x += 84;
    Kit::slot(page, "SlotOne", {x, y, 76, 76}, item_art(0), 1, {});
    x += 84;
    Kit::slot(page, "SlotCount", {x, y, 76, 76}, item_art(2), 12, {});
    x += 84;
    Kit::slot(page, "SlotSelected", {x, y, 76, 76}, item_art(1), 3, {}, true);
    x += 84;
    for (int i = 0; i < 4; ++i, x += 84) {
        // The offset of 3 takes pictures 3 to 6, bow_hunter to trophy_wolf, so the four rarity
        // slots differ in picture as well as in border.
        Button* s = Kit::slot(page, "SlotRarity", {x, y, 76, 76}, item_art(3 + i), 1, {});
        Kit::rarity_border(s, rarities[i].color);
    }
    Kit::equipped_badge(Kit::slot(page, "SlotEquipped", {x, y, 76, 76}, item_art(1), 1, {}));
    x += 84;
    std::string locked_item;
    // The first legendary row in catalog order is enough, since the marks need just its rarity and
    // id. The picture drawn in the slot is chosen separately and need not belong to that item.
    for (const auto& row : catalog.rows<ItemDef>()) {
        if (row->rarity_id() == "rarity_legendary") {
            locked_item = row->id();
            break;
        }
    }
    Button* locked = Kit::slot(page, "SlotLocked", {x, y, 76, 76}, item_art(7), 2, {});
    Kit::item_marks(locked, catalog, locked_item, true);

    // Labels and a paragraph.
    Panel* texts = Kit::panel(page, {8, 356, 320, 176});
    Kit::label(texts, "标签 16 左对齐", {14, 10, 292, 24}, 16);
    Kit::label(texts, "标签 18 居中", {14, 36, 292, 26}, 18, Kit::CYAN, HorizontalAlignment::center);
    Kit::label(texts, "金币 ×1250", {14, 64, 292, 32}, 24, Kit::YELLOW, HorizontalAlignment::right);
    Kit::paragraph(texts, "段落文字在宽度内自动换行：一键出售会保留已锁定的同名物品，装备中的物品不会被出售。",
                   {14, 100, 292, 70}, 16, Kit::PAPER);

    // Palette.
    const struct {
        const char* name;
        engine::Color color;
    } palette[] = {{"INK", Kit::INK},       {"PAPER", Kit::PAPER}, {"CYAN", Kit::CYAN}, {"GREEN", Kit::GREEN},
                   {"YELLOW", Kit::YELLOW}, {"RED", Kit::RED},     {"MUTED", Kit::MUTED}};
    // The step of 88 leaves 8 between swatches 80 wide; the last one starts at 336 + 6 * 88 = 864
    // and ends at 944, inside the page's 960.
    for (int i = 0; i < 7; ++i) {
        Panel* swatch = Kit::panel(page, {336.0 + i * 88.0, 506, 80, 26});
        Frame flat;
        flat.bg_color = palette[i].color;
        flat.border_width = 2;
        // The first swatch is filled with INK itself, so it takes a PAPER border; an INK one would
        // vanish into the fill.
        flat.border_color = i == 0 ? Kit::PAPER : Kit::INK;
        flat.corner_radius = 6;
        swatch->set_frame(flat);
        // Indexes 0 and 6 are INK and MUTED, which carry PAPER text while the other fills carry
        // INK. Reordering the palette means changing these indexes, and the border's, with it.
        Kit::label(swatch, palette[i].name, {0, 0, 80, 26}, 14, i == 0 || i == 6 ? Kit::PAPER : Kit::INK,
                   HorizontalAlignment::center);
    }

    // Every frame picture, then every icon.
    const char* frames[] = {"panel_dark", "panel_light", "panel_dark_rarity_common", "panel_dark_rarity_rare",
                            "panel_dark_rarity_epic", "panel_dark_rarity_legendary", "button_dark", "button_primary",
                            "button_yellow", "button_selected", "button_disabled", "slot", "slot_empty",
                            "slot_selected", "slot_rarity_common", "slot_rarity_rare", "slot_rarity_epic",
                            "slot_rarity_legendary", "bar_track", "bar_health", "circle_dark", "circle_attack",
                            "circle_skill", "joystick_base", "joystick_knob", "overlay", "summon_checked",
                            "summon_unchecked", "volume_grabber"};
    int n = 0;
    for (const char* key : frames) {
        // Fifteen pictures to a row at a pitch of 41: n = 14 ends the first row at x = 910, and n
        // = 15 starts the second at x = 336, y = 397. The 29 names fill one row and 14 places of
        // the next.
        Kit::art(page, std::string(Kit::CONTROLS) + key + ".svg", {336.0 + (n % 15) * 41.0, 356.0 + (n / 15) * 41.0, 38, 38});
        ++n;
    }
    const char* icons[] = {"coin", "gem", "heart", "profile", "depart", "bag", "bestiary", "check", "back",
                           "close", "daily", "discard", "minus", "plus", "potion", "sell", "settings", "shop",
                           "sort", "stash", "upgrade", "use"};
    n = 0;
    for (const char* key : icons) {
        Kit::icon(page, key, {336.0 + n * 27.5, 442, 26, 26});
        ++n;
    }
    for (const char* svg : {"lock.svg", "bestiary_reward.svg", "collection.svg", "summon_stone.svg"}) {
        // The counter is not reset after the icon row, so it arrives here as 22, the length of
        // that list, and 22 steps are taken off to start again at x = 336. Adding or removing an
        // icon above means changing the 22 too, or this row shifts by 27.5 for each one.
        Kit::art(page, std::string(Kit::ICONS) + svg, {336.0 + n * 27.5 - 22 * 27.5, 472, 26, 26});
        ++n;
    }
    // A HUD health bar: the track and the bar inside it, both at slice 8.
    Panel* track = Kit::panel(page, {456, 474, 200, 22});
    track->set_frame(Kit::style("bar_track", 8));
    // The bar is a child of the track, so its position is relative to it. A width of 140 out of
    // 200 is the 70 percent that the label states.
    Panel* health = Kit::panel(track, {0, 0, 140, 22});
    health->set_frame(Kit::style("bar_health", 8));
    Kit::label(track, "生命 70 / 100", {0, 0, 200, 22}, 14, Kit::PAPER, HorizontalAlignment::center)
        ->set_outline(4, Kit::INK);

    // A drag-scroll list, scrolled part-way so its bar shows the grabber off the ends.
    auto* list = page->add<DragScroll>("GalleryList");
    list->set_rect({680, 8, 272, 252});
    list->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    auto* content = list->add<engine::Control>("Content");
    const char* entries[] = {"森林", "高塔", "裂隙", "仓库", "商城", "图鉴", "收藏室", "签到"};
    // Eight entries at a pitch of 56 make 448 of content in a view 252 high, which leaves 448 -
    // 252 = 196 to scroll. Without the minimum size nothing here would state the content's height,
    // since the buttons are placed by hand.
    content->set_custom_minimum_size({0, 8 * 56.0});
    for (int i = 0; i < 8; ++i) {
        // Each button starts 4 below its 56-high cell and is 48 high, so 8 separates neighbours.
        // Its right edge is at 252, which leaves 20 of the list's width free.
        Kit::button(content, std::string("Entry") + std::to_string(i), entries[i], {4, i * 56.0 + 4, 248, 48}, {},
                    i % 2 ? "shop" : "stash", i == 2 ? "selected" : "dark");
    }
    // An offset of 84 is one and a half entries, between the ends 0 and 196, so entries are cut at
    // the view's edge in the picture.
    list->set_scroll_vertical(84);
}

}  // namespace game::kit_test
