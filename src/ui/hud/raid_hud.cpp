/*
 * Builds the raid's controls once and then fills them each frame from the session and the world.
 * make ties the HUD to the shell and to its link; the first entry into the tree runs _build,
 * connects the potion signal and lets apply_control_scale place the movable controls. From then on
 * _process drives refresh, which hands parts of the work to the smaller refresh methods. The
 * widget pointers are set by _build, so the public methods that touch them test built_ first.
 * Sizes and positions are in HUD units, and world positions go through the camera or the minimap
 * scaling.
 */
#include "ui/hud/raid_hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/numbers.h"
#include "features/raid/map/raid_map.h"
#include "features/raid/world/raid_world.h"
#include "features/raid/tower/tower_map.h"
#include "features/session/control_layout.h"
#include "features/session/profile_value.h"
#include "features/session/rift_card_deck.h"
#include "shell/game_shell.h"
#include "ui/hud/channel_progress.h"
#include "ui/hud/cooldown_mask.h"
#include "ui/hud/extraction_indicator.h"
#include "ui/hud/ground_skill_input.h"
#include "ui/hud/hud_bar.h"
#include "ui/hud/quick_potion_slot.h"
#include "ui/hud/raid_hud_link.h"
#include "ui/hud/raid_map_view.h"
#include "ui/hud/status_badge.h"
#include "ui/hud/touch_action.h"
#include "ui/hud/virtual_joystick.h"
#include "ui/kit/base_button.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/text_format.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/texture_rect.h"
#include "ui/windows/game_windows.h"
#include "ui/windows/rift_card_texts.h"

namespace game {

using engine::Color;
using engine::HorizontalAlignment;
using engine::Rect2;
using engine::Vector2;

namespace {

constexpr Color MINIMAP_TINT{0.5f, 0.5f, 0.6f, 1.0f};
constexpr Color CHANNEL_BORDER = Color::from_hex("65758b");
constexpr Vector2 MINIMAP_AREA{120.0, 104.0};
constexpr Vector2 MINIMAP_ORIGIN{8.0, 8.0};

// Seconds to whole seconds toward zero, never below 0.
long long whole(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) return 0;
    // The cap keeps the cast within the range of long long for huge finite values; 59.9 gives 59.
    return static_cast<long long>(std::min(seconds, 1e15));
}

// Gives all four draw modes the same frame, so the button's background stays the same when
// hovered, pressed or disabled.
void style_all(Button* button, const char* key, double margin) {
    for (auto mode : {BaseButton::DrawMode::NORMAL, BaseButton::DrawMode::HOVER, BaseButton::DrawMode::PRESSED,
                      BaseButton::DrawMode::DISABLED}) {
        button->set_frame(mode, Kit::style(key, margin));
    }
}

Label* outlined(engine::Node* parent, const Rect2& rect, double size, double outline,
                HorizontalAlignment align = HorizontalAlignment::center) {
    Label* label = Kit::label(parent, "", rect, size, Kit::PAPER, align);
    label->set_outline(outline, Kit::INK);
    return label;
}

// Scales a world position into the minimap panel: (500, 250) in a world of 1000 by 1000 gives (8 +
// 60, 8 + 26) = (68, 34). The caller must rule out a world size of zero. The result is used as a
// marker's top-left corner, and even a marker 20 units wide at the far corner stays inside the
// panel.
Vector2 minimap_point(Vector2 position, Vector2 world_size) {
    return MINIMAP_ORIGIN + Vector2{position.x / world_size.x, position.y / world_size.y} * MINIMAP_AREA;
}

}  // namespace

RaidHud::RaidHud() : engine::Control(std::string(NODE_NAME)) { set_mouse_filter(engine::MouseFilter::IGNORE); }

RaidHud::~RaidHud() = default;

RaidHudParts RaidHud::make(GameShell& app, Vector2 size) {
    auto hud = std::make_unique<RaidHud>();
    // Must be set before the HUD enters the tree, because _enter_tree builds nothing without a
    // shell.
    hud->app = &app;
    hud->set_size(size);
    // The link gets the raw pointer before the HUD is moved into the result. Moving the unique_ptr
    // leaves the object where it is, so the pointer stays valid as long as the HUD lives.
    auto port = std::make_unique<RaidHudLink>(hud.get());
    return {std::move(hud), std::move(port)};
}

StatusBadge* RaidHud::badge(std::string_view kind) const {
    const auto found = badges_.find(kind);
    return found == badges_.end() ? nullptr : found->second;
}

// Yields an empty path when there is no shell, no id or no such asset. _on_potion_used relies on
// this to choose its fallback picture.
std::string RaidHud::_asset_path(std::string_view asset_id) const {
    if (!app || asset_id.empty()) return {};
    const auto asset = app->catalog().get<AssetDef>(asset_id);
    return asset ? asset->path() : std::string();
}

