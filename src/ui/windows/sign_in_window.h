#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "features/session/sign_in_view.h"
#include "shell/window_kind.h"
#include "ui/kit/panel.h"

namespace engine {
class Control;
}

namespace game {

class Button;
class GameShell;
class Label;
class TextureRect;
struct WindowPayload;

// The seven-day sign-in window: the cycle's seven days as cards, the selected day's reward, and
// one button that claims today or makes up a missed day of the cycle through a rewarded ad. It
// reads the session's view five times a second, so it follows the turn of the day while open,
// and a press acts only while the view the player saw still holds.
class SignInWindow : public Panel {
public:
    static constexpr std::string_view TITLE = "七日营地补给";
    static constexpr double WIDTH = 840.0;
    static constexpr double HEIGHT = 424.0;
    static constexpr double REFRESH_SECONDS = 0.2;
    static constexpr double CARD_WIDTH = 102.0;
    static constexpr double CARD_HEIGHT = 150.0;
    static constexpr double CARD_STEP = 112.0;
    // The fill of a day not yet claimed, and the border of a day neither selected nor today.
    static constexpr engine::Color OPEN_FILL = engine::Color::from_hex("303452");
    // How a claimed day's picture is dimmed.
    static constexpr engine::Color CLAIMED_ICON{0.45f, 0.45f, 0.45f, 1.0f};
    static constexpr std::string_view BLOCKED_NOTE = "设备日期早于签到记录，请检查时间";

    SignInWindow();
    std::string_view get_class_name() const override { return "SignInWindow"; }

    // Builds the window "daily" into the root the window stack made, and starts its refresh.
    static void build(GameShell& app, engine::Control& root, WindowKind kind, WindowPayload& payload);

    // The state texts ("✓ 已签到", "今日可领" ...) and the reward text of a day ("80 金币 + 5 钻石").
    static std::string_view status_text(SignInStatus status);
    static std::string reward_text(std::int64_t coins, std::int64_t gems);

    // Reads the view anew and shows it (nothing while the window is closing).
    void refresh();
    void select(std::int64_t day);
    // The claim button's action on the view last shown.
    void claim();

    std::int64_t selected_day() const { return selected_; }

private:
    // What the last refresh showed, which a press must still find true.
    struct Presented {
        std::int64_t today = 0;
        std::int64_t start = 0;
        std::int64_t day = 0;
        SignInStatus status = SignInStatus::FUTURE;
    };

    void _setup();
    bool _closing() const;
    std::string _makeup_placement() const;
    void _fill_card(std::int64_t day, const SignInView& view);
    void _fill_detail(const SignInView& view);

    GameShell* app_ = nullptr;
    std::int64_t selected_ = 1;
    std::optional<std::int64_t> last_start_;
    Presented presented_;
    std::array<Button*, 7> cards_{};
    Label* progress_ = nullptr;
    Label* period_ = nullptr;
    TextureRect* detail_icon_ = nullptr;
    Label* detail_ = nullptr;
    Label* sentence_ = nullptr;
    Button* claim_ = nullptr;
    Label* note_ = nullptr;
};

}  // namespace game
