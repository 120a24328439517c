/*
 * Builds the bestiary page from the catalog and the player's session. Each entry is first gathered
 * into a Shown, and the grid cards and the detail panel then read from that one list. The controls
 * keep no page state: a card press writes the selection to the shell and asks for a refresh, which
 * builds the page again from there. Rewards are claimed through the session, and the rules class
 * decides which ones are claimed or claimable.
 */
#include "ui/pages/bestiary_page.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "features/session/bestiary_rules.h"
#include "shell/game_shell.h"
#include "ui/kit/button.h"
#include "ui/kit/drag_scroll.h"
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

constexpr Rect2 GRID{ShowcaseGrid::GRID_LEFT, ShowcaseGrid::GRID_TOP, ShowcaseGrid::GRID_WIDTH, 336.0};
constexpr Rect2 DETAIL{ShowcaseGrid::DETAIL_LEFT, 86.0, ShowcaseGrid::DETAIL_WIDTH, 438.0};
constexpr Vector2 CARD{120.0, 152.0};
// Centred across the card: 16 on the left, 88 of picture and 16 on the right make up the card's
// 120.
constexpr Rect2 CARD_PORTRAIT{16.0, 10.0, 88.0, 76.0};
constexpr double MARKER = 38.0;

constexpr Rect2 DETAIL_PORTRAIT{16.0, 16.0, 128.0, 110.0};
constexpr Rect2 REWARD_LIST{16.0, 176.0, 340.0, 246.0};
// Narrower than the 340 of the list's viewport, which leaves 14 free at the right of the rows.
constexpr double ROW_WIDTH = 326.0;
constexpr double ROW_HEIGHT = 52.0;
constexpr double ROW_GAP = 8.0;

using Entry = std::shared_ptr<const BestiaryEntryDef>;
using Reward = std::shared_ptr<const BestiaryRewardDef>;

// One entry as the page shows it.
struct Shown {
    Entry entry;
    std::string name;     // the monster's name; its id when the pack lacks the row
    std::string picture;  // package path, empty for none
    std::int64_t kills = 0;
    std::vector<Reward> rewards;

    bool discovered() const { return kills > 0; }
};

// Kills are looked up by monster id but rewards by entry id, so the two ids must not be swapped.
// Needs a live session, which build checks before calling.
Shown shown(const GameShell& app, const Entry& entry) {
    const ConfigCatalog& catalog = app.catalog();
    Shown s{entry, entry->monster_id(), {}, 0, BestiaryRules::rewards(catalog, entry->id())};
    if (const auto monster = catalog.get_monster(entry->monster_id())) {
        s.name = catalog.text(monster->name_key());
        // The picture needs both the monster row and its idle asset; without either the path stays
        // empty while the rest of the entry still shows.
        if (const auto asset = catalog.get<AssetDef>(monster->idle_asset_id())) s.picture = asset->path();
    }
    s.kills = app.session()->bestiary_count(entry->monster_id());
    return s;
}

bool claimable(const GameShell& app, const Reward& reward) {
    return BestiaryRules::claimable(app.session()->profile(), app.catalog(), *reward);
}

// The monster's picture, or its own shape darkened to a silhouette with a "?" over it.
void portrait(engine::Control& parent, const Shown& s, const Rect2& rect, double mark_size) {
    // An undiscovered monster uses the same picture as a discovered one; only the tint and the
    // mark differ, so no separate silhouette asset is needed.
    TextureRect* picture = Kit::art(&parent, s.picture, rect);
    picture->set_name("Portrait");
    if (s.discovered()) return;
    picture->set_self_modulate(BestiaryPage::SILHOUETTE);
    Kit::label(&parent, "?", rect, mark_size, Kit::PAPER, HorizontalAlignment::center)->set_name("SilhouetteMark");
}