void RaidHud::_enter_tree() {
    // Without a shell the flag stays unset, so a later entry can still build. Once set, it keeps a
    // re-entry from adding the controls twice or connecting the potion signal again.
    if (built_ || !app) return;
    built_ = true;
    // Comes first because the potion handler and apply_control_scale both use the widgets made
    // here.
    _build();
    if (GameSession* session = app->session()) {
        session->potion_used.connect(sigc::mem_fun(*this, &RaidHud::_on_potion_used));
    }
    apply_control_scale();
}

void RaidHud::_build() {
    const double W = get_size().x;
    GameSession* session = app->session();
    const auto player = session ? session->selected_player() : nullptr;
    const RaidWorld* w = app->world();
    // The kind of map is decided here once, so the world has to exist by the time the HUD enters
    // the tree. It settles whether the minimap gets a generated view and whether there is a deck
    // button.
    const bool generated = w && w->random_map();
    const bool rift = w && w->is_rift();

    status_panel = Kit::panel(this, {24.0, 24.0, 300.0, 94.0});
    status_panel->set_name("StatusPanel");
    Kit::art(this, player ? app->player_portrait(*player) : std::string(), {30.0, 30.0, 74.0, 74.0})
        ->set_name("Portrait");
    Kit::label(this, player ? app->catalog().text(player->name_key()) : std::string(), {114.0, 29.0, 198.0, 30.0},
               20.0)
        ->set_name("PlayerName");
    health_bar_ = add<HudBar>();
    health_bar_->set_name("HealthBar");
    health_bar_->set_rect({116.0, 68.0, 192.0, 30.0});
    health_text_ = outlined(this, {120.0, 66.0, 184.0, 32.0}, 18.0, 4.0);
    health_text_->set_name("HealthText");

    // The zero origins here and on the bag, settings and interact buttons are provisional;
    // apply_control_scale moves them to their places in the layout.
    minimap = Kit::panel(this, {0.0, 0.0, 152.0, 136.0});
    minimap->set_name("Minimap");
    ground_ = Kit::art(minimap, GROUND_PICTURE, {8.0, 8.0, 136.0, 120.0});
    ground_->set_modulate(MINIMAP_TINT);
    player_marker_ = Kit::icon(minimap, "profile", {0.0, 0.0, 18.0, 18.0});
    player_marker_->set_name("PlayerMarker");
    exit_marker_ = Kit::icon(minimap, "depart", {0.0, 0.0, 20.0, 20.0});
    exit_marker_->set_name("ExitMarker");
    Kit::label(minimap, "N", {120.0, 3.0, 20.0, 24.0}, 16.0)->set_name("North");
    // A generated map has its own view, so the ground picture and the two markers are hidden. They
    // still exist, which spares the other code null tests. The button over the whole panel opens
    // the large map.
    if (generated) {
        ground_->hide();
        player_marker_->hide();
        exit_marker_->hide();
        auto view = std::make_unique<RaidMapView>();
        view->app = app;
        map_view_ = view.get();
        minimap->add_child(std::move(view));
        map_view_->set_rect({6.0, 6.0, 140.0, 124.0});
        auto* open_map = minimap->add<BaseButton>("OpenMap");
        open_map->set_rect({{}, minimap->get_size()});
        GameShell* shell = app;
        open_map->pressed.connect([shell] { GameWindows::open(*shell, WindowKind::MAP); });
    }

    // The callbacks below capture this copy of the pointer rather than the HUD itself.
    GameShell* shell = app;
    // Wide enough for "背包 20/20" beside its icon, and still clear of the settings and deck buttons.
    bag_ = Kit::button(this, "OpenBag", "背包", {0.0, 0.0, 144.0, 52.0}, [shell] { shell->open_bag(); }, "bag", "dark",
                       16.0);
    // Each draw mode has its own frame, so the narrower side margins are set on all four;
    // otherwise the caption's room would differ between modes.
    for (auto mode : {BaseButton::DrawMode::NORMAL, BaseButton::DrawMode::HOVER, BaseButton::DrawMode::PRESSED,
                      BaseButton::DrawMode::DISABLED}) {
        bag_->frame(mode).set_content_margin(engine::Side::LEFT, 10.0);
        bag_->frame(mode).set_content_margin(engine::Side::RIGHT, 10.0);
    }
    settings_ = Kit::button(this, "RaidSettings", "", {0.0, 0.0, 52.0, 52.0},
                            [shell] { GameWindows::open(*shell, WindowKind::SETTINGS); }, "settings");
    if (rift) {
        deck_ = Kit::button(this, "OpenRiftDeck", "", {W - 280.0, 176.0, 48.0, 48.0},
                            [shell] { GameWindows::open(*shell, WindowKind::RIFT_DECK); });
        Kit::art(deck_, DECK_PICTURE, {8.0, 8.0, 32.0, 32.0});
        deck_->set_tooltip_text(std::string(DECK_TOOLTIP));
    }

    joystick = add<VirtualJoystick>();
    joystick->set_size({144.0, 144.0});

    attack = add<TouchAction>();
    attack->set_size({112.0, 112.0});
    attack->set_focus_mode(engine::FocusMode::NONE);
    style_all(attack, "circle_attack", 32.0);
    Kit::art(attack, player ? _asset_path(player->attack_icon_asset_id()) : std::string(), {25.0, 8.0, 62.0, 62.0});
    Kit::label(attack, "攻击", {7.0, 72.0, 98.0, 32.0}, 23.0, Kit::PAPER, HorizontalAlignment::center);

    _build_skill(player ? player->id() : std::string(),
                 player ? _asset_path(player->skill_icon_asset_id()) : std::string());

    interact_ = Kit::button(this, "Interact", "拾取 / 搜箱", {0.0, 0.0, 206.0, 56.0},
                            [shell] {
                                // The world is asked for at the press, not captured, since it may
                                // be gone or replaced by then.
                                if (RaidWorld* world = shell->world()) world->request_interact();
                            },
                            "use", "selected", 18.0);
    interact_->hide();
    interact_->set_disabled(true);

    timer_ = outlined(this, {W / 2.0 - 140.0, 24.0, 280.0, 38.0}, 23.0, 5.0);
    timer_->set_name("RaidTimer");
    route_ = outlined(this, {W / 2.0 - 175.0, 67.0, 350.0, rift ? 68.0 : 52.0}, 17.0, 4.0);
    route_->set_name("RouteLine");

    indicator_ = add<ExtractionIndicator>();

    // Names and colours are matched to channels_ by index, so their order is tied to the SEARCH,
    // EXTRACTION and MEDICINE indices that _refresh_channels uses.
    static constexpr const char* CHANNEL_NAMES[] = {"SearchProgress", "ExtractionProgress", "MedicineProgress"};
    static constexpr Color CHANNEL_FILLS[] = {Kit::YELLOW, Kit::CYAN, Kit::GREEN};
    for (int i = 0; i < 3; ++i) {
        Channel& channel = channels_[static_cast<std::size_t>(i)];
        channel.panel = add<Panel>(CHANNEL_NAMES[i]);
        channel.panel->set_rect({W / 2.0 - 150.0, CHANNEL_Y, 300.0, 58.0});
        Frame look;
        look.bg_color = Kit::INK;
        look.border_width = 2.0;
        look.border_color = CHANNEL_BORDER;
        look.corner_radius = 14.0;
        channel.panel->set_frame(look);
        channel.panel->set_clip_contents(true);
        channel.panel->set_mouse_filter(engine::MouseFilter::IGNORE);
        channel.panel->hide();
        channel.text = Kit::label(channel.panel, "", {8.0, 2.0, 284.0, 28.0}, 18.0, Kit::PAPER, HorizontalAlignment::center);
        channel.text->set_name("ChannelText");
        channel.bar = channel.panel->add<ChannelProgress>();
        channel.bar->set_rect({16.0, 34.0, 268.0, 14.0});
        channel.bar->fill_color = CHANNEL_FILLS[i];
    }

    // As wide as the status panel: the notice passes beside it.
    low_health_ = Kit::label(this, LOW_HEALTH, {24.0, 182.0, 300.0, 34.0}, 18.0, Kit::YELLOW);
    low_health_->set_name("LowHealth");
    low_health_->hide();

    status_row_ = add<engine::Control>("StatusEffects");
    status_row_->set_rect({24.0, 126.0, 272.0, 48.0});
    status_row_->set_mouse_filter(engine::MouseFilter::IGNORE);
    status_row_->hide();
    // A badge is made for every kind in STATUS_ORDER up front and stays hidden until needed.
    // _refresh_statuses looks them up without testing for a miss, so both loops must go over the
    // same list.
    for (std::string_view kind : STATUS_ORDER) {
        auto* badge = status_row_->add<StatusBadge>("Status_" + std::string(kind));
        badge->hide();
        badge->pressed.connect([shell, badge] { shell->toast(badge->description()); });
        badges_.emplace(std::string(kind), badge);
    }

    activation_ = add<TextureRect>("PotionActivation");
    activation_->set_size({32.0, 32.0});
    // Half of the 32-unit size, so the scaling in _place_activation grows the picture from its
    // middle.
    activation_->set_pivot_offset({16.0, 16.0});
    activation_->set_mouse_filter(engine::MouseFilter::IGNORE);
    activation_->hide();

    auto slot = std::make_unique<QuickPotionSlot>();
    // Set before add_child, because the slot refreshes itself on entering the tree and that does
    // nothing without a shell.
    slot->app = app;
    quick_potion = slot.get();
    add_child(std::move(slot));
}

