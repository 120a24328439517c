/*
 * Lets the player pick which potion from the raid bag goes into the quick slot. The picker keeps a
 * snapshot of the potions and their counts, and each change signal from the session runs
 * `refresh`, which compares the bag with it and rebuilds the cards only on a difference. Pressing
 * a card changes just the local `selected`; the session hears of it on confirm or clear. `build`
 * must set `app` and run `_setup` before the first refresh, which works on the nodes created
 * there.
 */
#include "ui/windows/quick_potion_picker.h"

#include <algorithm>

#include "shell/game_shell.h"
#include "ui/kit/button.h"
#include "ui/kit/drag_scroll.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/texture_rect.h"
#include "ui/windows/game_windows.h"

namespace game {

using engine::HorizontalAlignment;
using engine::Rect2;
using DrawMode = BaseButton::DrawMode;

namespace {

constexpr Rect2 LIST{24.0, 76.0, 372.0, 270.0};
constexpr Rect2 DETAIL{414.0, 76.0, 362.0, 270.0};

// The text cut with an ellipsis to fit `width` (left whole without text metrics).
std::string fitted(const std::string& text, double width, double font_size) {
    const engine::TextStyle style = Kit::text_style(font_size, Kit::PAPER);
    // The caller must pass the font size the label will use, or the measured width says nothing
    // about the drawn one.
    if (Kit::measure(text, style).x <= width) return text;
    std::string cut = text;
    while (!cut.empty()) {
        // Drop one whole UTF-8 character.
        do {
            cut.pop_back();
        } while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80);
        if (!cut.empty()) cut.pop_back();
        if (Kit::measure(cut + "…", style).x <= width) return cut + "…";
    }
    // Reached when even the ellipsis alone is wider than `width`; it is returned all the same.
    return "…";
}

}  // namespace

QuickPotionPicker::QuickPotionPicker() : engine::Control("QuickPotionPicker") {
    // The picker is stretched over the whole window, so it takes no mouse input itself and leaves
    // presses to its buttons and to the frame around them.
    set_mouse_filter(engine::MouseFilter::IGNORE);
}

void QuickPotionPicker::build(GameShell& app, engine::Control& root) {
    Panel* panel = GameWindows::_shell(app, root, TITLE, GameWindows::centred(WIDTH, HEIGHT));
    auto* picker = panel->add<QuickPotionPicker>();
    picker->app = &app;
    picker->set_rect({{}, {WIDTH, HEIGHT}});
    picker->_setup(*panel);
    if (GameSession* session = app.session()) {
        // The current quick potion is preselected. The refresh below drops it again if the bag no
        // longer holds any.
        picker->selected = session->quick_potion_id();
        session->changed.connect(sigc::mem_fun(*picker, &QuickPotionPicker::refresh));
    }
    picker->refresh();
}

void QuickPotionPicker::_setup(engine::Control& /*panel*/) {
    built_ = true;
    auto* scroll = add<DragScroll>("QuickPotionScroll");
    scroll->app = app;
    scroll->set_rect(LIST);
    scroll->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    grid_ = scroll->add<engine::Control>("Cards");
    grid_->set_mouse_filter(engine::MouseFilter::IGNORE);
    // Lies over the same rectangle as the list and is shown only while there are no cards.
    empty_ = Kit::label(this, EMPTY_BAG, LIST, 20.0, Kit::MUTED, HorizontalAlignment::center);
    empty_->set_name("EmptyBag");
    Panel* detail = Kit::panel(this, DETAIL);
    detail->set_name("PotionDetail");
    // Centred in the detail panel: 133 + 96 + 133 = 362.
    picture_ = Kit::art(detail, "", {133.0, 16.0, 96.0, 96.0});
    picture_->set_name("DetailPicture");
    name_ = Kit::label(detail, "", {16.0, 118.0, 330.0, 34.0}, 22.0, Kit::PAPER, HorizontalAlignment::center);
    name_->set_name("DetailName");
    effect_ = Kit::paragraph(detail, "", {20.0, 158.0, 322.0, 100.0}, 17.0);
    effect_->set_name("DetailEffect");
    Kit::label(this, HINT, {24.0, 352.0, 752.0, 28.0}, 17.0, Kit::YELLOW, HorizontalAlignment::center)->set_name("Hint");
    Kit::button(this, "ClearQuickPotion", "清空快捷格", {24.0, 386.0, 200.0, 48.0}, [this] { _clear(); }, "discard",
                "dark", 18.0);
    confirm_ = Kit::button(this, "ConfirmQuickPotion", "确认", {576.0, 386.0, 200.0, 48.0}, [this] { _confirm(); },
                           "check", "primary", 18.0);
}

// True only while the topmost overlay is the one that contains this picker.
bool QuickPotionPicker::_on_top() const {
    const engine::Control* top = app ? app->active_root() : nullptr;
    return top && !app->overlays().empty() && top->is_ancestor_of(this);
}

