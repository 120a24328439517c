#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/config/generated/config_types.h"
#include "engine/core/color.h"
#include "engine/core/vector2.h"
#include "features/session/summon_rules.h"

namespace engine {
class Node;
}

namespace game {

class GameShell;
class Panel;

// What the summon tab and its windows share: the one pool, how a prize looks and reads (its
// picture, frame colour and text), the order the odds list shows, the shares, and the small stone
// wallet. Stateless.
class SummonPrizes {
public:
    SummonPrizes() = delete;

    static constexpr std::string_view POOL_ID = "pool_leiming";
    static constexpr std::string_view STONE_ICON = "assets/ui/icons/summon_stone.svg";
    static constexpr double WALLET_WIDTH = 172.0;
    static constexpr double WALLET_HEIGHT = 56.0;

    // The pool row, or none when the pack lacks it.
    static std::shared_ptr<const SummonPoolDef> pool(const GameShell& app);
    // The player's exchange stones (0 without a session or a balance).
    static std::int64_t stones(const GameShell& app);

    // The stone first, then the others rarest first (weight ascending, then id).
    static SummonRules::Rewards _sorted_rewards(const GameShell& app, std::string_view pool_id);
    static std::string _reward_icon(const GameShell& app, const SummonRewardDef& reward);
    static engine::Color _reward_color(const GameShell& app, const SummonRewardDef& reward);
    static std::string _reward_name(const GameShell& app, const SummonRewardDef& reward);
    // A prize's share of `total` as a percentage with at most two decimals ("12.5%", "0%").
    static std::string share(std::int64_t weight, std::int64_t total);

    // A panel with the stone picture and the balance (label "StoneBalance"); it ignores the
    // pointer.
    static Panel* _stone_wallet(const GameShell& app, engine::Node* parent, engine::Vector2 position);
};

}  // namespace game