// One player aims the skill at the ground and gets the dragging control; the others get a plain
// button that requests the skill. Either way skill points to the control, while ground_skill is
// assigned only in the first case, which is why its users test it for null.
void RaidHud::_build_skill(const std::string& player_id, const std::string& icon_path) {
    if (player_id == GROUND_SKILL_PLAYER) {
        // The control reads its rows when it enters the tree, so it knows the shell first.
        auto made = std::make_unique<GroundSkillInput>();
        made->app = app;
        ground_skill = made.get();
        add_child(std::move(made));
        skill = ground_skill;
    } else {
        GameShell* shell = app;
        skill = Kit::button(this, "ActiveSkill", "", {}, [shell] {
            if (RaidWorld* world = shell->world()) world->request_skill();
        });
    }
    skill->set_size({82.0, 82.0});
    skill->set_focus_mode(engine::FocusMode::NONE);
    style_all(skill, "circle_skill", 24.0);
    cooldown_mask_ = skill->add<CooldownMask>();
    cooldown_mask_->set_rect({0.0, 0.0, 96.0, 96.0});
    // The mask is laid out at 96 units and shrunk by 82/96, so that it covers the 82-unit button
    // exactly.
    cooldown_mask_->set_scale({82.0 / 96.0, 82.0 / 96.0});
    Kit::art(skill, icon_path, {18.0, 4.0, 46.0, 46.0});
    skill_label_ = Kit::label(skill, "技能", {4.0, 49.0, 74.0, 30.0}, 18.0, Kit::PAPER, HorizontalAlignment::center);
    skill_label_->set_name("SkillLabel");
    // Keeps the skill's cooldown from the catalog in seconds. refresh falls back on it while the
    // world reports no duration of its own.
    if (GameSession* session = app->session()) {
        if (const auto player = session->selected_player()) {
            if (const auto row = app->catalog().get<SkillDef>(player->active_skill_id())) {
                skill_cooldown = engine::Numbers::seconds(row->cooldown_ms());
            }
        }
    }
}

