/*
 * Builds the deck window from two parts that share one state: a scrolling list of card buttons and
 * a detail panel. build_deck lays out both, orders the ids with deck_order and ends by calling
 * pick for the first id, so opening takes the same path as a press on a row. pick restyles the
 * rows and passes the id to _show_detail, which clears the panel and fills it from the catalog and
 * the session's deck. The status texts in the list are written once at opening, while the detail
 * reads the deck again at each pick.
 */
#include "ui/windows/rift_deck_panel.h"

#include <algorithm>
#include <memory>
#include <tuple>

#include "shell/game_shell.h"
#include "shell/window_payload.h"
#include "engine/core/node_ref.h"
#include "features/raid/rift/rift_cards.h"
#include "ui/kit/button.h"
#include "ui/kit/drag_scroll.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/text_format.h"
#include "ui/kit/texture_rect.h"
#include "ui/windows/game_windows.h"
#include "ui/windows/rift_card_texts.h"

namespace game {

using engine::HorizontalAlignment;
using DrawMode = BaseButton::DrawMode;

namespace {

constexpr double MARGIN = 24.0;
constexpr double BODY_TOP = 76.0;
// 504 - 76 - 24 = 404, the height shared by the list and the detail panel.
constexpr double BODY_HEIGHT = RiftDeckPanel::HEIGHT - BODY_TOP - MARGIN;
constexpr double LIST_WIDTH = 300.0;
// Narrower than the list by 14, which leaves a free strip at the right of the rows.
constexpr double ROW_WIDTH = 286.0;
constexpr double ROW_HEIGHT = 72.0;
constexpr double ROW_GAP = 8.0;
constexpr double DETAIL_LEFT = MARGIN + LIST_WIDTH + 16.0;
// DETAIL_LEFT is 24 + 300 + 16 = 340, so the detail gets 912 - 340 - 24 = 548.
constexpr double DETAIL_WIDTH = RiftDeckPanel::WIDTH - DETAIL_LEFT - MARGIN;
// Fixed texts: the window names four auto-skills and a base of 20 whatever the rule holds.
constexpr double GRADE_COLUMN = 52.0;
constexpr const char* DAMAGE_BASE = "伤害基准：%lld＋武器与永久成长加成";
constexpr const char* LEVEL_FOOT = "每次选择升一级 · Ⅴ级满级 · 仅本局有效";

// Hover gets the same style as normal, so the selected row keeps its look under the pointer.
void row_look(Button& row, bool selected) {
    const char* key = selected ? "button_selected" : "button_dark";
    row.set_frame(DrawMode::NORMAL, Kit::style(key));
    row.set_frame(DrawMode::HOVER, Kit::style(key));
}

// Held through a shared_ptr by the rows' press callbacks, because build_deck has returned by the
// time a row is pressed.
struct DeckState {
    std::vector<std::pair<std::string, engine::NodeRef<Button>>> rows;
    engine::NodeRef<engine::Control> detail;
};

// Compares ids instead of remembering the last row, so one pass both clears the old selection and
// sets the new one. An id without a row, such as a supply's, leaves all rows dark and still
// reaches the detail.
void pick(GameShell& app, const std::shared_ptr<DeckState>& state, const std::string& id) {
    for (auto& [row_id, row] : state->rows) {
        if (Button* button = row.get()) row_look(*button, row_id == id);
    }
    if (engine::Control* detail = state->detail.get()) RiftDeckPanel::_show_detail(app, *detail, id);
}

}  // namespace

// A null deck counts as nothing taken, which leaves the order to sort_order and id.
std::vector<std::string> RiftDeckPanel::deck_order(const ConfigCatalog& catalog, const RiftCards* deck) {
    auto cards = catalog.rows<RiftCardDef>();
    // Tuples compare from left to right and false sorts before true, hence the negated `taken`: a
    // taken card with sort_order 9 gives (false, 9, id) and comes before an untaken one with
    // sort_order 1, (true, 1, id).
    const auto key = [deck](const std::shared_ptr<const RiftCardDef>& card) {
        const bool taken = deck && deck->level(card->id()) > 0;
        return std::make_tuple(!taken, card->sort_order(), card->id());
    };
    std::stable_sort(cards.begin(), cards.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    std::vector<std::string> ids;
    for (const auto& card : cards) ids.push_back(card->id());
    return ids;
}

void RiftDeckPanel::build(GameShell& app, engine::Control& root, WindowKind, WindowPayload& payload) {
    build_deck(app, root, payload);
}

void RiftDeckPanel::build_deck(GameShell& app, engine::Control& root, const WindowPayload& payload) {
    const ConfigCatalog& catalog = app.catalog();
    // May be null; the code below then treats each card as level 0.
    const RiftCards* deck = RiftCards::of(app.session());
    Panel* panel = Kit::panel(&root, GameWindows::centred(WIDTH, HEIGHT));
    panel->set_name("RiftDeckPanel");
    Kit::label(panel, "本局卡组 · 五级效果", {MARGIN, 14.0, 600.0, 48.0}, GameWindows::TITLE_FONT_SIZE)->set_name("Title");
    Kit::button(panel, "CloseRiftDeck", "",
                {WIDTH - GameWindows::CLOSE_SIZE - 12.0, 12.0, GameWindows::CLOSE_SIZE, GameWindows::CLOSE_SIZE},
                [&app] { app.close_overlay(); }, "close");

    auto* scroll = panel->add<DragScroll>("RiftDeckScroll");
    scroll->app = &app;
    scroll->set_rect({MARGIN, BODY_TOP, LIST_WIDTH, BODY_HEIGHT});
    scroll->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    auto* list = scroll->add<engine::Control>("Cards");
    list->set_mouse_filter(engine::MouseFilter::IGNORE);

    Panel* detail = Kit::panel(panel, {DETAIL_LEFT, BODY_TOP, DETAIL_WIDTH, BODY_HEIGHT});
    detail->set_name("RiftCardDetail");

    auto state = std::make_shared<DeckState>();
    state->detail = detail;
    const std::vector<std::string> order = deck_order(catalog, deck);
    double y = 0.0;
    for (const std::string& id : order) {
        const std::int64_t level = deck ? deck->level(id) : 0;
        // The id is captured by value, since the loop's reference ends with the loop.
        Button* row = Kit::button(list, "RiftDeck_" + id, "", {0.0, y, ROW_WIDTH, ROW_HEIGHT},
                                  [&app, state, id] { pick(app, state, id); });
        Kit::art(row, RiftCardTexts::icon_path(catalog, id), {8.0, 8.0, 56.0, 56.0});
        Kit::label(row, RiftCardTexts::name(catalog, id), {74.0, 6.0, ROW_WIDTH - 84.0, 32.0}, 20.0)->set_name("Name");
        if (level > 0) {
            Kit::label(row, "已拥有 · " + RiftCardTexts::grade(level) + "级", {74.0, 38.0, ROW_WIDTH - 84.0, 28.0}, 16.0,
                       Kit::CYAN)
                ->set_name("Status");
        } else {
            Kit::label(row, "尚未获得", {74.0, 38.0, ROW_WIDTH - 84.0, 28.0}, 16.0, Kit::MUTED)->set_name("Status");
        }
        state->rows.emplace_back(id, row);
        y += ROW_HEIGHT + ROW_GAP;
    }
    // The last step added a gap with no row after it, so it is taken off: three rows give 3 * 80 -
    // 8 = 232. With no rows y - ROW_GAP is -8, which max turns into 0.
    list->set_custom_minimum_size({0.0, std::max(0.0, y - ROW_GAP)});

    // The payload's id wins even when it is not in the list; with neither a payload id nor any
    // card the id is empty.
    const std::string first = !payload.card_id.empty() ? payload.card_id : (order.empty() ? std::string() : order.front());
    pick(app, state, first);
}

// Takes the panel as a parameter and keeps no state, so it can be called again for any id.
void RiftDeckPanel::_show_detail(GameShell& app, engine::Control& detail, const std::string& id) {
    // Clearing comes before the lookup, so an unknown id leaves an empty panel and not the
    // previous card's text.
    for (engine::Node* child : detail.get_children()) detail.remove_child(child);
    const ConfigCatalog& catalog = app.catalog();
    const double w = DETAIL_WIDTH;
    const auto card = catalog.get<RiftCardDef>(id);
    // Looked up only when the id is no card; a card therefore wins over a supply with the same id,
    // and past the check below a null supply means that card is set.
    const auto supply = card ? nullptr : catalog.get<RiftSupplyDef>(id);
    if (!card && !supply) return;
    Kit::art(&detail, RiftCardTexts::icon_path(catalog, id), {20.0, 16.0, 64.0, 64.0})->set_name("DetailIcon");
    Kit::label(&detail, RiftCardTexts::name(catalog, id), {100.0, 16.0, w - 120.0, 36.0}, 24.0)->set_name("DetailName");
    // A supply has no levels, so its effect is asked for with level 0 and the level table is
    // skipped.
    if (supply) {
        Kit::label(&detail, "一次性补给 · 不占技能槽", {100.0, 52.0, w - 120.0, 28.0}, 16.0, Kit::YELLOW)
            ->set_name("DetailKind");
        Kit::paragraph(&detail, RiftCardTexts::effect_text(catalog, id, 0), {20.0, 100.0, w - 40.0, 120.0}, 22.0)
            ->set_name("DetailEffect");
        return;
    }
    const RiftCards* deck = RiftCards::of(app.session());
    const std::int64_t level = deck ? deck->level(id) : 0;
    const std::int64_t autos = deck ? static_cast<std::int64_t>(deck->auto_ids().size()) : 0;
    Kit::label(&detail,
               RiftCardTexts::kind_name(card->kind()) + " · 当前" + RiftCardTexts::grade(level) + " · 自动技能 " +
                   std::to_string(autos) + "/4",
               {100.0, 52.0, w - 120.0, 28.0}, 16.0, Kit::CYAN)
        ->set_name("DetailKind");
    Kit::paragraph(&detail, catalog.text(card->description_key()), {20.0, 90.0, w - 40.0, 52.0}, 16.0)
        ->set_name("DetailDescription");
    double y = 144.0;
    // Shield and pulse cards are auto cards too but get no damage line.
    if (card->kind() == "auto" && card->effect() != "shield" && card->effect() != "pulse") {
        Kit::label(&detail, TextFormat::fill(DAMAGE_BASE, RiftCardTexts::base_damage(catalog)), {20.0, y, w - 40.0, 26.0}, 15.0, Kit::CYAN)->set_name("DetailDamageBase");
    }
    // Advances whether or not the damage line was added, so the level table starts at 174 for each
    // card.
    y += 30.0;
    // At level 0 no line matches and none is marked. Five steps of 32 bring y from 174 to 334,
    // which puts the foot at 338 and its end at 366, inside the panel's 404.
    for (std::int64_t lv = 1; lv <= 5; ++lv, y += 32.0) {
        const bool current = lv == level;
        const std::string caption = RiftCardTexts::grade(lv) + (current ? " ✓" : "");
        const engine::Color color = current ? Kit::GREEN : Kit::PAPER;
        // The numerals differ in width, so the effects start at one column of their own.
        Kit::label(&detail, caption, {20.0, y, GRADE_COLUMN, 30.0}, 16.0, color)->set_name("RiftLevel" + std::to_string(lv));
        Kit::label(&detail, RiftCardTexts::effect_text(catalog, id, lv, true),
                   {20.0 + GRADE_COLUMN, y, w - 40.0 - GRADE_COLUMN, 30.0}, 16.0, color)
            ->set_name("RiftEffect" + std::to_string(lv));
    }
    Kit::label(&detail, LEVEL_FOOT, {20.0, y + 4.0, w - 40.0, 28.0}, 15.0, Kit::YELLOW)->set_name("DetailFoot");
}

}  // namespace game
