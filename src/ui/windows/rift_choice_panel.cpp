/*
 * Builds the window in which a player picks one of the offered rift cards or supplies and confirms
 * it. The pending offer is read from the deck once and kept in a shared state that the button
 * callbacks hold. A tap on a card only marks it; confirm() then sends the choice to the shell
 * together with the floor and token of that offer. A latch in the state blocks further picks and
 * confirmations while a choice is being sent, and opens again only if the shell refuses.
 */
#include "ui/windows/rift_choice_panel.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/once_latch.h"
#include "shell/game_shell.h"
#include "shell/window_payload.h"
#include "engine/core/node_ref.h"
#include "features/raid/rift/rift_cards.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/texture_rect.h"
#include "ui/windows/game_windows.h"
#include "ui/windows/rift_card_texts.h"

namespace game {

using engine::HorizontalAlignment;
using DrawMode = BaseButton::DrawMode;

namespace {

constexpr double MARGIN = 24.0;
constexpr double CARD_TOP = 76.0;
constexpr double CARD_WIDTH = 276.0;
constexpr double CARD_HEIGHT = 290.0;
constexpr double CARD_GAP = 18.0;
constexpr double LEVELS_HEIGHT = 40.0;
constexpr double FOOT_TOP = 428.0;
constexpr double CONFIRM_WIDTH = 220.0;

// What one window keeps from its building to its end.
struct ChoiceState {
    std::int64_t floor = 0;
    // Stays -1 when there is no deck to read an offer from.
    std::int64_t token = -1;
    // Empty until a card is picked; confirm() takes that as nothing to send.
    std::string selected;
    // Held from a pick until the shell refused it.
    engine::OnceLatch submitting;
    // Runs parallel to ids: the same index means the same offer in both, which select() relies on.
    std::vector<engine::NodeRef<Button>> cards;
    std::vector<std::string> ids;
    engine::NodeRef<Button> confirm;
    engine::NodeRef<Label> hint;
};

// Both frames are set so that hovering does not hide whether the card is selected.
void card_look(Button& card, bool selected) {
    const char* key = selected ? "button_selected" : "button_dark";
    card.set_frame(DrawMode::NORMAL, Kit::style(key));
    card.set_frame(DrawMode::HOVER, Kit::style(key));
}

void open_deck(GameShell& app, const std::string& card_id) {
    // Keeps repeated taps from stacking a second deck window on the first.
    if (app.top_window_kind() == WindowKind::RIFT_DECK) return;
    WindowPayload payload;
    payload.card_id = card_id;
    app.open_window(WindowKind::RIFT_DECK, std::move(payload));
}

void fill_card(GameShell& app, Button& card, const RiftCards* deck, const std::string& id) {
    const ConfigCatalog& catalog = app.catalog();
    const auto row = catalog.get<RiftCardDef>(id);
    // The level owned now, with 0 for a card not yet taken and for a supply, which has no card
    // row.
    const std::int64_t level = deck && row ? deck->level(id) : 0;
    const double w = CARD_WIDTH;
    Kit::art(&card, RiftCardTexts::icon_path(catalog, id), {w / 2.0 - 36.0, 14.0, 72.0, 72.0})->set_name("RiftCardIcon");
    Kit::label(&card, RiftCardTexts::name(catalog, id), {12.0, 90.0, w - 24.0, 36.0}, 23.0, Kit::PAPER,
               HorizontalAlignment::center)
        ->set_name("RiftCardName");
    std::string grade;
    std::string difference;
    if (!row) {
        grade = "一次性补给";
        difference = "即时生效 · 不占技能槽";
    } else {
        grade = RiftCardTexts::kind_name(row->kind()) + " · ";
        if (level == 0) {
            grade += "新获得 Ⅰ";
            difference = "首次获得 · 本局有效";
        } else {
            // The card is described at the level it would reach. Owned at level 2, it shows "Ⅱ →
            // Ⅲ", the effect of level 3 and the change from 2 to 3.
            grade += RiftCardTexts::grade(level) + " → " + RiftCardTexts::grade(level + 1);
            difference = RiftCardTexts::upgrade_text(catalog, id, level);
        }
    }
    Kit::label(&card, grade, {12.0, 126.0, w - 24.0, 30.0}, 17.0, Kit::YELLOW, HorizontalAlignment::center)
        ->set_name("RiftGrade");
    // A supply passes 0, which effect_text() ignores; a new card passes 1.
    Kit::paragraph(&card, RiftCardTexts::effect_text(catalog, id, row ? level + 1 : 0), {18.0, 164.0, w - 36.0, 80.0},
                   17.0)
        ->set_name("RiftNextEffect");
    Kit::label(&card, difference, {12.0, 248.0, w - 24.0, 30.0}, 16.0, Kit::CYAN, HorizontalAlignment::center)
        ->set_name("RiftUpgradeDifference");
}

void select(GameShell& app, const std::shared_ptr<ChoiceState>& state, std::size_t index) {
    // Once a choice is being sent the selection is frozen, so the marked card stays the one that
    // was submitted.
    if (state->submitting.taken() || index >= state->ids.size()) return;
    state->selected = state->ids[index];
    // Every card is restyled, which also clears the mark of the previous pick.
    for (std::size_t i = 0; i < state->cards.size(); ++i) {
        if (Button* card = state->cards[i].get()) card_look(*card, i == index);
    }
    if (Button* confirm = state->confirm.get()) confirm->set_disabled(false);
    if (Label* hint = state->hint.get()) {
        hint->set_text("已选择：" + RiftCardTexts::name(app.catalog(), state->selected) + " · 确认后生效");
    }
}

void confirm(GameShell& app, const std::shared_ptr<ChoiceState>& state) {
    // The order of the two checks matters: with nothing selected the latch is not taken, so a
    // later valid confirmation still gets through. A second press while the latch is held ends
    // here.
    if (state->selected.empty() || !state->submitting.take()) return;
    if (Button* button = state->confirm.get()) button->set_disabled(true);
    // On success the shell closes or rebuilds this window; the mark stays, so nothing is sent twice.
    if (app.choose_rift_card(state->floor, state->selected, state->token)) return;
    // After a refusal the selection is kept, so the player can confirm again or pick another card.
    state->submitting.release();
    if (Button* button = state->confirm.get()) button->set_disabled(false);
}

}  // namespace

// Floor 1 has its own title whatever the round. Otherwise round 2 reads "2/2", and a first round
// reads "1/2" only on a floor that also grants the second pick: with an interval of 10, floor 20
// does and floor 15 does not.
std::string RiftChoicePanel::title(std::int64_t floor, std::int64_t round, std::int64_t bonus_interval) {
    if (floor == 1) return "入场准备 · 选择攻击技能";
    std::string step = "选择强化";
    if (round == 2) {
        // The check for a positive interval guards the modulo against division by zero;
        // build_choice() passes 0 when there is no offer rule.
        step = "额外强化 2/2";
    } else if (bonus_interval > 0 && floor % bonus_interval == 0) {
        step = "选择强化 1/2";
    }
    return "第" + std::to_string(floor) + "层 · " + step;
}

void RiftChoicePanel::build(GameShell& app, engine::Control& root, WindowKind, WindowPayload&) {
    build_choice(app, root);
}

void RiftChoicePanel::build_choice(GameShell& app, engine::Control& root) {
    const RiftCards* deck = RiftCards::of(app.session());
    // Shared because the callbacks run after this function has returned; each lambda that needs
    // the state holds a reference to it.
    auto state = std::make_shared<ChoiceState>();
    std::int64_t round = 1;
    // Without a deck the window still opens, with no cards and a confirm button that stays
    // disabled.
    if (deck) {
        state->floor = deck->pending_floor();
        state->token = deck->pending_token();
        state->ids = deck->pending_choices();
        round = deck->pending_round();
    }
    const auto offer_rule = deck ? deck->offer_rule() : nullptr;

    Panel* panel = Kit::panel(&root, GameWindows::centred(WIDTH, HEIGHT));
    panel->set_name("RiftChoicePanel");
    Kit::label(panel, title(state->floor, round, offer_rule ? offer_rule->bonus_interval() : 0),
               {MARGIN, 14.0, 520.0, 48.0}, GameWindows::TITLE_FONT_SIZE)
        ->set_name("Title");
    // Placed from the right edge inwards: margin, settings button of 120, gap of 12, then this
    // button of 150.
    Kit::button(panel, "RiftChoiceDeck", "本局卡组", {WIDTH - MARGIN - 120.0 - 12.0 - 150.0, 16.0, 150.0, 46.0},
                [&app] { open_deck(app, {}); }, "", "dark", 18.0);
    Kit::button(panel, "RiftChoiceSettings", "设置", {WIDTH - MARGIN - 120.0, 16.0, 120.0, 46.0},
                [&app] { GameWindows::open(app, WindowKind::SETTINGS); }, "settings", "dark", 18.0);

    const std::size_t count = state->ids.size();
    // The gap count is guarded because count is unsigned and 0 - 1 would wrap. Three cards take 3
    // * 276 + 2 * 18 = 864, and the row is centred from that width.
    const double row_width =
        static_cast<double>(count) * CARD_WIDTH + static_cast<double>(count > 0 ? count - 1 : 0) * CARD_GAP;
    double x = (WIDTH - row_width) / 2.0;
    for (std::size_t i = 0; i < count; ++i, x += CARD_WIDTH + CARD_GAP) {
        const std::string& id = state->ids[i];
        const std::string index = std::to_string(i);
        // The index in the name is the position in ids; the rift capture scenes find these buttons
        // by that name.
        Button* card = Kit::button(panel, "RiftChoice_" + index, "", {x, CARD_TOP, CARD_WIDTH, CARD_HEIGHT},
                                   [&app, state, i] { select(app, state, i); });
        card_look(*card, false);
        fill_card(app, *card, deck, id);
        state->cards.emplace_back(card);
        const bool is_card = static_cast<bool>(app.catalog().get<RiftCardDef>(id));
        // The id is captured by copy, so the callback does not depend on the loop's reference.
        Kit::button(panel, "RiftLevels_" + index, is_card ? "查看五级效果" : "查看补给说明",
                    {x, CARD_TOP + CARD_HEIGHT + 8.0, CARD_WIDTH, LEVELS_HEIGHT}, [&app, id] { open_deck(app, id); },
                    "", "dark", 17.0);
    }

    Label* hint = Kit::label(panel, HINT, {MARGIN, FOOT_TOP, WIDTH - 3 * MARGIN - CONFIRM_WIDTH, 56.0}, 18.0, Kit::CYAN);
    hint->set_name("RiftChoiceHint");
    state->hint = hint;
    Button* confirm_button =
        Kit::button(panel, "ConfirmRiftCard", "确认选择", {WIDTH - MARGIN - CONFIRM_WIDTH, FOOT_TOP, CONFIRM_WIDTH, 56.0},
                    [&app, state] { confirm(app, state); }, "check", "primary");
    // Enabled by the first select(), so an untouched window cannot be confirmed.
    confirm_button->set_disabled(true);
    state->confirm = confirm_button;
}

}  // namespace game
