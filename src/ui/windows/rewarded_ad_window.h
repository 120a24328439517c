#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/control.h"
#include "platform/ads/rewarded_ad_service.h"
#include "shell/window_kind.h"

namespace game {

class Button;
class GameShell;
class Label;
struct WindowPayload;

// The window behind the wallet's gem button: one rewarded ad for gems through the shell's ad
// service. It owns no part of the ad flow; it reads the service's stage and the day's remaining
// views five times a second and after every status the service reports, so its button never
// offers what the service is not ready for. Closing it leaves a running ad to the service.
class RewardedAdWindow : public engine::Control {
public:
    static constexpr std::string_view TITLE = "观看广告领钻石";
    static constexpr std::string_view PLACEMENT = "ad_gems";
    static constexpr double WIDTH = 560.0;
    static constexpr double HEIGHT = 370.0;
    static constexpr double REFRESH_SECONDS = 0.2;

    // What the watch button says and whether it can be pressed.
    struct ButtonState {
        std::string_view text;
        bool enabled = false;
        friend bool operator==(const ButtonState&, const ButtonState&) = default;
    };

    RewardedAdWindow();
    std::string_view get_class_name() const override { return "RewardedAdWindow"; }

    // Builds the window "rewarded_ad" in its frame into the root the window stack made, and
    // starts its refresh.
    static void build(GameShell& app, engine::Control& root, WindowKind kind, WindowPayload& payload);

    // The button for a stage of the ad service and the views left today.
    static ButtonState button_state(RewardedAdService::Stage stage, std::int64_t remaining);

    // Rewrites the counter and the button from the session and the service.
    void refresh();
    // The watch button's action: starts an ad, or retries saving an earned reward.
    void watch();

private:
    void _setup();
    std::int64_t _remaining() const;

    GameShell* app_ = nullptr;
    std::int64_t daily_limit_ = 0;
    Label* counter_ = nullptr;
    Button* watch_ = nullptr;
};

}  // namespace game