// ---------------------------------------------------------------- placement and inputs

namespace {

engine::Json settings_of(const GameShell& app) {
    return app.session() ? ProfileValue::member(app.session()->profile(), "settings") : engine::Json();
}

}  // namespace

double RaidHud::control_scale(const GameShell& app) {
    // The settings are kept in a named local because value may refer into them; a temporary passed
    // straight to member could be gone before value is read.
    const engine::Json settings = settings_of(app);
    const engine::Json& value = ProfileValue::member(settings, "hud_scale");
    const double amount = value.is_number() ? value.get<double>() : 1.0;
    // The layout model places controls of this range only; the drawn size must agree with it.
    return std::isfinite(amount) ? std::clamp(amount, ControlLayout::MIN_SCALE, ControlLayout::MAX_SCALE) : 1.0;
}

engine::Json RaidHud::control_layout(const GameShell& app) {
    const engine::Json settings = settings_of(app);
    const engine::Json& value = ProfileValue::member(settings, "control_layout");
    // A missing or malformed layout becomes an empty object, so the placement code can count on
    // getting an object.
    return value.is_object() ? value : engine::Json::object();
}

// Re-reads the player's settings, then scales and places the movable controls. It can be run again
// whenever those settings change, and does nothing before the build.
void RaidHud::apply_control_scale() {
    if (!built_) return;
    // The controls are about to move, so a finger still holding one would end up beside it; every
    // input is let go first.
    release_inputs();
    const engine::Json settings = app ? settings_of(*app) : engine::Json();
    const double amount = app ? control_scale(*app) : 1.0;
    const engine::Json layout = app ? control_layout(*app) : engine::Json::object();
    for (engine::Control* control : {static_cast<engine::Control*>(joystick), static_cast<engine::Control*>(attack),
                                     static_cast<engine::Control*>(skill)}) {
        // Scaling about the centre keeps the placement below independent of the scale. An attack
        // button of 112 units centred on (1000, 600) gets position (944, 544); at scale 1.5 it
        // covers 168 units around that same centre.
        control->set_pivot_offset(control->get_size() * 0.5);
        control->set_scale({amount, amount});
    }
    attack->set_hud_control_scale(amount);
    skill->set_hud_control_scale(amount);
    // Matched to ControlLayout::IDS by index, so a new or reordered id must be mirrored here, or a
    // control is placed at another one's spot.
    engine::Control* const controls[] = {joystick, attack, skill, interact_, bag_, settings_, minimap, quick_potion};
    for (std::size_t i = 0; i < ControlLayout::IDS.size(); ++i) {
        engine::Control* control = controls[i];
        const Vector2 center = ControlLayout::center(ControlLayout::IDS[i], layout, get_size(), amount);
        control->set_position(center - control->get_size() * 0.5);
    }
    const engine::Json& fixed = ProfileValue::member(settings, "fixed_joystick");
    // A missing or non-boolean setting means a fixed joystick.
    joystick->set_fixed(fixed.is_boolean() ? fixed.get<bool>() : true);
}

