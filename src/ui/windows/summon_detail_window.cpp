/*
 * Shows a character's portrait, base stats and two skills in one of two layouts. fire_variant
 * picks the layout from the active skill's target mode, and both build and texts call it, so the
 * window's height and its wording agree. texts follows ids from skill to rule through the catalog
 * and fills in the numbers; where a link is missing, that skill keeps a fallback sentence. build
 * then places both skills with the same helper.
 */
#include "ui/windows/summon_detail_window.h"

#include <cmath>

#include "shell/game_shell.h"
#include "shell/window_payload.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/text_format.h"
#include "ui/kit/texture_rect.h"
#include "ui/windows/game_windows.h"

namespace game {

namespace {

constexpr double MARGIN = 28.0;
constexpr double TEXT_X = 318.0;
constexpr double ICON = 60.0;
constexpr std::string_view NO_NUMBERS = "暂无详细说明";

// A skill whose effect is not in the catalog counts as 0.
std::int64_t amount_of(const GameShell& app, const SkillDef& skill) {
    const auto effect = app.catalog().get<EffectDef>(skill.effect_id());
    return effect ? effect->amount() : 0;
}

// Milliseconds as seconds with at most `places` decimals.
std::string seconds(std::int64_t ms, int places) { return TextFormat::decimal(ms, 1000, places); }

// An empty id skips the lookup; an empty id and an unknown one both give an empty path.
std::string asset_path(const GameShell& app, std::string_view asset_id) {
    const auto asset = asset_id.empty() ? nullptr : app.catalog().get<AssetDef>(asset_id);
    return asset ? asset->path() : std::string();
}

// Draws the icon to the left of TEXT_X, with its left edge at 318 - 60 - 14 = 244, and the name
// above the text. `height` is that of the text alone, which starts 34 below y. The prefix keeps
// the node names of the two blocks apart.
void skill_block(GameShell& app, engine::Control& frame, double y, const char* prefix,
                 std::string_view icon_asset, const std::string& name, const std::string& text,
                 double height) {
    const std::string node(prefix);
    Kit::art(&frame, asset_path(app, icon_asset), {TEXT_X - ICON - 14.0, y, ICON, ICON})
        ->set_name(node + "Icon");
    Kit::label(&frame, name, {TEXT_X, y, SummonDetailWindow::WIDTH - TEXT_X - MARGIN, 30.0}, 21.0, Kit::CYAN)
        ->set_name(node + "Name");
    Kit::paragraph(&frame, text, {TEXT_X, y + 34.0, SummonDetailWindow::WIDTH - TEXT_X - MARGIN, height},
                   17.0)
        ->set_name(node + "Text");
}

}  // namespace

// False when the active skill is not in the catalog, so such a character gets the other layout.
bool SummonDetailWindow::fire_variant(const GameShell& app, const PlayerDef& player) {
    const auto skill = app.catalog().get<SkillDef>(player.active_skill_id());
    return skill && skill->target_mode() == "meteor_ground";
}

// The two texts are filled independently, so one may show its numbers while the other keeps the
// fallback.
SummonDetailWindow::Texts SummonDetailWindow::texts(const GameShell& app, const PlayerDef& player) {
    const ConfigCatalog& catalog = app.catalog();
    const auto basic = catalog.get<SkillDef>(player.attack_skill_id());
    const auto active = catalog.get<SkillDef>(player.active_skill_id());
    // True only if the active skill was found, which is why `active` is used below without a check
    // of its own.
    if (fire_variant(app, player)) {
        Texts texts{"寻焰火球", std::string(NO_NUMBERS), "坠星焚域", std::string(NO_NUMBERS)};
        // Each lookup needs the one before, and a null passes down the chain. Checking `burn`
        // alone therefore also proves that `status` and `basic` are set.
        const auto status = basic ? catalog.get<ProjectileStatusDef>(basic->id()) : nullptr;
        const auto burn = status ? catalog.get<BurnRuleDef>(status->burn_rule_id()) : nullptr;
        if (burn) {
            texts.attack = TextFormat::fill(
                "追踪命中 %lld 点，每秒灼烧 %lld 点。\n灼烧 %s 秒；冷却 %s "
                "秒。\n重复点燃续时，同一目标不叠伤。",
                amount_of(app, *basic), burn->damage(), seconds(burn->duration_ms(), 1),
                seconds(basic->cooldown_ms(), 1));
        }
        const auto meteor = catalog.get<MeteorRuleDef>(active->id());
        const auto ground = meteor ? catalog.get<BurningGroundDef>(meteor->ground_id()) : nullptr;
        const auto ground_burn = ground ? catalog.get<BurnRuleDef>(ground->burn_rule_id()) : nullptr;
        // The same holds here: ground_burn is set only if meteor and ground are.
        if (ground_burn) {
            // The radius is rounded to a whole number because its placeholder takes an integer.
            // The ground's own duration and the burn that goes on after leaving it come from two
            // different rules.
            texts.skill = TextFormat::fill(
                "拖动选点 · 半径 %lld · 落地 %lld 点\n火场 %s 秒，每秒灼烧 %lld 点。\n离场续烧 %s 秒；冷却 "
                "%s 秒。",
                std::llround(meteor->radius()), amount_of(app, *active), seconds(ground->duration_ms(), 1),
                ground_burn->damage(), seconds(ground_burn->duration_ms(), 1),
                seconds(active->cooldown_ms(), 1));
        }
        return texts;
    }
    Texts texts{"引弧弹", std::string(NO_NUMBERS), "五极雷阵", std::string(NO_NUMBERS)};
    const auto splash = basic ? catalog.get<ProjectileSplashDef>(basic->id()) : nullptr;
    if (splash) {
        // damage_bp counts hundredths of a percent, so 3500 is shown as 35%; the doubled percent
        // sign in the template prints one.
        texts.attack = TextFormat::fill(
            "追踪命中 %lld 点，溅射 %s%%。\n普攻冷却 %s 秒。", amount_of(app, *basic),
            TextFormat::decimal(splash->damage_bp(), 100, 1), seconds(basic->cooldown_ms(), 3));
    }
    // The chain sigil is looked up under the active skill's own id, so a set `sigil` proves
    // `active` is set too.
    const auto sigil = active ? catalog.get<ChainSigilDef>(active->id()) : nullptr;
    if (sigil) {
        texts.skill =
            TextFormat::fill("原地放电 %lld 次，最多连接 %lld 个敌人。\n冷却 %s 秒。", sigil->pulse_count(),
                             sigil->max_targets(), seconds(active->cooldown_ms(), 3));
    }
    return texts;
}

void SummonDetailWindow::build(GameShell& app, engine::Control& root, WindowKind /*kind*/,
                               WindowPayload& payload) {
    const auto player = payload.player;
    // Without a player an untitled shell with a notice is opened at the storm height, since there
    // is no skill to choose a layout by.
    if (!player) {
        GameWindows::_not_available(
            *GameWindows::_shell(app, root, "", GameWindows::centred(WIDTH, STORM_HEIGHT)));
        return;
    }
    const bool fire = fire_variant(app, *player);
    const double height = fire ? FIRE_HEIGHT : STORM_HEIGHT;
    Panel* frame = GameWindows::_shell(
        app, root, app.catalog().text(player->name_key()) + " · " + app.profession_name(player->profession()),
        GameWindows::centred(WIDTH, height));

    Kit::art(frame, app.player_portrait(*player), {MARGIN, 72.0, 196.0, 196.0})->set_name("DetailPortrait");
    // The cast drops the fraction of the move speed: 4.9 would be shown as 4.
    Kit::label(frame,
               TextFormat::fill("基础生命 %lld   ·   移速 %lld", player->max_hp(),
                                static_cast<long long>(player->move_speed())),
               {MARGIN - 10.0, 274.0, 216.0, 28.0}, 16.0, Kit::YELLOW, engine::HorizontalAlignment::center)
        ->set_name("DetailStats");
    if (fire) {
        Kit::label(frame, "基础防御 0 · 装备照常加成", {MARGIN - 10.0, 304.0, 216.0, 26.0}, 15.0, Kit::CYAN,
                   engine::HorizontalAlignment::center)
            ->set_name("DetailDefense");
    }
    const Texts texts = SummonDetailWindow::texts(app, *player);
    // The fire texts run to three lines and the others to two, hence the taller block.
    const double block = fire ? 90.0 : 66.0;
    skill_block(app, *frame, 76.0, "Attack", player->attack_icon_asset_id(), texts.attack_name, texts.attack,
                block);
    // The 54 is the 34 from the block's top to its text plus a gap of 20. With fire the second
    // block starts at 76 + 90 + 54 = 220, otherwise at 76 + 66 + 54 = 196.
    skill_block(app, *frame, 76.0 + block + 54.0, "Skill", player->skill_icon_asset_id(), texts.skill_name,
                texts.skill, block);
}

}  // namespace game
