// The camp's windows: the adventurer's profile, the map choice and the roster of slimes.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "shell/game_shell.h"
#include "engine/core/numbers.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/text_format.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/texture_rect.h"
#include "ui/windows/game_windows.h"
#include "ui/windows/map_select_window.h"

namespace game {

using engine::HorizontalAlignment;
using DrawMode = BaseButton::DrawMode;

namespace {

// A 212 wide card in the 226 wide list leaves 14 free on the right.
constexpr double CARD_WIDTH = GameWindows::CHOICE_CARD_WIDTH;
constexpr double CARD_HEIGHT = 104.0;
constexpr double CARD_GAP = GameWindows::CHOICE_CARD_GAP;
constexpr double DETAIL_WIDTH = GameWindows::CHOICE_DETAIL.size.x;
constexpr double AREA_HEIGHT = GameWindows::CHOICE_DETAIL.size.y;

// The share `bp` (basis points) of `bonus`, rounded half away from zero.
std::int64_t bonus_share(std::int64_t bonus, std::int64_t bp) {
    return engine::Numbers::round_half_away(static_cast<double>(bonus) * static_cast<double>(bp) / 10000.0);
}

// An empty id skips the lookup. That case and an id the catalog does not know both give an empty
// path.
std::string asset_path(const GameShell& app, std::string_view asset_id) {
    const auto asset = asset_id.empty() ? nullptr : app.catalog().get<AssetDef>(asset_id);
    return asset ? asset->path() : std::string();
}

// The description, skill name and effect line of a slime's preview.
struct SlimeTexts {
    std::string description;
    std::string skill_name;
    std::string effect;
};

// The skill's target mode is tested first, then the player's id, and the last text serves any
// player that matches neither. The numbers come from the catalog and from the caller's damage
// figures, so only the wording is fixed here. The caller passes null for a missing skill.
SlimeTexts slime_texts(const GameShell& app, const PlayerDef& player, const SkillDef* active, std::int64_t damage_bonus,
                       std::int64_t skill_damage) {
    const ConfigCatalog& catalog = app.catalog();
    // A null skill gives an empty mode, so both branches that dereference the skill are entered
    // only when it exists.
    const std::string mode = active ? active->target_mode() : std::string();
    const std::string range = active ? TextFormat::real(active->range(), 6) : "0";
    if (mode == "chain_sigil") {
        // The chain rule is stored under the skill's own id. If it is missing the two counts read
        // 0 and the rest of the text still appears.
        const auto chain = catalog.get<ChainSigilDef>(active->id());
        return {"引弧弹自动追踪敌人，命中时溅射。\n单发伤害较低，普攻冷却适中。", "五极雷阵",
                TextFormat::fill("原地放电 %lld 次，最多连接 %lld 敌。\n首敌吃满共 %lld 点伤害，后续逐跳递减。",
                     chain ? chain->pulse_count() : 0, chain ? chain->max_targets() : 0, skill_damage)};
    }
    if (mode == "meteor_ground") {
        // Each rule leads to the next: the skill's id finds the meteor, the meteor names its
        // ground and the ground names its burn rule. A missing link makes the later ones null, and
        // the numbers they supply become 0.
        const auto meteor = catalog.get<MeteorRuleDef>(active->id());
        const auto ground = meteor ? catalog.get<BurningGroundDef>(meteor->ground_id()) : nullptr;
        const auto burn = ground ? catalog.get<BurnRuleDef>(ground->burn_rule_id()) : nullptr;
        const auto effect = catalog.get_effect(active->effect_id());
        // The effect's base amount plus the meteor's share of the damage bonus. With an amount of
        // 40, a bonus of 15 and 5000 basis points the text shows 40 + 8 = 48. The burn below is
        // worked out in the same way with its own share.
        const std::int64_t impact =
            (effect ? effect->amount() : 0) + (meteor ? bonus_share(damage_bonus, meteor->bonus_bp()) : 0);
        const std::int64_t tick = burn ? burn->damage() + bonus_share(damage_bonus, burn->bonus_bp()) : 0;
        const std::string first = TextFormat::fill("落地范围伤害 %lld 点，火场持续 ", impact) +
                                  TextFormat::decimal(ground ? ground->duration_ms() : 0, 1000, 1) + " 秒。\n";
        const std::string second = TextFormat::fill("每秒灼烧 %lld 点，离场后持续 ", tick) +
                                   TextFormat::decimal(burn ? burn->duration_ms() : 0, 1000, 1) + " 秒。";
        return {"寻焰火球自动追踪，命中持续灼烧。\n拖动技能选点，召唤陨石留下火场。", "坠星焚域", first + second};
    }
    // Chosen by id, not by target mode, so a second player with the same kind of skill would get
    // the text at the end.
    if (player.id() == "player_riftwind") {
        return {"短羽箭自动追踪敌人。\n单发伤害高，普攻冷却较长。", "裂阵巨矢",
                "射程 " + range + TextFormat::fill("，贯穿沿途敌人，每个目标受到 %lld 点伤害。", skill_damage)};
    }
    return {"它系着红围巾，背着挎包穿过林地。\n遇到敌人，就贴近对手发起撞击。", "弹力爆发",
            "震击半径 " + range + TextFormat::fill(" 内的敌人，各造成 %lld 点伤害。", skill_damage)};
}

// Normal and hover get the same frame, so the mark on the chosen card does not change when the
// pointer passes over it. The other draw modes are left as they were.
void style_slime_card(Button& card, bool chosen) {
    const char* key = chosen ? "button_selected" : "button_dark";
    card.set_frame(DrawMode::NORMAL, Kit::style(key));
    card.set_frame(DrawMode::HOVER, Kit::style(key));
}

}  // namespace

// ---------------------------------------------------------------- profile

void GameWindows::_profile(GameShell& app, engine::Control& root) {
    // Passing no rect gives the default 560 x 370 frame, which the fixed positions below are laid
    // out for.
    Panel* panel = _shell(app, root, "冒险家资料");
    GameSession* session = app.session();
    const auto player = session ? session->selected_player() : nullptr;
    // With no session or no selected player the portrait gets an empty path, and the texts beside
    // it are still built.
    Kit::art(panel, player ? app.player_portrait(*player) : std::string(), {28.0, 84.0, 190.0, 190.0})
        ->set_name("ProfilePortrait");
    constexpr double X = 240.0;
    Kit::label(panel, "布丁冒险家", {X, 92.0, 290.0, 40.0}, 28.0)->set_name("ProfileTitle");
    Kit::label(panel, app.player_name(), {X, 138.0, 290.0, 34.0}, 23.0, Kit::GREEN)->set_name("ProfilePlayer");
    Kit::paragraph(panel, "营地旅人\n每次平安归来，都是新的成长。", {X, 186.0, 290.0, 80.0}, 18.0)
        ->set_name("ProfileNote");
}

// ---------------------------------------------------------------- map select

void GameWindows::_map_select(GameShell& app, engine::Control& root) {
    // The size has to agree with CHOICE_LIST and CHOICE_DETAIL, which are fixed positions inside
    // an 888 x 450 frame.
    Panel* panel = _shell(app, root, "选择地图", centred(888.0, 450.0));
    MapSelectWindow::build(app, *panel);
}

// ---------------------------------------------------------------- slime select

void GameWindows::_slime_select(GameShell& app, engine::Control& root) {
    Panel* panel = _shell(app, root, "选择史莱姆", centred(888.0, 450.0));
    GameSession* session = app.session();
    const auto selected = session ? session->selected_player() : nullptr;

    // The detail panel ends at 262 + 602 = 864 across and 84 + 338 = 422 down, which leaves 24 and
    // 28 to the frame's edges.
    Panel* detail = Kit::panel(panel, CHOICE_DETAIL);
    detail->set_name("SlimeDetail");
    Label* hint = Kit::label(detail, "点击左侧卡片查看史莱姆", {0.0, 0.0, DETAIL_WIDTH, AREA_HEIGHT}, 21.0, Kit::PAPER,
                             HorizontalAlignment::center);
    hint->set_name("SlimeHint");
    auto* preview = detail->add<engine::Control>("SlimePreview");
    preview->set_rect({0.0, 0.0, DETAIL_WIDTH, AREA_HEIGHT});
    preview->set_mouse_filter(engine::MouseFilter::IGNORE);
    preview->set_visible(false);

    engine::Control* list = _choice_list(app, *panel, "SlimeSelectScroll");

    // The deployed slime first, then the table's order.
    std::vector<std::shared_ptr<const PlayerDef>> players = app.catalog().rows<PlayerDef>();
    // The stable form keeps the remaining rows in table order: A, B, C with C deployed becomes C,
    // A, B. With no selected player the test fails for each row and the order is unchanged.
    std::stable_partition(players.begin(), players.end(),
                          [&](const auto& p) { return selected && p->id() == selected->id(); });

    // Shared by the press handlers, so a card made early also reaches those added after it. It
    // holds plain pointers and does not own the buttons.
    auto cards = std::make_shared<std::vector<Button*>>();
    double y = 0.0;
    for (const auto& player : players) {
        // Made without a handler, because the handler needs the pointer this call returns; it is
        // connected further down.
        Button* card = Kit::button(list, "SlimeCard_" + player->id(), "", {0.0, y, CARD_WIDTH, CARD_HEIGHT}, {});
        Kit::art(card, app.player_portrait(*player), {8.0, 8.0, 88.0, 88.0});
        Kit::label(card, app.catalog().text(player->name_key()), {104.0, 8.0, 100.0, 32.0}, 22.0)->set_name("Name");
        Kit::label(card, app.profession_name(player->profession()), {104.0, 40.0, 100.0, 24.0}, 16.0, Kit::CYAN)
            ->set_name("Profession");
        // The deployed text takes precedence over the owned one. Without a session neither flag is
        // set, and the card reads "未获得".
        const bool deployed = selected && player->id() == selected->id();
        const bool owned = session && session->owns_player(player->id());
        Kit::label(card, deployed ? "当前出战" : owned ? "已拥有" : "未获得", {104.0, 68.0, 100.0, 26.0}, 17.0,
                   owned || deployed ? Kit::GREEN : Kit::YELLOW)
            ->set_name("Status");
        // No card is marked at first, not even the deployed one, because the preview is still
        // empty.
        style_slime_card(*card, false);
        cards->push_back(card);
        // The handler holds the player by shared pointer, so the definition remains valid after
        // the local list of players is gone.
        card->pressed.connect([&app, card, cards, preview, hint, player] {
            // Restyling the whole column clears the earlier mark without having to remember which
            // card had it.
            for (Button* each : *cards) style_slime_card(*each, each == card);
            // The previous slime's controls go before new ones are built, because _slime_preview
            // only adds. Removal hands over ownership, and each child is destroyed at the end of
            // its pass.
            for (engine::Node* child : preview->get_children()) {
                // The press comes from a card outside the preview, so nothing of it is running.
                std::unique_ptr<engine::Node> gone = preview->remove_child(child);
            }
            _slime_preview(app, *preview, *player);
            hint->set_visible(false);
            preview->set_visible(true);
        });
        y += CARD_HEIGHT + CARD_GAP;
    }
    // Four cards leave y at 4 * 114 = 456, and without the last gap the column is 446 high, more
    // than the 338 of the list, so it scrolls. With no cards the height is 0.
    list->set_custom_minimum_size({0.0, std::max(0.0, y - CARD_GAP)});
}

// Expects an empty preview and draws in the coordinates of the detail panel. Ownership and the
// selected player are read afresh on each call, so the button matches the session at the time of
// the press.
void GameWindows::_slime_preview(GameShell& app, engine::Control& preview, const PlayerDef& player) {
    GameSession* session = app.session();
    const ConfigCatalog& catalog = app.catalog();
    // Without a session or stats the bonus and health are 0; the preview is still drawn in full.
    const std::optional<PlayerStats> stats = session ? session->player_stats(player.id()) : std::nullopt;
    const std::int64_t bonus = stats ? stats->damage_bonus : 0;
    const auto basic = catalog.get<SkillDef>(player.attack_skill_id());
    const auto active = catalog.get<SkillDef>(player.active_skill_id());
    // Basic attack and active skill use the same bonus, and either figure is 0 when its skill or
    // the session is missing.
    const std::int64_t attack = basic && session ? session->player_skill_damage(*basic, bonus) : 0;
    const std::int64_t skill_damage = active && session ? session->player_skill_damage(*active, bonus) : 0;
    const SlimeTexts texts = slime_texts(app, player, active.get(), bonus, skill_damage);

    Kit::art(&preview, app.player_portrait(player), {12.0, 12.0, 228.0, 174.0})->set_name("PreviewPortrait");
    constexpr double X = 256.0;
    // 602 - 256 - 16 = 330, the column to the right of the portrait with 16 left at the panel's
    // edge.
    const double width = DETAIL_WIDTH - X - 16.0;
    Kit::label(&preview, catalog.text(player.name_key()) + " · " + app.profession_name(player.profession()),
               {X, 12.0, width, 40.0}, 28.0)
        ->set_name("PreviewTitle");
    Kit::paragraph(&preview, texts.description, {X, 56.0, width, 56.0}, 18.0)->set_name("PreviewDescription");
    Kit::icon(&preview, "heart", {X, 120.0, 30.0, 30.0});
    Kit::label(&preview, "血量上限  " + std::to_string(stats ? stats->max_hp : 0), {X + 40.0, 117.0, width - 40.0, 36.0},
               21.0)
        ->set_name("PreviewHealth");
    Kit::art(&preview, asset_path(app, player.attack_icon_asset_id()), {X, 158.0, 30.0, 30.0});
    Kit::label(&preview, "攻击力  " + std::to_string(attack), {X + 40.0, 155.0, width - 40.0, 36.0}, 21.0)
        ->set_name("PreviewAttack");

    const bool owned = session && session->owns_player(player.id());
    const auto selected = session ? session->selected_player() : nullptr;
    const std::string id = player.id();
    // Centred under the portrait: that spans 12 to 240 and this 46 to 206, both with their middle
    // at 126.
    const engine::Rect2 action{46.0, 196.0, 160.0, 48.0};
    if (owned) {
        const bool deployed = selected && selected->id() == id;
        // The deployed slime keeps its button as a disabled state label, so it cannot be selected
        // a second time from here.
        Button* deploy = Kit::button(&preview, "DeploySlime", deployed ? "当前出战" : "切换", action,
                                     [&app, id] { app.select_player(id); }, "check", "primary", 18.0);
        deploy->set_disabled(deployed);
    } else {
        // A slime that is not owned leads to the shop with its id instead of offering deployment.
        Kit::button(&preview, "GetSlime", "去获取", action, [&app, id] { app.open_shop_slime(id); }, "shop", "yellow",
                    18.0);
    }

    // The skill block sits high enough for a two-line effect to keep clear of the frame's edge.
    constexpr double SKILL_Y = 248.0;
    Kit::art(&preview, asset_path(app, player.skill_icon_asset_id()), {12.0, SKILL_Y, 62.0, 62.0})
        ->set_name("ActiveSkillIcon");
    Kit::label(&preview, "主动技能 · " + texts.skill_name, {86.0, SKILL_Y - 4.0, 300.0, 32.0}, 23.0, Kit::GREEN)
        ->set_name("ActiveSkillName");
    // Three decimals are asked for here and one for the durations in the effect text. The label
    // ends at 586, level with the effect paragraph.
    Kit::label(&preview, "冷却 " + TextFormat::decimal(active ? active->cooldown_ms() : 0, 1000, 3) + " 秒",
               {DETAIL_WIDTH - 16.0 - 180.0, SKILL_Y - 4.0, 180.0, 32.0}, 18.0, Kit::CYAN, HorizontalAlignment::right)
        ->set_name("ActiveSkillCooldown");
    // Runs from 274 to 330 in a panel 338 high, so moving the block down by more than 8 would push
    // the box past the edge.
    Kit::paragraph(&preview, texts.effect, {86.0, SKILL_Y + 26.0, DETAIL_WIDTH - 86.0 - 16.0, 56.0}, 18.0)
        ->set_name("ActiveSkillEffect");
}

}  // namespace game