// Finds room for a notice between the left column and its mirror image on the right, below the
// timer and route lines. With a HUD 1280 wide and a column ending at 324, at most 1280 - 2 * 332 =
// 616 units remain. The returned height is 0, so only the origin and the width carry meaning.
engine::Rect2 RaidHud::notice_place(double max_width) const {
    constexpr double GAP = 8.0;
    const double w = get_size().x;
    if (!built_) return {w / 2.0 - max_width / 2.0, GAP, max_width, 0.0};
    double column = 0.0;
    // Visibility is not tested, so the notice keeps its place when a status or the low-health line
    // appears.
    for (const engine::Control* control : std::initializer_list<const engine::Control*>{status_panel, status_row_, low_health_}) {
        column = std::max(column, control->get_rect().end().x);
    }
    const double top = std::max(timer_->get_rect().end().y, route_->get_rect().end().y) + GAP;
    const double width = std::max(0.0, std::min(max_width, w - 2.0 * (column + GAP)));
    return {w / 2.0 - width / 2.0, top, width, 0.0};
}

// Lets go of whatever the player is holding on the slot, the joystick, the attack button and the
// ground skill. For the ground skill this also cancels a cast still waiting or winding up.
void RaidHud::release_inputs() {
    if (!built_) return;
    quick_potion->release();
    joystick->release();
    attack->release(true);
    if (ground_skill) ground_skill->release();
}

void RaidHud::set_locked(bool value) {
    if (!built_) return;
    // The locks are set before the inputs are released, so the controls are already locked while
    // they let go. Unlocking releases nothing.
    quick_potion->locked = value;
    joystick->locked = value;
    attack->locked = value;
    if (ground_skill) ground_skill->locked = value;
    if (value) release_inputs();
}

// ---------------------------------------------------------------- the frame's read-outs

void RaidHud::_process(double delta) { refresh(delta); }

// The order matters. Statuses come first, as they move the low-health line and run down the
// activation countdown. Channels and route are updated before the indicator is told what to avoid,
// so it sees this frame's positions. _place_activation is last, because it tests for overlap with
// controls that the earlier steps show, hide or move.
void RaidHud::refresh(double delta) {
    if (!built_ || !app || !app->session()) return;
    const RaidWorld* w = app->world();
    GameSession& session = *app->session();
    const RaidRecord& raid = session.raid;
    // Between raids the read-outs keep their last content instead of being cleared.
    if (!w || raid.raid_id.empty()) return;

    _refresh_statuses(delta, *w);

    health_bar_->max_value = static_cast<double>(raid.max_hp);
    health_bar_->value = static_cast<double>(raid.hp);
    health_text_->set_text(TextFormat::fill("%lld / %lld", raid.hp, raid.max_hp));
    bag_->set_text(TextFormat::fill("背包 %lld/%lld", session.bag_slots(), app->raid_capacity()));

    // Cut down to whole seconds: 125.7 becomes 125 and is shown as 02:05.
    const long long r = whole(w->remaining_seconds());
    const std::int64_t floor = _floor_number(*w);
    if (w->is_tower()) {
        timer_->set_text(std::string(w->is_rift() ? "裂隙试炼" : "无尽之塔") + TextFormat::fill(" · 第%lld层", floor, 0));
    } else {
        timer_->set_text(TextFormat::fill("撤离时限  %02lld:%02lld", r / 60, r % 60));
    }

    if (w->skill_remaining() > 0.0) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", w->skill_remaining());
        skill_label_->set_text(text);
    } else {
        skill_label_->set_text("技能");
    }
    // The world's own duration wins and the catalog value stands in while that is 0. With 3 of 12
    // seconds left the mask is at 25. The floor of 0.001 avoids dividing by zero when neither is
    // known.
    const double total = w->skill_cooldown_duration() > 0.0 ? w->skill_cooldown_duration() : skill_cooldown;
    const double mask = w->skill_remaining() / std::max(0.001, total) * 100.0;
    cooldown_mask_->value = std::isfinite(mask) ? std::clamp(mask, 0.0, 100.0) : 0.0;

    // While the raid is settling, the interact button serves as the retry button and needs no hint
    // from the world. Its callback is the same in both roles.
    if (raid.settling) {
        interact_->set_text(std::string(RETRY_SETTLEMENT));
        interact_->set_visible(!w->input_blocked());
    } else {
        interact_->set_text(w->interact_hint());
        interact_->set_visible(!w->interact_hint().empty() && !w->input_blocked());
    }
    // A hidden button is disabled too, and is enabled again as soon as it shows.
    interact_->set_disabled(!interact_->is_visible());

    _refresh_channels(*w);
    _refresh_route(*w);
    indicator_->avoid_controls(_indicator_blockers());
    // Multiplying instead of dividing keeps the quarter exact in whole numbers: 25 of 100 shows
    // the warning, 26 does not.
    low_health_->set_visible(raid.hp * 4 <= raid.max_hp);
    if (!w->random_map()) _refresh_static_minimap(*w);
    _place_activation(*w);
}

