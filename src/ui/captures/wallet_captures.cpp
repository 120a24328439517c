/*
 * Builds the pictures of the gem exchange and the rewarded ad, each a window over the lobby
 * followed by one press inside it.
 */
#include "ui/captures/wallet_captures.h"

#include <memory>

#include "platform/ads/rewarded_ad_service.h"
#include "platform/ads/stub_rewarded_ad_adapter.h"
#include "shell/game_shell.h"
#include "ui/captures/camp_reward_captures.h"
#include "ui/captures/capture_steps.h"
#include "ui/windows/rewarded_ad_window.h"

namespace game {

namespace {

void over_lobby(GameShell& app, WindowKind kind) {
    // The page comes first, since the window has to lie over it.
    app.show_page(PageKind::LOBBY, true);
    app.open_window(kind);
}

}  // namespace

std::vector<CaptureKind> WalletCaptures::kinds() {
    std::vector<CaptureKind> kinds;
    kinds.push_back({"exchange", [](GameShell& a) {
        over_lobby(a, WindowKind::EXCHANGE);
        CaptureSteps::press(a, "ExchangePlus");
    }});
    kinds.push_back({"rewarded_ad_idle", [](GameShell& a) {
        // The day's count follows the clock, so the picture holds on any date.
        if (GameSession* session = a.session()) session->utc_clock = [] { return CampRewardCaptures::CLOCK; };
        RewardedAdService* ads = a.ads();
        const auto placement = a.catalog().get<RewardedAdDef>(RewardedAdWindow::PLACEMENT);
        // The stub takes its place under the provider id named by the placement, and it must stand
        // there before the press below asks for an ad. With no ad service or no placement the step
        // is skipped and the window still opens.
        if (ads && placement) ads->register_provider(placement->provider_id(), std::make_unique<StubRewardedAdAdapter>());
        over_lobby(a, WindowKind::REWARDED_AD);
        CaptureSteps::press(a, "WatchRewardedAd");
    }});
    return kinds;
}

}  // namespace game
