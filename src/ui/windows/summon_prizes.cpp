/*
 * Turns reward rows and the session's profile into the values and small widgets that the summon
 * windows display. Each reward helper tests the kind in the same way: stone, then coins, and
 * whatever is left is treated as an item looked up by id. A new kind therefore needs a branch in
 * each of them, or it is shown as an item. Nothing is cached, so every call reads the catalog or
 * profile again.
 */
#include "ui/windows/summon_prizes.h"

#include <algorithm>

#include "features/session/profile_value.h"
#include "shell/game_shell.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/text_format.h"
#include "ui/kit/texture_rect.h"

namespace game {

namespace {

// The id is a loosely typed value that need not hold a string; anything else becomes an empty
// string, so the callers always have a string to look up.
std::string item_of(const SummonRewardDef& reward) {
    return reward.item_id().is_string() ? reward.item_id().get<std::string>() : std::string();
}

}  // namespace

std::shared_ptr<const SummonPoolDef> SummonPrizes::pool(const GameShell& app) {
    return app.catalog().get<SummonPoolDef>(POOL_ID);
}

std::int64_t SummonPrizes::stones(const GameShell& app) {
    const GameSession* session = app.session();
    return session ? ProfileValue::whole_or(session->profile(), "summon_stones", 0) : 0;
}

SummonRules::Rewards SummonPrizes::_sorted_rewards(const GameShell& app, std::string_view pool_id) {
    SummonRules::Rewards rewards = SummonRules::rewards(app.catalog(), pool_id);
    // A stone of weight 50 precedes coins of weight 5, while among prizes of the same group weight
    // 5 precedes weight 20. The id settles equal weights, so the order does not depend on that of
    // the catalog.
    std::stable_sort(rewards.begin(), rewards.end(), [](const auto& a, const auto& b) {
        const bool a_stone = a->reward_kind() == "stone";
        const bool b_stone = b->reward_kind() == "stone";
        if (a_stone != b_stone) return a_stone;
        if (a->weight() != b->weight()) return a->weight() < b->weight();
        return a->id() < b->id();
    });
    return rewards;
}

std::string SummonPrizes::_reward_icon(const GameShell& app, const SummonRewardDef& reward) {
    if (reward.reward_kind() == "stone") return std::string(STONE_ICON);
    if (reward.reward_kind() == "coins") return std::string(Kit::ICONS) + "coin.png";
    return app.item_icon(item_of(reward));
}

engine::Color SummonPrizes::_reward_color(const GameShell& app, const SummonRewardDef& reward) {
    if (reward.reward_kind() == "stone") return Kit::YELLOW;
    if (reward.reward_kind() == "coins") return Kit::PAPER;
    const auto item = app.catalog().get_item(item_of(reward));
    // An item missing from the catalog falls back to the plain colour that coins use.
    return item ? Kit::rarity_color(app.catalog(), item->rarity_id()) : Kit::PAPER;
}

std::string SummonPrizes::_reward_name(const GameShell& app, const SummonRewardDef& reward) {
    if (reward.reward_kind() == "stone") return TextFormat::fill("召唤兑换石 ×%lld", reward.count());
    if (reward.reward_kind() == "coins") return TextFormat::fill("%lld 金币", reward.count());
    return TextFormat::fill("%s ×%lld", app.item_name(item_of(reward)), reward.count());
}

// Weight 1 of 8 gives 12.5% and 1 of 3 gives 33.33%. Shares are rounded one by one, so three equal
// prizes add up to 99.99%. A total of zero or less returns early, before the division.
std::string SummonPrizes::share(std::int64_t weight, std::int64_t total) {
    if (total <= 0) return "0%";
    return TextFormat::real(100.0 * static_cast<double>(weight) / static_cast<double>(total), 2) + "%";
}

// The balance is written as text once, so a caller must build a new wallet to show a changed
// amount.
Panel* SummonPrizes::_stone_wallet(const GameShell& app, engine::Node* parent, engine::Vector2 position) {
    Panel* wallet = Kit::panel(parent, {position.x, position.y, WALLET_WIDTH, WALLET_HEIGHT});
    wallet->set_name("StoneWallet");
    wallet->set_mouse_filter(engine::MouseFilter::IGNORE);
    Kit::art(wallet, STONE_ICON, {14.0, 8.0, 40.0, 40.0})->set_name("StoneIcon");
    Kit::label(wallet, std::to_string(stones(app)), {62.0, 0.0, WALLET_WIDTH - 76.0, WALLET_HEIGHT}, 24.0)
        ->set_name("StoneBalance");
    return wallet;
}

}  // namespace game
