/*
 * Fills the map choice window and keeps the choice provisional until it is confirmed. Every card
 * writes its id into one shared pending value, restyles all the cards and has `_preview` redraw
 * the details; the confirm button hands that value to the session. The pending id and the card
 * list sit behind shared pointers because the callbacks use them long after `build` has returned.
 * The session may refuse the map, in which case the window stays open with the choice intact.
 */
#include "ui/windows/map_select_window.h"

#include <memory>
#include <vector>

#include "shell/game_shell.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/texture_rect.h"
#include "ui/kit/text_format.h"
#include "ui/windows/game_windows.h"
#include "ui/windows/rift_card_texts.h"

namespace game {

using engine::HorizontalAlignment;
using DrawMode = BaseButton::DrawMode;

namespace {

constexpr double CARD_WIDTH = GameWindows::CHOICE_CARD_WIDTH;
constexpr double CARD_HEIGHT = 176.0;
constexpr double CARD_GAP = GameWindows::CHOICE_CARD_GAP;
constexpr double DETAIL_WIDTH = GameWindows::CHOICE_DETAIL.size.x;
constexpr double PREVIEW_HEIGHT = 262.0;

std::string fee_text(const GameShell& app, std::string_view map_id) {
    // Without a session the fee reads as 0.
    const std::int64_t fee = app.session() ? app.session()->raid_entry_cost(map_id) : 0;
    return "入场 " + std::to_string(fee) + " 金币";
}

// Finds the tick by its node name, so that name must match the one given in `build`. Both frames
// get the same style, so hovering does not make another card look selected.
void style_card(Button& card, bool pending) {
    const char* key = pending ? "button_selected" : "button_dark";
    card.set_frame(DrawMode::NORMAL, Kit::style(key));
    card.set_frame(DrawMode::HOVER, Kit::style(key));
    if (engine::Node* mark = card.find_child("SelectedMapMark", false)) {
        if (auto* item = mark->as_canvas_item()) item->set_visible(pending);
    }
}

}  // namespace

std::string MapSelectWindow::map_name(const GameShell& app, std::string_view map_id) {
    const auto map = app.catalog().get<MapDef>(map_id);
    return map ? app.catalog().text(map->name_key()) : std::string(map_id);
}

std::string MapSelectWindow::_art(std::string_view map_id) {
    if (map_id == "map_rift") return "assets/ui/rift/map_preview.svg";
    if (map_id == "map_tower") return "assets/environment/tower/room.png";
    // Also the picture for any id not handled above, so a map added to the list shows the forest
    // until it gets a case here.
    return "assets/environment/forest/arch.png";
}

void MapSelectWindow::build(GameShell& app, engine::Control& panel) {
    // Starts as a copy: pressing cards changes this string, and the shell's own field is written
    // only after the session has accepted the map.
    auto pending = std::make_shared<std::string>(app.selected_map_id);

    Panel* detail = Kit::panel(&panel, GameWindows::CHOICE_DETAIL);
    detail->set_name("MapDetail");
    auto* preview = detail->add<engine::Control>("MapPreview");
    preview->set_rect({0.0, 0.0, DETAIL_WIDTH, PREVIEW_HEIGHT});
    preview->set_mouse_filter(engine::MouseFilter::IGNORE);

    engine::Control* list = GameWindows::_choice_list(app, panel, "MapSelectScroll");

    // The handlers share this list rather than copy it. The first card's handler is connected when
    // the list holds one entry, yet by the time it is pressed it sees all of them.
    auto cards = std::make_shared<std::vector<std::pair<std::string, Button*>>>();
    double y = 0.0;
    for (std::size_t i = 0; i < std::size(MAPS); ++i) {
        // `MAPS` and `CARDS` are matched by index, so a new map needs an entry at the same
        // position in both.
        const std::string id(MAPS[i]);
        Button* card = Kit::button(list, CARDS[i], "", {0.0, y, CARD_WIDTH, CARD_HEIGHT}, {});
        Kit::art(card, _art(id), {12.0, 12.0, CARD_WIDTH - 24.0, 84.0});
        Kit::label(card, "✓", {CARD_WIDTH - 40.0, 4.0, 34.0, 34.0}, 26.0, Kit::GREEN, HorizontalAlignment::center)
            ->set_name("SelectedMapMark");
        Kit::label(card, map_name(app, id), {0.0, 102.0, CARD_WIDTH, 32.0}, 22.0, Kit::PAPER,
                   HorizontalAlignment::center)
            ->set_name("MapName");
        Kit::label(card, fee_text(app, id), {0.0, 136.0, CARD_WIDTH, 26.0}, 18.0, Kit::YELLOW,
                   HorizontalAlignment::center)
            ->set_name("MapFee");
        // Has to come after the tick label is added; before that there is nothing to hide, and
        // every card would show its tick.
        style_card(*card, id == *pending);
        cards->emplace_back(id, card);
        card->pressed.connect([&app, id, pending, cards, preview] {
            *pending = id;
            for (auto& [card_id, each] : *cards) style_card(*each, card_id == id);
            _preview(app, *preview, id);
        });
        y += CARD_HEIGHT + CARD_GAP;
    }
    // The loop leaves one gap too many after the last card. Three cards need 3 * 176 plus two
    // gaps.
    list->set_custom_minimum_size({0.0, y - CARD_GAP});

    _preview(app, *preview, *pending);

    Kit::button(
        detail, "ConfirmMap", "确认选择", {DETAIL_WIDTH - 16.0 - 240.0, PREVIEW_HEIGHT + 10.0, 240.0, 58.0},
        [&app, pending] {
            GameSession* session = app.session();
            if (!session) return;
            // A refusal returns before anything in the shell changes. On success the id is read
            // back from the session, so the shell holds what the session really selected.
            if (!session->select_map(*pending)) {
                app.toast(session->last_error());
                return;
            }
            app.selected_map_id = session->selected_map();
            app.close_overlay(true);
            app.refresh_page();
        },
        "check", "primary", 23.0);
}

// Works on the preview area alone. The confirm button is a child of the surrounding detail panel,
// so emptying `parent` does not remove it.
void MapSelectWindow::_preview(GameShell& app, engine::Control& parent, const std::string& map_id) {
    // Nothing of the old preview is running: the press that asks for a new one comes from a card.
    for (engine::Node* child : parent.get_children()) {
        // Removal hands over ownership, and the old node is destroyed at the end of each pass.
        std::unique_ptr<engine::Node> gone = parent.remove_child(child);
    }
    const auto map = app.catalog().get<MapDef>(map_id);
    // Stays null for an unknown map or one without a rule; the time line is then left empty, while
    // the title falls back to the id.
    const auto rule = map ? app.catalog().get<RaidRuleDef>(map->raid_rule_id()) : nullptr;
    GameSession* session = app.session();

    Kit::art(&parent, _art(map_id), {16.0, 16.0, 220.0, 146.0})->set_name("MapArt");
    constexpr double X = 254.0;
    const double width = DETAIL_WIDTH - X - 16.0;
    Kit::label(&parent, map_name(app, map_id), {X, 16.0, width, 40.0}, 28.0)->set_name("MapTitle");
    Kit::label(&parent, fee_text(app, map_id), {X, 60.0, width, 32.0}, 23.0, Kit::YELLOW)->set_name("MapFee");
    std::string time_line;
    if (rule) {
        // Zero stands for no limit. Otherwise whole minutes are shown, rounded down: 600000 ms
        // gives 10 and 90000 ms gives 1.
        time_line = rule->time_limit_ms() == 0 ? "不限时 · 逐层挑战"
                                               : "对局时限 " + std::to_string(rule->time_limit_ms() / 60000) + " 分钟";
    }
    Kit::label(&parent, time_line, {X, 96.0, width, 28.0}, 19.0, Kit::CYAN)->set_name("MapTime");
    // Only these two maps keep a floor record. A best floor of 0, which is also what a missing
    // session gives, reads as not yet attempted.
    if (map_id == "map_tower" || map_id == "map_rift") {
        const bool tower = map_id == "map_tower";
        const std::int64_t best = session ? (tower ? session->highest_tower_floor() : session->highest_rift_floor()) : 0;
        const std::string record = best > 0 ? "最高到达：第" + std::to_string(best) + "层" : "最高到达：尚未挑战";
        Kit::label(&parent, record, {X, 128.0, width, 28.0}, 19.0, Kit::YELLOW)
            ->set_name(tower ? "TowerRecord" : "RiftRecord");
    }
    std::string description;
    if (map_id == "map_rift") {
        const std::int64_t every = RiftCardTexts::card_interval(app.catalog());
        // The arguments follow the placeholders in order, and the card interval fills the first
        // and the third, since leaving is possible on the same floors as the card choice. With
        // intervals of, say, 5 and 10 the numbers read 5, 10, 5.
        description = TextFormat::fill("入场选攻击技能，每%lld层暂停三选一。\n每%lld层额外选1轮；每%lld层可撤离。\n"
                                       "16种五级卡，最多4种自动技能，本局有效。",
                                       every, RiftCardTexts::bonus_interval(app.catalog()), every);
    } else if (map_id == "map_tower") {
        description = "击败本层全部敌人，开启漩涡。\n选择继续深入，或带上战利品返回。\n跨层无需再次支付入场费。";
    } else {
        description = "探索随机林地，搜索宝箱并收集战利品。\n留意敌人，在时限内抵达撤离点。\n成功撤离后，将本局战利品带回仓库。";
    }
    Kit::paragraph(&parent, description, {16.0, 174.0, DETAIL_WIDTH - 32.0, 84.0}, 18.0)->set_name("MapDescription");
}

}  // namespace game
