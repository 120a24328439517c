#pragma once

#include <string>
#include <string_view>

#include "platform/ads/rewarded_ad_adapter.h"

namespace game {

// The adapter the game ships: no advertising provider stands behind it, so every load and every
// show fails at once. The game registers no provider, this one included.
class StubRewardedAdAdapter final : public RewardedAdAdapter {
public:
    static constexpr std::string_view UNAVAILABLE = "广告暂不可用，请稍后再试";

    void initialize(const engine::Json& options) override;
    void load_ad(const std::string& request_id, const std::string& placement_id,
                 const std::string& ad_unit_id) override;
    void show_ad(const std::string& request_id) override;
    void cancel(const std::string& request_id) override;
};

}  // namespace game
