/*
 * Shows the slime named by the shell's `shop_player_id`: portrait, profession and health on the
 * left, its two skills on the right, and one action below them. The texts come from the catalog,
 * with wording chosen by skill id and numbers filled in from the skill and its effect. `_action`
 * then looks at the session and the slime's offer to decide between deploying, buying and a plain
 * notice. A purchase goes through the confirm window and the shared `ShopOffers::buy`.
 */
#include "ui/pages/slime_detail_page.h"

#include "shell/game_shell.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/text_format.h"
#include "ui/kit/texture_rect.h"
#include "ui/pages/meta_pages.h"
#include "ui/pages/shop_offers.h"

namespace game {

using engine::HorizontalAlignment;
using engine::Rect2;

namespace {

constexpr Rect2 SLIME_PANEL{16.0, 96.0, 380.0, 358.0};
constexpr Rect2 SKILL_PANEL{408.0, 96.0, 536.0, 358.0};
// Right-aligned with the skill panel, whose edge is at 408 + 536 = 944, and 12 below both panels,
// which end at 454.
constexpr Rect2 ACTION{944.0 - 260.0, 466.0, 260.0, 58.0};

// The effect amount and the cooldown text of a skill; 0 and "0" for a skill the pack lacks.
struct SkillNumbers {
    std::string amount = "0";
    std::string cooldown = "0";
};

SkillNumbers numbers_of(const GameShell& app, std::string_view skill_id) {
    SkillNumbers numbers;
    const auto skill = app.catalog().get<SkillDef>(skill_id);
    // The defaults stay in place, so the text shows zeros and still reads as a whole sentence.
    if (!skill) return numbers;
    const auto effect = app.catalog().get_effect(skill->effect_id());
    // A skill whose effect is missing shows 0 for the amount but keeps its real cooldown.
    numbers.amount = std::to_string(effect ? effect->amount() : 0);
    // Stored in milliseconds, shown in seconds: 1500 stands for one and a half seconds.
    numbers.cooldown = TextFormat::decimal(skill->cooldown_ms(), 1000, 3);
    return numbers;
}

std::string asset_path(const GameShell& app, std::string_view asset_id) {
    // An empty id skips the lookup; it and an unknown id both end as an empty path.
    const auto asset = asset_id.empty() ? nullptr : app.catalog().get<AssetDef>(asset_id);
    return asset ? asset->path() : std::string();
}

// A skill block: its picture, its name and its text.
void skill_block(GameShell& app, Panel& panel, double y, std::string_view prefix, std::string_view icon_asset,
                 const SlimeDetailPage::SkillText& text, engine::Color name_color) {
    const std::string name(prefix);
    const double x = 116.0;
    // The picture ends at 98 and the text column starts at 116, which leaves it 536 - 116 - 20 =
    // 400.
    const double width = SKILL_PANEL.size.x - x - 20.0;
    Kit::art(&panel, asset_path(app, icon_asset), {22.0, y, 76.0, 76.0})->set_name(name + "Icon");
    Kit::label(&panel, text.name, {x, y - 2.0, width, 36.0}, 24.0, name_color)->set_name(name + "Name");
    Kit::paragraph(&panel, text.text, {x, y + 38.0, width, 100.0}, 19.0)->set_name(name + "Text");
}

}  // namespace

void SlimeDetailPage::build(GameShell& app, engine::Control& page, PageKind /*kind*/) { _slime_detail(app, page); }

SlimeDetailPage::SkillText SlimeDetailPage::_attack_text(const GameShell& app, std::string_view skill_id) {
    const SkillNumbers n = numbers_of(app, skill_id);
    // Only this id has its own wording; every other one, unknown ids included, gets the melee text
    // below, which leaves out the cooldown. A new ranged attack needs its own branch here.
    if (skill_id == "skill_wind_arrow") {
        return {"短羽箭", TextFormat::substitute("自动追踪，单发 %d 点伤害。\n冷却 %s 秒。", {n.amount, n.cooldown})};
    }
    return {"撞击", TextFormat::substitute("近身撞击，造成 %d 点伤害。", {n.amount})};
}

SlimeDetailPage::SkillText SlimeDetailPage::_skill_text(const GameShell& app, std::string_view skill_id) {
    const SkillNumbers n = numbers_of(app, skill_id);
    // Chosen as in `_attack_text`: any other id is described as the burst around the slime, with
    // its own numbers filled in.
    if (skill_id == "skill_rift_arrow") {
        return {"裂阵巨矢", TextFormat::substitute("自动瞄准最近敌人，巨箭贯穿。\n%d 点伤害。冷却 %s 秒。", {n.amount, n.cooldown})};
    }
    return {"弹力爆发", TextFormat::substitute("震击周围敌人，各造成 %d 点伤害。冷却 %s 秒。", {n.amount, n.cooldown})};
}

void SlimeDetailPage::_slime_detail(GameShell& app, engine::Control& page) {
    MetaPages::_header(app, page, TITLE, "shop");
    // Added before the lookup, so the way back is there even when the page stops early.
    Kit::button(&page, "BackSlimeShop", "返回商品列表", {218.0, Kit::PAGE_HEIGHT - 16.0 - 58.0, 220.0, 58.0},
                [&app] { app.show_page(PageKind::SHOP); }, "back");
    const auto player = app.catalog().get<PlayerDef>(app.shop_player_id);
    // Every way here names a slime; without one the page leads back only.
    if (!player) return;
    const ConfigCatalog& catalog = app.catalog();

    Panel* slime = Kit::panel(&page, SLIME_PANEL);
    slime->set_name("SlimePanel");
    const double width = SLIME_PANEL.size.x;
    Kit::art(slime, app.player_portrait(*player), {30.0, 14.0, width - 60.0, 196.0})->set_name("DetailPortrait");
    Kit::label(slime, catalog.text(player->name_key()), {12.0, 212.0, width - 24.0, 50.0}, 34.0, Kit::PAPER,
               HorizontalAlignment::center)
        ->set_name("SlimeName");
    Kit::label(slime, app.profession_name(player->profession()), {12.0, 262.0, width - 24.0, 30.0}, 20.0, Kit::CYAN,
               HorizontalAlignment::center)
        ->set_name("SlimeProfession");
    const std::string health = TextFormat::fill("基础生命  %lld", player->max_hp());
    // Measured at size 21, the same as the label below; if the two sizes differ, the heart and the
    // text no longer sit in the middle.
    const double health_width = Kit::measure(health, Kit::text_style(21.0, Kit::PAPER)).x;
    // Centres the icon (30), a gap (10) and the text as one group: with a text 180 wide the group
    // starts at (380 - 220) / 2 = 80 and the text at 120.
    const double health_x = (width - 30.0 - 10.0 - health_width) / 2.0;
    Kit::icon(slime, "heart", {health_x, 306.0, 30.0, 30.0})->set_name("HealthIcon");
    Kit::label(slime, health, {health_x + 40.0, 302.0, width - health_x - 52.0, 38.0}, 21.0)->set_name("SlimeHealth");

    Panel* skills = Kit::panel(&page, SKILL_PANEL);
    skills->set_name("SkillPanel");
    // The blocks stand at 24 and 190. The first one's text area ends at 24 + 138 = 162, before the
    // second begins, and the second ends at 328 inside the panel's 358.
    skill_block(app, *skills, 24.0, "Attack", player->attack_icon_asset_id(), _attack_text(app, player->attack_skill_id()),
                Kit::PAPER);
    skill_block(app, *skills, 190.0, "Skill", player->skill_icon_asset_id(), _skill_text(app, player->active_skill_id()),
                Kit::GREEN);

    _action(app, page, *player);
}

// Exactly one of three things is put at `ACTION`: the deploy button for an owned slime, a plate
// when there is no offer, or the buy button. Without a session the slime counts as not owned, so
// the buy button can still appear and its purchase is then reported as failed.
void SlimeDetailPage::_action(GameShell& app, engine::Control& page, const PlayerDef& player) {
    GameSession* session = app.session();
    const std::string id = player.id();
    const std::string name = app.catalog().text(player.name_key());
    if (session && session->owns_player(id)) {
        const auto deployed = session->selected_player();
        // No deployed slime means none is current, and the button stays enabled.
        const bool current = deployed && deployed->id() == id;
        Button* select = Kit::button(&page, "SelectShopSlime", current ? "当前出战" : "选择出战", ACTION,
                                     [&app, id] { app.select_player(id); }, "check", "primary", 22.0);
        // Deploying the slime that is already out would change nothing, so the button then only
        // states the fact.
        select->set_disabled(current);
        return;
    }
    const auto offer = app.slime_offer(id);
    if (!offer) {
        Panel* plate = Kit::panel(&page, ACTION);
        plate->set_mouse_filter(engine::MouseFilter::IGNORE);
        // Positions inside the plate start at its own corner, so an empty position with the
        // plate's size covers it fully.
        Kit::label(plate, NOT_OBTAINABLE, {{}, ACTION.size}, 22.0, Kit::MUTED, HorizontalAlignment::center)
            ->set_name("NotObtainable");
        return;
    }
    // The press and the confirmation both come after this function has returned, so the lambdas
    // hold copies of the id, price and name; only the shell is held by reference and must outlive
    // them.
    const std::string offer_id = offer->id();
    const std::int64_t price = offer->price();
    Kit::button(&page, "Buy", TextFormat::fill("%lld 金币解锁", price), ACTION,
                [&app, offer_id, price, name] {
                    // The price only fills the question, as it was when the page was built. The
                    // purchase itself passes the offer id and a quantity of 1, without a price.
                    ShopOffers::confirm_once(app, "解锁" + name, TextFormat::fill("消耗 %lld 金币永久解锁%s？", price, name),
                                             [&app, offer_id, name] { ShopOffers::buy(app, offer_id, 1, name + "已解锁，可选择出战"); });
                },
                "coin", "primary", 22.0);
}

}  // namespace game
