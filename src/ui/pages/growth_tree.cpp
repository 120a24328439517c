/*
 * Turns the `upgrade` rows into a scrolling chart with paging buttons and a detail card. `build`
 * groups the rows by prerequisite, walks the trunk column by column, hangs each side branch on its
 * trunk node, and notes the selected node's rank for `_detail`. Whether a node is lit or open is
 * asked of `GrowthRules` with the profile's `upgrades`. Node presses and the confirm button store
 * the chart's offset in the shell before the page is refreshed or the upgrade made, because
 * `build` restores the chart from there.
 */
#include "ui/pages/growth_tree.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/canvas.h"
#include "engine/core/node_ref.h"
#include "engine/core/once_latch.h"
#include "features/session/growth_rules.h"
#include "features/session/profile_value.h"
#include "features/session/saturating_math.h"
#include "shell/game_shell.h"
#include "ui/kit/button.h"
#include "ui/kit/drag_scroll.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/text_format.h"
#include "ui/kit/texture_rect.h"
#include "ui/pages/growth_chart.h"

namespace game {

using engine::HorizontalAlignment;
using engine::Rect2;
using engine::Vector2;
using DrawMode = BaseButton::DrawMode;
using Row = std::shared_ptr<const UpgradeDef>;

namespace {

// Page layout: the chart's panel on the left with the paging buttons under it, the card on the right.
constexpr Rect2 TREE_PANEL{16.0, 92.0, 616.0, 360.0};
// Centres the view in its panel: 12 + 592 + 12 = 616 across and 16 + 328 + 16 = 360 down. Change
// it together with `VIEW` and `TREE_PANEL`.
constexpr Vector2 SCROLL_AT{12.0, 16.0};
constexpr double PAGING_WIDTH = 150.0;
constexpr double PAGING_HEIGHT = 58.0;
constexpr double PAGING_Y = Kit::PAGE_HEIGHT - 16.0 - PAGING_HEIGHT;
constexpr Rect2 DETAIL_PANEL{644.0, 92.0, 300.0, 432.0};
constexpr double CARD_PAD = 16.0;
// 300 - 2 * 16 = 268, the width shared by the card's full-width rows.
constexpr double CARD_WIDTH = DETAIL_PANEL.size.x - 2.0 * CARD_PAD;
constexpr double CONFIRM_HEIGHT = 64.0;
constexpr double ROUTE_CAPTION_HEIGHT = 26.0;
constexpr double ROUTE_CAPTION_WIDTH = 180.0;
// The selected node's corner mark, inside the frame's border.
constexpr double SELECTED_MARK = 14.0;
constexpr double SELECTED_INSET = 7.0;
// Links reach two units under the nodes they join, so no gap shows at their ends.
constexpr double TRUNK_LINK_HALF = 67.0;
// The previous node's right edge lies 86 - 35 = 51 left of this centre, and this node's left edge
// 35 left of it; 53 and 33 each reach two units further in. Both must follow any change of
// `BRANCH_SPACING` or `BRANCH_NODE`.
constexpr double BRANCH_LINK_FROM = 53.0;  // left of a branch node's centre
constexpr double BRANCH_LINK_TO = 33.0;
// Room right of the last trunk node and of a branch's last node.
constexpr double TRUNK_END_ROOM = 12.0;
constexpr double BRANCH_END_ROOM = 7.0;
// A branch caption starts this far left of its trunk column.
constexpr double ROUTE_CAPTION_LEFT = 34.0;

Rect2 centred(Vector2 centre, Vector2 size) { return {centre - size * 0.5, size}; }

// Returns a reference, so the empty object used without a session is static and outlives the call.
const engine::Json& owned_upgrades(const GameShell& app) {
    static const engine::Json none = engine::Json::object();
    return app.session() ? ProfileValue::member(app.session()->profile(), "upgrades") : none;
}

// Keeps the paging buttons' state in step with the chart's offset and range.
void update_paging(const engine::NodeRef<DragScroll>& scroll, const engine::NodeRef<Button>& previous,
                   const engine::NodeRef<Button>& forward) {
    // The signals that lead here hold node references, and any of the three nodes may be gone by
    // then.
    if (!scroll || !previous || !forward) return;
    const double offset = scroll->get_scroll_horizontal();
    // An offset within one unit of the end counts as the end. With 1200 of content in a view of
    // 592, forward is disabled from 607 on, though the range ends at 608. Content narrower than
    // the view makes this negative, and both buttons are disabled.
    const double last = scroll->content_size().x - scroll->view_size().x - 1.0;
    previous->set_disabled(offset <= 0.0);
    forward->set_disabled(offset >= last);
}

Button* paging_button(engine::Control& page, const char* name, const char* text, double x,
                      const engine::NodeRef<DragScroll>& scroll, double step) {
    // `step` is signed: the same handler pages back with a negative one. The sum is passed on
    // without being clamped here.
    Button* button =
        Kit::button(&page, name, text, {x, PAGING_Y, PAGING_WIDTH, PAGING_HEIGHT}, [scroll, step] {
            if (scroll) scroll->set_scroll_horizontal(scroll->get_scroll_horizontal() + step);
        });
    button->set_font_color(DrawMode::DISABLED, Kit::PAPER);
    return button;
}

// The offset of the chart as the shell keeps it.
void store_offset(GameShell& app, const engine::NodeRef<DragScroll>& scroll) {
    // The shell keeps a whole number, so the chart reopens at most half a unit off. If the scroll
    // node is gone, the last stored offset stays.
    if (scroll) app.upgrade_scroll_x = std::llround(scroll->get_scroll_horizontal());
}

}  // namespace

// The result points into the constant table, so it can be kept. For null, callers show the raw
// branch name and leave out the icon.
const GrowthTree::Route* GrowthTree::route(std::string_view branch) {
    for (const Route& r : ROUTES) {
        if (r.branch == branch) return &r;
    }
    return nullptr;
}

const GrowthTree::Effect* GrowthTree::effect(std::string_view stat) {
    for (const Effect& e : EFFECTS) {
        if (e.stat == stat) return &e;
    }
    return nullptr;
}

std::string GrowthTree::rank_caption(int rank) {
    // Rank 4 reads `RANKS[3]`; rank 5 is past the table and becomes "5", as would any rank below
    // 1.
    if (rank >= 1 && rank <= static_cast<int>(std::size(RANKS))) return std::string(RANKS[rank - 1]);
    return std::to_string(rank);
}

bool GrowthTree::_owned(const GameShell& app, std::string_view upgrade_id) {
    return GrowthRules::unlocked(owned_upgrades(app), upgrade_id);
}

bool GrowthTree::_open(const GameShell& app, const UpgradeDef& row) {
    return GrowthRules::is_open(app.catalog(), owned_upgrades(app), row.id());
}

std::string GrowthTree::_name(const GameShell& app, std::string_view upgrade_id) {
    const auto row = app.catalog().get<UpgradeDef>(upgrade_id);
    return row ? app.catalog().text(row->name_key()) : std::string(upgrade_id);
}

void GrowthTree::build(GameShell& app, engine::Control& page) {
    const ConfigCatalog& catalog = app.catalog();
    // Maps a prerequisite's id to the rows that need it, in catalog order. That order matters
    // below, where a branch goes on with its first child.
    std::map<std::string, std::vector<Row>, std::less<>> children;
    Row start;
    for (const Row& row : catalog.rows<UpgradeDef>()) {
        const engine::Json& prerequisite = row->prerequisite_id();
        if (prerequisite.is_string()) {
            children[prerequisite.get<std::string>()].push_back(row);
        } else {
            start = row;  // the last row without a prerequisite
        }
    }
    if (!start) return;
    // Covers an empty selection and one the catalog no longer has. It also guarantees that
    // `selected` is not null when it is dereferenced at the end.
    if (!catalog.get<UpgradeDef>(app.selected_upgrade)) app.selected_upgrade = start->id();
    // A node without children gets one shared empty list. The spelled-out return type makes the
    // result a reference; without it each call would copy the list.
    const auto children_of = [&children](const std::string& id) -> const std::vector<Row>& {
        static const std::vector<Row> none;
        const auto found = children.find(id);
        return found == children.end() ? none : found->second;
    };

    Panel* frame = Kit::panel(&page, TREE_PANEL);
    frame->set_name("GrowthPanel");
    auto* scroll = frame->add<DragScroll>("GrowthScroll");
    scroll->app = &app;
    scroll->set_rect({SCROLL_AT, VIEW});
    scroll->set_vertical_scroll_mode(DragScroll::ScrollMode::DISABLED);
    scroll->set_horizontal_scroll_mode(DragScroll::ScrollMode::SHOW_ALWAYS);
    scroll->set_scroll_deadzone(DRAG_DEADZONE);
    auto* chart = scroll->add<GrowthChart>("GrowthChart");

    // Each row has one prerequisite, so walking down from the first trunk node meets every row at
    // most once and ends even when the pack's links form a loop elsewhere.
    const Row selected = catalog.get<UpgradeDef>(app.selected_upgrade);
    // Counted along the trunk for a trunk node and along its own branch for a branch node. It
    // stays 1 if the walk does not meet the selected row.
    int selected_rank = 1;
    // The furthest right edge met so far, with its end room; it becomes the chart's width, so a
    // long last branch can widen the chart beyond the trunk.
    double right = 0.0;
    Row trunk = start;
    for (int column = 0; trunk; ++column) {
        // Column 0 is centred at 74 and column 1 at 276.
        const double x = FIRST_X + MAIN_SPACING * column;
        _node_button(app, *chart, *scroll, *trunk, centred({x, TRUNK_Y}, TRUNK_NODE),
                     catalog.text(trunk->name_key()));
        if (trunk->id() == app.selected_upgrade) selected_rank = column + 1;
        right = std::max(right, x + TRUNK_NODE.x / 2.0 + TRUNK_END_ROOM);
        // The link into column 1 runs from 276 - 202 + 67 = 141 to 276 - 67 = 209, between node
        // edges at 143 and 207. The first node has nothing to its left.
        if (column > 0) {
            _link(*chart, {x - MAIN_SPACING + TRUNK_LINK_HALF, TRUNK_Y}, {x - TRUNK_LINK_HALF, TRUNK_Y},
                  _open(app, *trunk));
        }

        // Stays null when no child is on the main branch, which ends the trunk. If several are,
        // the last one carries it on.
        Row next;
        // Side branches hang above the trunk in even columns and below it in odd ones.
        const bool upper = column % 2 == 0;
        const double row_top = upper ? UPPER_ROW_TOP : LOWER_ROW_TOP;
        const double row_middle = row_top + BRANCH_NODE.y / 2.0;
        for (const Row& child : children_of(trunk->id())) {
            if (child->branch() == MAIN_BRANCH) {
                next = child;
                continue;
            }
            // The trunk node spans 130 to 184. A link to an upper branch runs from 88 to 130, one
            // to a lower branch from 184 to 230.
            const double trunk_top = TRUNK_Y - TRUNK_NODE.y / 2.0;
            const double trunk_bottom = TRUNK_Y + TRUNK_NODE.y / 2.0;
            if (upper) {
                _link(*chart, {x, row_top + BRANCH_NODE.y}, {x, trunk_top}, _open(app, *child));
            } else {
                _link(*chart, {x, trunk_bottom}, {x, row_top}, _open(app, *child));
            }
            // A branch missing from `ROUTES` is still drawn, captioned with its raw name.
            const Route* r = route(child->branch());
            // The caption goes on the side away from the trunk, clear of the vertical link: at 12
            // above an upper row and at 280 below a lower one, where it ends at 306 of the chart's
            // 311.
            const double caption_y =
                upper ? row_top - ROUTE_CAPTION_HEIGHT - 2.0 : row_top + BRANCH_NODE.y + 2.0;
            Kit::label(chart, r ? r->caption : child->branch(),
                       {x - ROUTE_CAPTION_LEFT, caption_y, ROUTE_CAPTION_WIDTH, ROUTE_CAPTION_HEIGHT}, 16.0,
                       Kit::CYAN)
                ->set_name("Route_" + child->id());
            Row node = child;
            // Follows one chain: each step takes the first child, and further children of a branch
            // node get no button.
            for (int rank = 0; node; ++rank) {
                // A branch has the room of two trunk columns, since the next one is on the other
                // side. The fourth node ends 3 * 86 + 35 = 293 right of the trunk node's centre; a
                // fifth would end at 379, past 404 - 35 = 369, where the next branch on that side
                // starts.
                const double cx = x + BRANCH_SPACING * rank;
                _node_button(app, *chart, *scroll, *node, centred({cx, row_middle}, BRANCH_NODE),
                             rank_caption(rank + 1));
                if (node->id() == app.selected_upgrade) selected_rank = rank + 1;
                if (rank > 0) {
                    _link(*chart, {cx - BRANCH_LINK_FROM, row_middle}, {cx - BRANCH_LINK_TO, row_middle},
                          _open(app, *node));
                }
                right = std::max(right, cx + BRANCH_NODE.x / 2.0 + BRANCH_END_ROOM);
                const std::vector<Row>& below = children_of(node->id());
                node = below.empty() ? nullptr : below.front();
            }
        }
        trunk = next;
    }
    // The width is set before the offset is restored, because it decides how far the chart can
    // scroll.
    chart->set_custom_minimum_size({right, CHART_HEIGHT});
    scroll->set_scroll_horizontal(static_cast<double>(app.upgrade_scroll_x));

    // The handlers outlive this call, so they hold node references they can test instead of plain
    // pointers.
    const engine::NodeRef<DragScroll> held = scroll;
    const double paging_right = TREE_PANEL.end().x;
    const engine::NodeRef<Button> previous = paging_button(
        page, "GrowthPrevious", "上一段", paging_right - 2.0 * PAGING_WIDTH - 12.0, held, -PAGE_STEP);
    const engine::NodeRef<Button> forward =
        paging_button(page, "GrowthForward", "下一段", paging_right - PAGING_WIDTH, held, PAGE_STEP);
    // Whether a button can page depends on the offset, the view's size and the chart's size, so a
    // change of any of the three runs this. The direct call below sets the first state without
    // waiting for a signal.
    const auto update = [held, previous, forward] { update_paging(held, previous, forward); };
    scroll->get_h_scroll_bar()->value_changed.connect([update](double) { update(); });
    scroll->resized.connect(update);
    chart->minimum_size_changed.connect(update);
    update();

    _detail(app, page, *scroll, *selected, selected_rank);
}

void GrowthTree::_link(GrowthChart& chart, Vector2 from, Vector2 to, bool unlocked) {
    // `add_link` just stores the link, so the repaint has to be asked for here.
    chart.add_link({from, to, unlocked});
    chart.queue_redraw();
}

Button* GrowthTree::_node_button(GameShell& app, GrowthChart& chart, DragScroll& scroll,
                                 const UpgradeDef& row, const Rect2& rect, std::string_view caption) {
    const bool owned = _owned(app, row.id());
    const bool selected = row.id() == app.selected_upgrade;
    // A lit node shows a check, an open one its branch's icon, and the rest a lock. Being lit is
    // tested first, as a lit node can be open too. An open node of an unknown branch has no icon.
    std::string icon = "lock";
    if (owned) {
        icon = "check";
    } else if (_open(app, row)) {
        const Route* r = route(row.branch());
        icon = r ? std::string(r->icon) : std::string();
    }
    const std::string id = row.id();
    const engine::NodeRef<DragScroll> held = &scroll;
    const bool trunk = row.branch() == MAIN_BRANCH;
    Button* button = Kit::button(
        &chart, std::string(NODE_PREFIX) + id, caption, rect,
        [&app, id, held] {
            // The offset is stored before the refresh, so the new chart opens where this one
            // stood.
            store_offset(app, held);
            app.selected_upgrade = id;
            app.refresh_page();
        },
        icon, selected ? "selected" : "dark", trunk ? 17.0 : 18.0);
    // A drag that starts on a node scrolls the chart.
    button->set_mouse_filter(engine::MouseFilter::PASS);
    button->set_tooltip_text(_name(app, id));
    if (owned) {
        // Hover needs the colour as well, or a lit node would lose its green under the pointer.
        button->set_font_color(DrawMode::NORMAL, Kit::GREEN);
        button->set_font_color(DrawMode::HOVER, Kit::GREEN);
    }
    if (selected) {
        // The callback runs at draw time, so it takes the width by value. On a trunk node 138 wide
        // the mark is a triangle with corners (117, 7), (131, 7) and (131, 21), in the button's
        // own coordinates.
        const double w = rect.size.x;
        button->draw_callback = [w](engine::Canvas& canvas) {
            canvas.draw_polygon({{w - SELECTED_INSET - SELECTED_MARK, SELECTED_INSET},
                                 {w - SELECTED_INSET, SELECTED_INSET},
                                 {w - SELECTED_INSET, SELECTED_INSET + SELECTED_MARK}},
                                Kit::CYAN);
        };
    }
    return button;
}

// Slots come from the raid capacity; health, speed and damage are the player's full stats; any
// other stat shows just the bonus from growth. Without a session or stats it is 0.
std::int64_t GrowthTree::_current_value(const GameShell& app, const UpgradeDef& row) {
    GameSession* session = app.session();
    if (!session) return 0;
    const std::string& stat = row.stat();
    if (stat == "raid_slots") return session->raid_capacity();
    if (stat == "max_hp" || stat == "move_speed" || stat == "damage_bonus") {
        const std::optional<PlayerStats> stats = session->player_stats();
        if (!stats) return 0;
        if (stat == "max_hp") return stats->max_hp;
        if (stat == "damage_bonus") return stats->damage_bonus;
        // Drops the fraction, so a speed of 5.9 shows as 5.
        return static_cast<std::int64_t>(std::trunc(stats->move_speed));
    }
    return session->growth_bonus(stat);
}

void GrowthTree::_detail(GameShell& app, engine::Control& page, DragScroll& scroll, const UpgradeDef& row,
                         int rank) {
    const std::string id = row.id();
    const std::string name = _name(app, id);
    const bool owned = _owned(app, id);
    const bool trunk = row.branch() == MAIN_BRANCH;
    const Route* r = route(row.branch());
    const Effect* e = effect(row.stat());
    const std::string unit(e ? e->unit : std::string_view());

    Panel* card = Kit::panel(&page, DETAIL_PANEL);
    card->set_name("GrowthDetail");
    if (r) Kit::icon(card, r->icon, {CARD_PAD, 18.0, 30.0, 30.0})->set_name("DetailIcon");
    // The rank is counted in stations on the trunk and in levels on a branch.
    const std::string route_line =
        TextFormat::fill("%s · 第 %lld %s", std::string(r ? r->caption : row.branch()), rank,
                         std::string(trunk ? "站" : "级"));
    Kit::label(card, route_line, {CARD_PAD + 38.0, 16.0, CARD_WIDTH - 38.0, 34.0}, 18.0, Kit::CYAN)
        ->set_name("DetailRoute");
    Kit::label(card, name, {CARD_PAD, 58.0, CARD_WIDTH, 44.0}, 28.0)->set_name("DetailName");
    Kit::label(card, e ? e->caption : row.stat(), {CARD_PAD, 110.0, CARD_WIDTH, 28.0}, 18.0)
        ->set_name("DetailStat");

    // What the player will have once the whole unlit path up to this node is lit.
    std::int64_t value = _current_value(app, row);
    if (!owned)
        value = SaturatingMath::add(value,
                                    GrowthRules::locked_path_bonus(app.catalog(), owned_upgrades(app), id));
    std::string preview = TextFormat::fill("%lld%s", value, unit);
    // For an unlit node the left figure already includes the locked path's bonus: with 100 now, 10
    // from the path and an amount of 5 it reads "110 → 115". A lit node shows one figure, as its
    // amount is already part of the current value.
    if (!owned)
        preview = TextFormat::fill("%s → %lld%s", preview, SaturatingMath::add(value, row.amount()), unit);
    Kit::label(card, preview, {CARD_PAD, 142.0, CARD_WIDTH, 44.0}, 28.0, Kit::YELLOW)
        ->set_name("GrowthEffectPreview");

    // Without a session there are no points, so a node with a cost cannot be confirmed.
    const std::int64_t growth =
        app.session() ? ProfileValue::whole_or(app.session()->profile(), "growth", 0) : 0;
    const std::string cost_line = TextFormat::fill("消耗 %lld 成长点", row.cost());
    std::string reason = cost_line;
    std::string caption = "点亮";
    bool enabled = false;
    // The order of the cases decides the text: lit, then locked, then too few points, and what is
    // left can be bought. A locked node names its prerequisite even when points are short too.
    // With a cost of 5 and 3 points, the button says 2 are missing while the paragraph still shows
    // the full cost.
    if (owned) {
        reason = TextFormat::fill("本节点贡献 +%lld%s", row.amount(), unit);
        caption = "已点亮";
    } else if (!_open(app, row)) {
        const engine::Json& prerequisite = row.prerequisite_id();
        const std::string before = prerequisite.is_string() ? prerequisite.get<std::string>() : std::string();
        reason = "前置 · " + _name(app, before) + "\n" + cost_line;
        caption = "前置未点亮";
    } else if (growth < row.cost()) {
        caption = TextFormat::fill("还差 %lld 成长点", SaturatingMath::sub(row.cost(), growth));
    } else {
        enabled = true;
    }
    Kit::paragraph(card, reason, {CARD_PAD, 200.0, CARD_WIDTH, 120.0}, 18.0)->set_name("DetailReason");

    const engine::NodeRef<DragScroll> held = &scroll;
    Button* confirm = Kit::button(
        card, "UpgradeConfirm", caption,
        {CARD_PAD, DETAIL_PANEL.size.y - CARD_PAD - CONFIRM_HEIGHT, CARD_WIDTH, CONFIRM_HEIGHT},
        [&app, id, name, held, once = engine::OnceLatch()]() mutable {
            // A second tap before the page is rebuilt spends nothing more.
            if (!once.take()) return;
            // Stored ahead of the upgrade, while the chart is still the one the player scrolled.
            store_offset(app, held);
            GameSession* session = app.session();
            const bool ok = session && session->upgrade(id);
            // A failed upgrade frees the latch so the player can try again; after a success it
            // stays taken. `action` is told the outcome in both cases.
            if (!ok) once.release();
            app.action(ok, "已点亮" + name);
        },
        owned ? "check" : "upgrade", "primary", 22.0);
    confirm->set_disabled(!enabled);
    // While disabled the button still carries a message, such as the missing points, so its text
    // keeps the normal paper colour.
    confirm->set_font_color(DrawMode::DISABLED, Kit::PAPER);
}

}  // namespace game