void QuickPotionPicker::refresh() {
    if (!built_ || !app || !app->session()) return;
    GameSession& session = *app->session();
    const RaidRecord& raid = session.raid;
    // The quick slot makes sense only in a running raid with a living player. `close_overlay` is
    // not told which window to close, so it is called only if this one is on top. The return
    // follows at once because the picker may be gone after the close.
    if (!raid.active || raid.settling || raid.hp <= 0) {
        if (_on_top()) app->close_overlay(true);
        return;
    }
    std::vector<std::pair<std::string, std::int64_t>> counts;
    const ItemList bag = session.bag_items();
    // Walking the catalog instead of the bag gives the cards a fixed order, however the stacks are
    // arranged. Stacks of one potion are added up, so 3 and 2 become a single card with 5, and
    // potions with no units are left out.
    for (const auto& potion : app->catalog().rows<ConsumableDef>()) {
        std::int64_t count = 0;
        for (const ItemStack& stack : bag) {
            if (stack.item_id == potion->item_id()) count += stack.count;
        }
        if (count > 0) counts.emplace_back(potion->item_id(), count);
    }
    // Using up or dropping the last unit of the selected potion clears the selection, so an id
    // that has left the bag cannot be confirmed.
    if (std::none_of(counts.begin(), counts.end(), [this](const auto& entry) { return entry.first == selected; })) {
        selected.clear();
    }
    // Session changes that do not touch the potions leave the existing cards in place.
    if (counts != snapshot_) {
        snapshot_ = std::move(counts);
        _rebuild_cards();
    }
    empty_->set_visible(snapshot_.empty());
    _show_selection();
}

void QuickPotionPicker::_rebuild_cards() {
    for (auto& [id, card] : cards_) {
        // The grid gives up ownership and the card is destroyed here. `cards_` holds plain
        // pointers, so it is cleared before the new cards go in.
        grid_->remove_child(card).reset();
    }
    cards_.clear();
    for (std::size_t i = 0; i < snapshot_.size(); ++i) {
        const auto& [id, count] = snapshot_[i];
        // Two columns filled row by row: index 3 lands in column 1 of row 1.
        const double x = static_cast<double>(i % 2) * (CARD_WIDTH + CARD_GAP);
        const double y = static_cast<double>(i / 2) * (CARD_HEIGHT + CARD_GAP);
        // A copy for the press handler, since `id` refers into `snapshot_`, which a later refresh
        // replaces.
        const std::string item_id = id;
        Button* card = Kit::slot(grid_, "QuickPotionChoice_" + id, {x, y, CARD_WIDTH, CARD_HEIGHT}, app->item_icon(id),
                                 count, [this, item_id] { select(item_id); }, false, {10.0, 42.0, 48.0, 48.0});
        card->set_custom_minimum_size({CARD_WIDTH, CARD_HEIGHT});
        const std::string name = app->item_name(id);
        card->set_tooltip_text(name);
        Kit::label(card, fitted(name, CARD_WIDTH - 20.0, 18.0), {10.0, 6.0, CARD_WIDTH - 20.0, 30.0}, 18.0)
            ->set_name("CardName");
        const auto item = app->catalog().get_item(id);
        const auto rarity = item ? app->catalog().get<RarityDef>(item->rarity_id()) : nullptr;
        Kit::label(card, rarity ? app->catalog().text(rarity->name_key()) : std::string(), {66.0, 50.0, 100.0, 28.0},
                   17.0, Kit::CYAN)
            ->set_name("CardRarity");
        // A single unit gets its own "×1" label, while larger counts rely on the number passed to
        // the slot.
        if (count == 1) {
            Label* one = Kit::label(card, "×1", {6.0, CARD_HEIGHT - 30.0, CARD_WIDTH - 14.0, 26.0}, 18.0, Kit::PAPER,
                                    HorizontalAlignment::right);
            one->set_outline(5.0, Kit::INK);
        }
        cards_.emplace_back(id, card);
    }
    // Rounded up, so 5 potions take 3 rows. The empty case is handled apart because subtracting
    // the gap would give a negative height.
    const std::size_t rows = (snapshot_.size() + 1) / 2;
    grid_->set_custom_minimum_size(
        {0.0, rows == 0 ? 0.0 : static_cast<double>(rows) * (CARD_HEIGHT + CARD_GAP) - CARD_GAP});
}

// Only restyles the cards and never rebuilds them, so the card whose press is being handled stays
// alive.
void QuickPotionPicker::select(const std::string& item_id) {
    selected = item_id;
    _show_selection();
}

// Brings the confirm button, the card frames and the detail panel in line with `selected`. It runs
// after every rebuild as well, since new cards start without the selected frame.
void QuickPotionPicker::_show_selection() {
    confirm_->set_disabled(selected.empty());
    for (auto& [id, card] : cards_) {
        card->set_frame(DrawMode::NORMAL, Kit::style(id == selected ? "slot_selected" : "slot", Kit::SLOT_MARGIN));
    }
    if (selected.empty()) {
        picture_->set_texture_path("");
        name_->set_text(std::string(NO_SELECTION));
        effect_->set_text(std::string(NO_SELECTION_HINT));
        return;
    }
    picture_->set_texture_path(app->item_icon(selected));
    name_->set_text(app->item_name(selected));
    effect_->set_text(app->session()->potion_description(selected));
}

// Ignores `selected`, so the slot can be emptied with no card chosen. A refusal leaves the window
// open with the session's message.
void QuickPotionPicker::_clear() {
    GameSession* session = app ? app->session() : nullptr;
    if (!session) return;
    if (session->set_quick_potion("")) {
        app->close_overlay(true);
    } else {
        app->toast(session->last_error());
    }
}

void QuickPotionPicker::_confirm() {
    GameSession* session = app ? app->session() : nullptr;
    if (!session || selected.empty()) return;
    if (session->set_quick_potion(selected)) {
        app->close_overlay(true);
    } else {
        app->toast(session->last_error());
        // After a refusal the bag is read again, so the cards and the selection match what the
        // session now holds.
        refresh();
    }
}

}  // namespace game