void card(GameShell& app, engine::Control& grid, std::size_t index, const Shown& s, bool selected) {
    // A copy, because the button's callback runs long after the Shown list, local to build, is
    // gone.
    const std::string id = s.entry->id();
    Button* button = Kit::button(&grid, "Bestiary_" + id, "", ShowcaseGrid::cell(index, CARD),
                                 [&app, id] {
                                     app.bestiary_selected = id;
                                     // The reward list belongs to the selected monster, so a new
                                     // selection starts it at the top again. Both fields are set
                                     // before the refresh, since the rebuild reads them.
                                     app.bestiary_reward_scroll = 0;
                                     app.refresh_page();
                                 },
                                 {}, selected ? "selected" : "dark");
    button->set_custom_minimum_size(CARD);
    portrait(*button, s, CARD_PORTRAIT, 32.0);
    // Leaves a margin of 6 on both sides: the labels start at 6 and are 108 wide on a card of 120.
    const double width = CARD.x - 12.0;
    // The real name stays hidden until the first kill, as does the count below it.
    const std::string name = s.discovered() ? s.name : std::string("未发现");
    Kit::label(button, ShowcaseGrid::one_line(name, width, 16.0), {6.0, 90.0, width, 26.0}, 16.0, Kit::PAPER,
               HorizontalAlignment::center)
        ->set_name("EnemyName");
    Kit::label(button, s.discovered() ? TextFormat::fill("击杀 %lld", s.kills) : std::string("尚未击败"),
               {6.0, 116.0, width, 26.0}, 16.0, s.discovered() ? Kit::CYAN : Kit::MUTED, HorizontalAlignment::center)
        ->set_name("KillCount");
    // The marker and the tooltip appear only when at least one reward can be claimed now; an entry
    // without rewards returns here as well.
    if (std::none_of(s.rewards.begin(), s.rewards.end(), [&](const Reward& r) { return claimable(app, r); })) return;
    TextureRect* marker = Kit::art(button, std::string(Kit::ICONS) + std::string(BestiaryPage::REWARD_MARKER),
                                   {CARD.x - MARKER - 2.0, 2.0, MARKER, MARKER});
    marker->set_name("RewardMarker");
    // Positions are relative to the marker: 10 + 18 + 10 fills its width of 38, so the coin sits
    // in the middle.
    Kit::icon(marker, "coin", {10.0, 9.0, 18.0, 18.0})->set_name("RewardCoin");
    button->set_tooltip_text(std::string(BestiaryPage::REWARD_TOOLTIP));
}

// "下一目标：…" while a threshold lies ahead, else whether everything was claimed.
std::string milestone_text(const Shown& s, bool all_claimed) {
    if (!s.discovered()) return "击败该生物后解锁";
    for (const Reward& reward : s.rewards) {
        // Takes the first unreached threshold in list order, so the result is the nearest goal
        // only while the rewards come sorted by required kills. With thresholds 10, 50 and 100 and
        // 20 kills, it shows 20 / 50.
        if (reward->required_kills() > s.kills) {
            return TextFormat::fill("下一目标：%lld / %lld", s.kills, reward->required_kills());
        }
    }
    // Reached only when no threshold lies ahead, so what remains to tell apart is claimed or still
    // waiting to be claimed.
    return all_claimed ? "阶段奖励已全部领取" : "全部达标，记得领取奖励";
}

void reward_row(GameShell& app, engine::Control& list, std::size_t index, const Reward& reward) {
    // Rows are placed by hand at a pitch of 60, so index 2 starts at y 120. The list height in
    // detail uses the same constants and must change with them.
    const double y = static_cast<double>(index) * (ROW_HEIGHT + ROW_GAP);
    Panel* row = Kit::panel(&list, {0.0, y, ROW_WIDTH, ROW_HEIGHT});
    row->set_name("Reward_" + reward->id());
    // The row's background takes no pointer input itself; the claim button on it is the part meant
    // to be pressed.
    row->set_mouse_filter(engine::MouseFilter::IGNORE);
    Kit::label(row, TextFormat::fill("累计 %lld 只", reward->required_kills()), {14.0, 0.0, 116.0, ROW_HEIGHT}, 19.0)
        ->set_name("RewardKills");
    Kit::icon(row, "coin", {132.0, 14.0, 24.0, 24.0});
    Kit::label(row, TextFormat::fill("+%lld", reward->coins()), {160.0, 0.0, 70.0, ROW_HEIGHT}, 20.0, Kit::YELLOW)
        ->set_name("RewardCoins");

    const bool claimed = BestiaryRules::claimed(app.session()->profile(), reward->id());
    // Claimed is tested first, which leaves three distinct states: already claimed, open to claim,
    // and not reached yet. The text, the button style and the disabled flag all follow from these
    // two values.
    const bool open = !claimed && claimable(app, reward);
    const char* text = claimed ? "已领取" : open ? "领取" : "未达成";
    const std::string id = reward->id();
    Button* claim = Kit::button(row, "Claim_" + id, text, {ROW_WIDTH - 96.0, 7.0, 86.0, ROW_HEIGHT - 14.0},
                                ShowcaseGrid::acting(
                                    app, [id](GameSession& session) { return session.claim_bestiary_reward(id); },
                                    TextFormat::fill("图鉴奖励 +%lld 金币", reward->coins())),
                                {}, open ? "yellow" : "dark", 19.0);
    claim->set_disabled(!open);
}