void RaidHud::_refresh_channels(const RaidWorld& w) {
    const RaidRecord& raid = app->session()->raid;
    Channel& search = channels_[SEARCH];
    search.panel->set_visible(w.is_searching());
    search.bar->set_value(w.search_progress());
    // Rounded down, so 99.9 percent reads 99% and the full 100% appears only when the search is
    // complete.
    search.text->set_text(TextFormat::fill("开启补给箱  %lld%%", static_cast<long long>(std::floor(w.search_progress() * 100.0)), 0));

    Channel& exit = channels_[EXTRACTION];
    exit.panel->set_visible(w.extraction().inside);
    // Standing in an exit that is still closed shows the panel with an empty bar and a text saying
    // so.
    exit.bar->set_value(w.extraction().open ? w.extraction().progress : 0.0);
    exit.text->set_text(w.extraction().open
                            ? TextFormat::fill("正在撤离  %lld%%", static_cast<long long>(std::floor(w.extraction().progress * 100.0)), 0)
                            : std::string("撤离点尚未开放"));

    Channel& medicine = channels_[MEDICINE];
    medicine.panel->set_visible(raid.use_remaining > 0.0 && !raid.settling && raid.hp > 0);
    // Progress is the elapsed share of the use: 0.5 of 2 seconds remaining gives 0.75. A missing
    // or zero duration counts as no progress rather than dividing by it.
    const double duration = raid.use_duration.value_or(0.0);
    double p = duration > 0.0 ? 1.0 - raid.use_remaining / duration : 0.0;
    p = std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 0.0;
    medicine.bar->set_value(p);
    medicine.text->set_text("使用" + app->item_name(raid.item_in_use) + "  " +
                            TextFormat::fill("%lld%%", static_cast<long long>(std::floor(p * 100.0)), 0));

    // Visible panels stack upward from CHANNEL_Y, medicine lowest, then extraction, then search. A
    // hidden one takes no room: with no potion in use, the extraction panel sits at CHANNEL_Y and
    // the search panel one spacing above it.
    double y = CHANNEL_Y;
    for (int index : {MEDICINE, EXTRACTION, SEARCH}) {
        Panel* panel = channels_[static_cast<std::size_t>(index)].panel;
        if (!panel->is_visible()) continue;
        panel->set_position({panel->get_position().x, y});
        y -= CHANNEL_SPACING;
    }
}

