/*
 * Builds the collection room page and the lobby button that leads to it. The page joins catalog
 * entries with one view of the session into a list of Showcase values, which feeds the grid cards
 * and the detail panel. Selection and grid scroll live in the shell, and a card press refreshes
 * the page from there. Income changes with time, so its bar and the lobby marker are updated in
 * place by timers instead of by rebuilding the page.
 */
#include "ui/pages/collection_page.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/once_latch.h"
#include "engine/core/timer.h"
#include "features/session/collection_rules.h"
#include "features/session/profile_value.h"
#include "shell/game_shell.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/text_format.h"
#include "ui/kit/texture_rect.h"
#include "ui/pages/meta_pages.h"
#include "ui/pages/showcase_grid.h"

namespace game {

using engine::HorizontalAlignment;
using engine::Rect2;
using engine::Vector2;

namespace {

constexpr Rect2 GRID{ShowcaseGrid::GRID_LEFT, ShowcaseGrid::GRID_TOP, ShowcaseGrid::GRID_WIDTH, 330.0};
constexpr Rect2 DETAIL{ShowcaseGrid::DETAIL_LEFT, 86.0, ShowcaseGrid::DETAIL_WIDTH, 366.0};
// Starts 10 below the detail panel, which ends at 86 + 366 = 452; a taller panel would run into
// the bar.
constexpr Rect2 INCOME{222.0, 462.0, 722.0, 66.0};
constexpr Vector2 CARD{120.0, 146.0};
constexpr double LOBBY_BUTTON = 66.0;

using Entry = std::shared_ptr<const CollectionEntryDef>;

// One showcase as the page shows it.
struct Showcase {
    Entry entry;
    std::string name;
    std::string icon;
    bool displayed = false;
    std::int64_t stock = 0;      // copies in the stash
    std::int64_t available = 0;  // of them, not reserved by the loadout or worn
};

Showcase showcase(const GameShell& app, const Entry& entry, const CollectionView& view) {
    const GameSession& session = *app.session();
    const std::string& item = entry->item_id();
    Showcase s{entry, app.item_name(item), app.item_icon(item)};
    // Displayed entries are listed by entry id, while stock and availability are counted by item
    // id.
    s.displayed = std::find(view.displayed.begin(), view.displayed.end(), entry->id()) != view.displayed.end();
    s.stock = GameSession::item_count(ProfileValue::member(session.profile(), "stash"), item);
    // What can be displayed is the count the session deems sellable, so both actions treat the
    // same copies as reserved.
    s.available = session.sellable_count(item);
    return s;
}

// Dereferences the session unchecked, so callers must have made sure there is one.
bool raid_active(const GameShell& app) { return app.session()->raid.active; }

// Runs `tick` every `seconds` while `owner` lives.
void every(engine::Node& owner, const char* name, double seconds, std::function<void()> tick) {
    // The timer is added under the owner and goes with it. Ticks may therefore capture the owner
    // or its children as plain pointers.
    auto* timer = owner.add<engine::Timer>(name);
    timer->set_wait_time(seconds);
    timer->timeout.connect(std::move(tick));
    timer->start();
}

void card(GameShell& app, engine::Control& grid, std::size_t index, const Showcase& s, bool selected) {
    // Copied for the callback, which outlives the Showcase passed in.
    const std::string id = s.entry->id();
    Button* button = Kit::button(&grid, "Collection_" + id, "", ShowcaseGrid::cell(index, CARD),
                                 [&app, id] {
                                     app.collection_selected = id;
                                     app.refresh_page();
                                 },
                                 {}, selected ? "selected" : "dark");
    button->set_custom_minimum_size(CARD);
    TextureRect* art = Kit::art(button, s.icon, {24.0, 10.0, 72.0, 66.0});
    art->set_name("CollectionArt");
    // The icon is the same either way; only the tint tells an empty stand from a filled one.
    if (!s.displayed) art->set_self_modulate(CollectionPage::NOT_SHOWN);
    const double width = CARD.x - 12.0;
    Label* name = Kit::label(button, ShowcaseGrid::one_line(s.name, width, 16.0), {6.0, 82.0, width, 26.0}, 16.0,
                             Kit::PAPER, HorizontalAlignment::center);
    name->set_name("CollectionName");
    // The tooltip carries the full name, as the label above may hold a shortened one.
    button->set_tooltip_text(s.name);
    // Displayed wins over available: an entry on show reads as displayed even when more copies lie
    // in the stash. The colour below follows the same order and must be kept in step.
    const char* state = s.displayed ? "已陈列" : s.available > 0 ? "可放入" : "空展位";
    const engine::Color color = s.displayed ? Kit::YELLOW : s.available > 0 ? Kit::CYAN : Kit::MUTED;
    Kit::label(button, state, {6.0, 110.0, width, 26.0}, 16.0, color, HorizontalAlignment::center)
        ->set_name("CollectionState");
}

void detail(GameShell& app, engine::Control& page, const Showcase& s) {
    const ConfigCatalog& catalog = app.catalog();
    Panel* panel = Kit::panel(&page, DETAIL);
    panel->set_name("CollectionDetail");
    Kit::art(panel, s.icon, {16.0, 16.0, 96.0, 96.0})->set_name("CollectionDetailArt");
    Kit::label(panel, ShowcaseGrid::one_line(s.name, 232.0, 25.0), {124.0, 16.0, 232.0, 36.0}, 25.0)
        ->set_name("CollectionDetailName");
    const auto monster = catalog.get_monster(s.entry->monster_id());
    // Without a monster row the raw id is shown as the source.
    const std::string source = monster ? catalog.text(monster->name_key()) : s.entry->monster_id();
    Kit::paragraph(panel, "来源：" + source, {124.0, 58.0, 232.0, 52.0}, 17.0)->set_name("CollectionSource");

    const std::int64_t value = CollectionRules::value(catalog, s.entry->id());
    const auto rule = CollectionRules::rule(catalog);
    // A missing rule gives divisor 0, which TextFormat::decimal turns into a rate of "0" instead
    // of dividing. With a value of 1500 and a divisor of 1000 the line reads 1.5 per hour.
    const std::int64_t divisor = rule ? rule->value_divisor() : 0;
    Kit::label(panel, TextFormat::fill("基础价值  %lld 金币", value), {16.0, 120.0, 340.0, 28.0}, 18.0, Kit::YELLOW)
        ->set_name("CollectionValue");
    Kit::label(panel, "陈列  " + TextFormat::decimal(value, divisor, 2) + " 金币 / 小时", {16.0, 148.0, 340.0, 28.0},
               18.0, Kit::CYAN)
        ->set_name("CollectionRate");
    Kit::paragraph(panel, "每种可陈列 1 件，重复品可出售。\n陈列后移出仓库，取回即停止产出。", {16.0, 182.0, 340.0, 52.0},
                   17.0)
        ->set_name("CollectionNote");
    Kit::label(panel, TextFormat::fill("仓库 %lld 件 · 可放入 %lld 件", s.stock, s.available), {16.0, 240.0, 340.0, 28.0},
               17.0)
        ->set_name("CollectionStock");

    // Both actions use this one place; the early return below ensures that only one of the two
    // buttons is created.
    const Rect2 action{16.0, 290.0, 340.0, 56.0};
    const std::string id = s.entry->id();
    if (s.displayed) {
        Button* withdraw = Kit::button(
            panel, "WithdrawCollection", "取回收藏品", action,
            ShowcaseGrid::acting(app, [id](GameSession& session) { return session.withdraw_collection(id); },
                   "已取回；仓库满时存入待领取区"),
            {}, "dark", 22.0);
        // Neither withdrawing nor displaying is offered during a raid.
        withdraw->set_disabled(raid_active(app));
        return;
    }
    // Stock above 0 with nothing available means that the copies held are all reserved, which gets
    // its own text. With no stock at all the text asks for one to be brought back.
    const char* text = s.available > 0 ? "放入收藏室" : s.stock > 0 ? "已被战备预留" : "带回收藏品后可陈列";
    Button* display = Kit::button(
        panel, "DisplayCollection", text, action,
        ShowcaseGrid::acting(app, [id](GameSession& session) { return session.display_collection(id); }, "收藏品已陈列，开始累计收益"),
        {}, "primary", 22.0);
    display->set_disabled(s.available <= 0 || raid_active(app));
}

// The bar's two lines and its button, from a view of now.
void fill_income(GameShell& app, engine::Control& bar) {
    // Takes a fresh view on each call, since coins grow between ticks. Called once while the bar
    // is built, then by the timer and by a press that finds nothing to claim.
    const CollectionView view = app.session()->collection_view();
    // The controls are found by name among the bar's direct children, so these names must match
    // those set in income_bar. One that is not found is skipped.
    if (auto* total = dynamic_cast<Label*>(bar.find_child("CollectionTotalValue", false))) {
        total->set_text(TextFormat::fill("陈列总值 %lld · ", view.total_value) + TextFormat::real(view.hourly_rate, 2) +
                        " 金币 / 小时");
    }
    if (auto* pending = dynamic_cast<Label*>(bar.find_child("CollectionPending", false))) {
        // Whole hours only: 28800 seconds give 8, and a part of an hour is dropped.
        const std::int64_t hours = view.capacity_seconds / 3600;
        // Both patterns take exactly one %lld, as the same argument is passed whichever is chosen.
        pending->set_text(TextFormat::fill("待领取 %lld 金币 · ", view.coins) +
                          TextFormat::fill(view.capped ? "已达 %lld 小时上限" : "最多累计 %lld 小时", hours));
    }
    if (auto* claim = dynamic_cast<Button*>(bar.find_child("ClaimCollectionIncome", false))) {
        // Evaluated on every tick, so the button opens by itself once the first coin has accrued
        // and closes when a raid is active.
        claim->set_disabled(view.coins <= 0 || raid_active(app));
    }
}

void income_bar(GameShell& app, engine::Control& page) {
    Panel* bar = Kit::panel(&page, INCOME);
    bar->set_name("CollectionIncome");
    // Created empty and filled by fill_income, so the first text and later updates come from the
    // same code.
    Kit::label(bar, "", {16.0, 6.0, 480.0, 28.0}, 18.0)->set_name("CollectionTotalValue");
    Kit::label(bar, "", {16.0, 32.0, 480.0, 28.0}, 18.0, Kit::YELLOW)->set_name("CollectionPending");
    // Captured by the callback, which is mutable so that the latch can change between presses. It
    // keeps a second press from claiming while an earlier one has it taken.
    engine::OnceLatch latch;
    Kit::button(bar, "ClaimCollectionIncome", "领取金币", {INCOME.size.x - 212.0, 9.0, 200.0, 48.0},
                [&app, bar, latch]() mutable {
                    GameSession* session = app.session();
                    // The session is looked up at the time of the press, as it may be gone since
                    // the bar was built.
                    if (!session) return;
                    // The coins shown may have been claimed meanwhile: then the bar only catches up.
                    const std::int64_t coins = session->collection_view().coins;
                    // Comes before the latch is taken, so a press with nothing to claim does not
                    // use it up.
                    if (coins <= 0) return fill_income(app, *bar);
                    if (!latch.take()) return;
                    const bool ok = session->claim_collection_income();
                    // A failed claim gives the latch back so the player can try again; after a
                    // success it stays taken.
                    if (!ok) latch.release();
                    app.action(ok, TextFormat::fill("收藏室收益 +%lld 金币", coins));
                },
                "coin", "yellow", 21.0);
    // Fills the texts at once; otherwise the bar would stay blank until the first tick.
    fill_income(app, *bar);
    every(*bar, "CollectionIncomeTimer", CollectionPage::INCOME_SECONDS, [&app, bar] { fill_income(app, *bar); });
}

// The room's picture in the header's icon place, the title moved beside it.
void header_picture(engine::Control& page) {
    auto* plate = dynamic_cast<engine::Control*>(page.find_child("TitlePlate", false));
    // Without a plate the header simply stays as it was built.
    if (!plate) return;
    Kit::art(plate, std::string(Kit::ICONS) + std::string(CollectionPage::PICTURE), {12.0, 8.0, 50.0, 50.0})
        ->set_name("TitleIcon");
    if (auto* title = dynamic_cast<engine::Control*>(plate->find_child("TitleText", false))) {
        const double x = 68.0;
        // The title gives up 68 on the left for the picture and keeps 14 free on the right: a
        // plate 300 wide leaves 218. The clamp keeps a narrow plate from producing a negative
        // width.
        title->set_rect({x, 0.0, std::max(0.0, plate->get_size().x - x - 14.0), plate->get_size().y});
    }
}

}  // namespace

void CollectionPage::framed(GameShell& app, engine::Control& page, PageKind /*kind*/) {
    MetaPages::_header(app, page, TITLE, "");
    // Runs after the header, because it looks up the title plate on the page by name.
    header_picture(page);
    build(app, page);
}

void CollectionPage::build(GameShell& app, engine::Control& page) {
    if (!app.session()) return;
    const std::vector<Entry> entries = CollectionRules::entries(app.catalog());
    // With no entries the income bar is left out along with the grid and the detail.
    if (entries.empty()) return;
    // One view serves all the showcases, so they agree on what is displayed. The income bar takes
    // its own.
    const CollectionView view = app.session()->collection_view();
    std::vector<Showcase> all;
    all.reserve(entries.size());
    for (const Entry& entry : entries) all.push_back(showcase(app, entry, view));

    // A reference into `all`, which must stay unchanged until the cards and the detail are built;
    // the loop below compares addresses to mark the selected card.
    const Showcase& selected = ShowcaseGrid::choose(all, app.collection_selected);

    const auto shown = std::count_if(all.begin(), all.end(), [](const Showcase& s) { return s.displayed; });
    ShowcaseGrid::heading(page, TextFormat::fill("已陈列 %lld / %lld", shown, all.size()), "CollectionCount",
                          "每种珍藏，独享一个展位", "CollectionHint");

    engine::Control* grid = ShowcaseGrid::make(app, page, GRID, "CollectionScroll", "CollectionGrid", all.size(), CARD,
                                               app.collection_scroll);
    for (std::size_t i = 0; i < all.size(); ++i) card(app, *grid, i, all[i], &all[i] == &selected);
    detail(app, page, selected);
    income_bar(app, page);
}

// Adds the button to the given page and returns it. To be placed beside the bestiary button it has
// to be called after that one exists; otherwise it falls back to the position 12, 0.
Button* CollectionPage::lobby_entry(GameShell& app, engine::Control& page) {
    Rect2 beside{12.0, 0.0, LOBBY_BUTTON, LOBBY_BUTTON};
    if (auto* bestiary = dynamic_cast<engine::Control*>(page.find_child("Bestiary", false))) {
        // Sits 12 to the right of the bestiary button at the same height, so it follows when that
        // button moves in the layout.
        beside.position = {bestiary->get_position().x + bestiary->get_size().x + 12.0, bestiary->get_position().y};
    }
    Button* button = Kit::button(&page, "CollectionRoom", "", beside, [&app] { app.show_page(PageKind::COLLECTION); });
    const double icon = 48.0;
    // Centres the icon: (66 - 48) / 2 leaves 9 on each side.
    const double inset = (LOBBY_BUTTON - icon) / 2.0;
    Kit::art(button, std::string(Kit::ICONS) + std::string(PICTURE), {inset, inset, icon, icon})
        ->set_name("CollectionIcon");
    Label* dot = Kit::label(button, "●", {LOBBY_BUTTON - 22.0, -4.0, 24.0, 24.0}, 18.0, Kit::YELLOW,
                            HorizontalAlignment::center);
    dot->set_name("CollectionRewardMarker");
    // Captures the button and the dot as pointers, which works because the timer that repeats it
    // belongs to the button and the dot is the button's child.
    const auto evaluate = [&app, button, dot] {
        // Without a session the dot is hidden and the tooltip shows the plain name.
        const bool waiting = app.session() && app.session()->collection_view().coins > 0;
        dot->set_visible(waiting);
        button->set_tooltip_text(waiting ? "收藏室 · 金币可领取" : "收藏室");
    };
    // Sets the marker at once, as the timer's first tick comes only after a full interval.
    evaluate();
    every(*button, "CollectionRewardTimer", LOBBY_SECONDS, evaluate);
    return button;
}

}  // namespace game