void detail(GameShell& app, engine::Control& page, const Shown& s) {
    Panel* panel = Kit::panel(&page, DETAIL);
    panel->set_name("BestiaryDetail");
    portrait(*panel, s, DETAIL_PORTRAIT, 40.0);
    Label* name = Kit::paragraph(panel, s.discovered() ? s.name : std::string("未知生物"), {156.0, 18.0, 200.0, 64.0},
                                 23.0);
    name->set_name("DetailName");
    Kit::label(panel, TextFormat::fill("累计击杀 %lld", s.kills), {156.0, 90.0, 200.0, 30.0}, 20.0, Kit::CYAN)
        ->set_name("DetailKills");

    const engine::Json& profile = app.session()->profile();
    // An empty reward list counts as all claimed, so a discovered monster without rewards shows
    // the completed text in green.
    const bool all_claimed = std::all_of(s.rewards.begin(), s.rewards.end(), [&](const Reward& reward) {
        return BestiaryRules::claimed(profile, reward->id());
    });
    Kit::label(panel, milestone_text(s, all_claimed), {16.0, 136.0, 340.0, 30.0}, 18.0,
               all_claimed ? Kit::GREEN : Kit::PAPER)
        ->set_name("NextMilestone");

    // The last row has no gap below it: three rows need 3 * 60 - 8 = 172. Without the check an
    // empty list would come out at -8.
    const double height = s.rewards.empty() ? 0.0
                                            : static_cast<double>(s.rewards.size()) * (ROW_HEIGHT + ROW_GAP) - ROW_GAP;
    engine::Control* list =
        ShowcaseGrid::column(app, *panel, REWARD_LIST, "RewardScroll", "RewardList", {ROW_WIDTH, height});
    for (std::size_t i = 0; i < s.rewards.size(); ++i) reward_row(app, *list, i, s.rewards[i]);
    // The list's direct parent has to be the DragScroll, since the cast result is used unchecked.
    // Linked once the rows exist, so that the shell's stored offset is kept for this list across
    // rebuilds.
    ShowcaseGrid::remember(*dynamic_cast<DragScroll*>(list->get_parent()), app.bestiary_reward_scroll);
}

}  // namespace

void BestiaryPage::framed(GameShell& app, engine::Control& page, PageKind /*kind*/) {
    // The header is built before the body, and it still appears when build returns early for want
    // of a session or of entries.
    MetaPages::_header(app, page, TITLE, "");
    build(app, page);
}

void BestiaryPage::build(GameShell& app, engine::Control& page) {
    if (!app.session()) return;
    const std::vector<Entry> entries = BestiaryRules::entries(app.catalog());
    if (entries.empty()) return;
    std::vector<Shown> all;
    all.reserve(entries.size());
    for (const Entry& entry : entries) all.push_back(shown(app, entry));

    // Refers to an element of `all`, so the vector must not grow or be reordered from here on. The
    // card loop recognises the selected entry by its address.
    const Shown& selected = ShowcaseGrid::choose(all, app.bestiary_selected);

    const auto found = std::count_if(all.begin(), all.end(), [](const Shown& s) { return s.discovered(); });
    // fill widens both counts to long long, so %lld fits them whatever their own integer types
    // are.
    ShowcaseGrid::heading(page, TextFormat::fill("已发现 %lld / %lld", found, all.size()), "DiscoveryCount",
                          "击败敌人，点亮收藏", "DiscoveryHint");

    engine::Control* grid = ShowcaseGrid::make(app, page, GRID, "BestiaryScroll", "BestiaryGrid", all.size(), CARD,
                                               app.bestiary_scroll);
    for (std::size_t i = 0; i < all.size(); ++i) card(app, *grid, i, all[i], &all[i] == &selected);
    detail(app, page, selected);
}

}  // namespace game