void RaidHud::_refresh_route(const RaidWorld& w) {
    const Vector2 size = get_size();
    if (w.is_tower()) {
        indicator_->hide();
        // Relies on a tower world having a floor controller, since the pointer is dereferenced
        // directly.
        const RaidMapController& floor = *w.random_map();
        const FloorState state = floor.state();
        const std::int64_t number = _floor_number(w);
        const std::int64_t left = floor.alive_count(w) + floor.pending_count();
        // A floor controller that does not say its total: the most the HUD saw left on this floor
        // (everything is pending when a floor begins).
        if (number != floor_seen_) {
            floor_seen_ = number;
            floor_total_ = 0;
        }
        // The total can only grow within a floor. If 10 enemies are pending at its start and 4
        // fall, the line reads 6 / 10.
        floor_total_ = std::max(floor_total_, left);
        const auto* tower = dynamic_cast<const TowerMap*>(&floor);
        // A TowerMap states its own total, which takes precedence over the one observed here.
        const std::int64_t total = tower ? tower->total_count : floor_total_;
        std::string text;
        Color color = Kit::PAPER;
        if (state == FloorState::cleared) {
            text = "本层已清空\n拾取战利品后，靠近漩涡交互";
            color = Kit::CYAN;
        } else {
            text = TextFormat::fill("剩余敌人 %lld / %lld", left, total);
        }
        if (w.is_rift()) {
            // The card floors come every `card_interval` floors of the pack's rift rule.
            const std::int64_t every = RiftCardTexts::card_interval(app->catalog());
            // After clearing floor 7 with an interval of 3, the next card floor is (7 / 3 + 1) * 3
            // = 9 in integer division. A cleared multiple of the interval is itself a card floor
            // and gets its own text. The interval must not be 0.
            if (state == FloorState::cleared) {
                text = number % every == 0
                           ? std::string("本层已清空 · 可撤离或继续")
                           : TextFormat::fill("本层已清空 · 前往下一层\n第%lld层选卡与撤离", (number / every + 1) * every);
            } else if (state == FloorState::choosing) {
                text = "选择本次强化 · 对局已暂停";
            } else {
                // Rounds up and includes the present floor, because it is not cleared yet: with an
                // interval of 3, floor 6 gives (6 + 2) / 3 * 3 = 6 and floor 7 gives 9.
                text += TextFormat::fill("\n第%lld层选卡与撤离", (number + every - 1) / every * every);
            }
            if (deck_) {
                const engine::Json levels = app->session()->rift_cards().levels();
                // Counts entries, so a card held at a higher level still counts as one kind. Any
                // other shape of data counts as none.
                const long long held = levels.is_object() || levels.is_array() ? static_cast<long long>(levels.size()) : 0;
                deck_->set_tooltip_text(TextFormat::fill("本局卡组 · 已获%lld种", held, 0));
            }
        }
        route_->set_text(text);
        route_->set_color(color);
        return;
    }
    const Vector2 exit_screen = w.camera().world_to_screen(w.exit_position());
    // The exit's radius is in world units and is multiplied by the zoom to match the screen
    // position. Without a runtime it is taken as 0.
    const double radius = w.runtime() ? static_cast<double>(w.runtime()->exit_radius()) * w.camera().zoom() : 0.0;
    indicator_->update_target(exit_screen, size, radius);
    const auto* forest = dynamic_cast<const RaidMap*>(w.random_map());
    // A static map has no route to describe, so just the indicator is kept up to date.
    if (!forest) {
        route_->set_text("");
        return;
    }
    // update_target goes first because the bearing is needed only if the indicator is visible
    // after it.
    if (indicator_->is_visible()) indicator_->update_bearing(w.camera().world_to_screen(forest->guide_target), size);
    const long long walk = forest->route_seconds(w.stats().move_speed);
    const RaidExit* exit = forest->selected_exit();
    const double channel = exit && exit->definition ? engine::Numbers::seconds(exit->definition->channel_ms()) : 0.0;
    // The player must still walk to the exit and stand through its channel, with 15 seconds to
    // spare. A walk of 60 seconds and a channel of 5 make it urgent once less than 80 seconds
    // remain.
    const bool urgent = w.remaining_seconds() < static_cast<double>(walk) + channel + 15.0;
    // The map view's count is used where there is one, so the text agrees with the rooms drawn on
    // the minimap.
    const long long explored = map_view_ ? map_view_->visited() : static_cast<long long>(forest->explored_count());
    // Every room of the generated grid counts, as the pack's map generation row lays them out.
    const MapLayout* layout = forest->map_layout();
    const std::size_t rooms = layout ? layout->rooms.size() : 0;
    route_->set_text(std::string(urgent ? "请尽快撤离" : "孢灯林地") + TextFormat::fill(" · 已探索 %lld/%lld\n", explored, rooms) +
                     (exit ? exit->name : std::string()) + TextFormat::fill(" · 纯步行约 %lld 秒", walk, 0));
    route_->set_color(urgent ? Kit::YELLOW : Kit::PAPER);
}

std::int64_t RaidHud::_floor_number(const RaidWorld& w) const {
    // The live controller is preferred over the raid record; if the record has no floor either,
    // the answer is 1.
    if (const auto* tower = dynamic_cast<const TowerMap*>(w.random_map())) return tower->floor_number;
    return app->session()->raid.tower_floor.value_or(1);
}

std::vector<engine::Control*> RaidHud::_indicator_blockers() const {
    // Hidden controls are listed as well; nothing is filtered out here.
    return {status_panel, status_row_, minimap, bag_, interact_, joystick, attack, skill, quick_potion,
            channels_[SEARCH].panel, channels_[EXTRACTION].panel, channels_[MEDICINE].panel};
}

void RaidHud::_refresh_static_minimap(const RaidWorld& w) {
    const Vector2 world_size = w.world_size();
    // Guards the divisions in minimap_point. The negated form also turns away NaN.
    if (!(world_size.x > 0.0) || !(world_size.y > 0.0)) return;
    player_marker_->set_position(minimap_point(w.player_position(), world_size));
    exit_marker_->set_position(minimap_point(w.exit_position(), world_size));
    // Marker i stands for enemy i. Its picture is chosen once, from the enemy at that index when
    // the marker is made, so the enemy list has to keep its order. Markers are added as the list
    // grows and are not removed.
    while (enemy_markers_.size() < w.enemies().size()) {
        const EnemyRecord& enemy = w.enemies()[enemy_markers_.size()];
        const auto monster = app->catalog().get<MonsterDef>(enemy.id);
        TextureRect* marker = Kit::art(minimap, monster ? _asset_path(monster->idle_asset_id()) : std::string(),
                                       {0.0, 0.0, 14.0, 14.0});
        marker->set_name("EnemyMarker");
        enemy_markers_.push_back(marker);
    }
    for (std::size_t i = 0; i < enemy_markers_.size(); ++i) {
        TextureRect* marker = enemy_markers_[i];
        // The list may have become shorter; surplus markers are hidden and can be used again.
        if (i >= w.enemies().size()) {
            marker->hide();
            continue;
        }
        const EnemyRecord& enemy = w.enemies()[i];
        marker->set_visible(enemy.alive);
        if (enemy.alive) marker->set_position(minimap_point(enemy.position, world_size));
    }
}

// ---------------------------------------------------------------- potion statuses

std::string RaidHud::_status_picture(const std::string& asset_id) {
    // Remembers each resolved path, empty ones included, so the catalog is asked once per asset
    // rather than every frame.
    const auto found = status_pictures_.find(asset_id);
    if (found != status_pictures_.end()) return found->second;
    std::string path = _asset_path(asset_id);
    status_pictures_.emplace(asset_id, path);
    return path;
}

void RaidHud::_refresh_statuses(double delta, const RaidWorld& w) {
    std::map<std::string, StatusEntry, std::less<>> active;
    // Keyed by kind for the lookup below. If a kind occurs twice, emplace keeps the first entry.
    for (StatusEntry& entry : app->session()->active_statuses()) active.emplace(entry.kind, std::move(entry));
    int shown = 0;
    for (std::string_view kind : STATUS_ORDER) {
        StatusBadge* badge = badges_.find(kind)->second;
        const auto entry = active.find(kind);
        badge->set_visible(entry != active.end());
        if (entry == active.end()) continue;
        // Active badges close up to the left in the order of STATUS_ORDER: with only the first and
        // third kinds active, they sit at 0 and one BADGE_SPACING.
        badge->set_position({shown * BADGE_SPACING, 0.0});
        badge->update_status(entry->second, _status_picture(entry->second.icon_asset_id));
        ++shown;
    }
    status_row_->set_visible(shown > 0);
    // The warning moves up into the place of the badge row when that is empty. Otherwise it goes
    // below the row, which ends at 126 + 48 = 174.
    low_health_->set_position({24.0, shown > 0 ? 182.0 : 126.0});
    // The activation picture's time stands still while the world is paused, and a delta that is
    // not a positive finite number is ignored.
    if (!w.paused() && std::isfinite(delta) && delta > 0.0) {
        activation_countdown_ = std::max(0.0, activation_countdown_ - delta);
    }
}

// Shows the picture of the potion just used above the player, following them for as long as the
// countdown runs.
void RaidHud::_place_activation(const RaidWorld& w) {
    const RaidRecord& raid = app->session()->raid;
    const bool show = activation_countdown_ > 0.0 && raid.active && !raid.settling;
    activation_->set_visible(show);
    if (!show) return;
    const bool still = app->reduced_motion();
    const Vector2 hero = w.camera().world_to_screen(w.player_position());
    // 16 is half the picture's width, which centres it; with 88 upward and a height of 32, its
    // lower edge lies 56 units above the player's position.
    activation_->set_position(hero - Vector2{16.0, 88.0});
    // Opaque until the last eighth of a second, then fading: 0.0625 seconds left gives 0.5.
    // Reduced motion turns off both the fade and the scaling.
    const float alpha = still ? 1.0f : static_cast<float>(std::min(1.0, activation_countdown_ * 8.0));
    activation_->set_modulate({1.0f, 1.0f, 1.0f, alpha});
    // Shrinks toward normal size as time runs out; half a second left gives 1.1.
    const double scale = still ? 1.0 : 1.0 + activation_countdown_ * 0.2;
    activation_->set_scale({scale, scale});
    const Rect2 box = activation_->get_rect();
    for (const engine::Control* top :
         {static_cast<engine::Control*>(status_panel), status_row_, static_cast<engine::Control*>(low_health_),
          static_cast<engine::Control*>(minimap), static_cast<engine::Control*>(timer_),
          static_cast<engine::Control*>(route_)}) {
        // Read-outs take precedence over the picture. Hiding it leaves the countdown alone, so it
        // can return in a later frame once the player has moved clear.
        if (top->is_visible() && box.intersects(top->get_rect())) {
            activation_->hide();
            return;
        }
    }
}

void RaidHud::_on_potion_used(const std::string& item_id) {
    if (!app || !app->session()) return;
    const std::string kind = app->session()->potion_family(item_id);
    const std::string status_path = _asset_path("asset_status_" + kind);
    // The potion family's status picture is preferred, with the item's own icon where the catalog
    // has none.
    activation_->set_texture_path(status_path.empty() ? app->item_icon(item_id) : status_path);
    // A second potion starts the time again with its own picture instead of queueing behind the
    // first.
    activation_countdown_ = ACTIVATION_SECONDS;
    activation_->show();
}

}  // namespace game
