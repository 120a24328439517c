#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/raid_hud_port.h"
#include "engine/core/control.h"
#include "engine/core/json_reader.h"
#include "engine/core/vector2.h"

namespace game {

class Button;
class ChannelProgress;
class CooldownMask;
class ExtractionIndicator;
class GameShell;
class GroundSkillInput;
class HudBar;
class Label;
class Panel;
class QuickPotionSlot;
class RaidMapView;
class RaidWorld;
class StatusBadge;
class TextureRect;
class TouchAction;
class VirtualJoystick;

// The screen layer of a running raid ("RaidHUD"): the hero's portrait, name and health, the clock
// or the floor, the route line, the channel bars, the potion statuses, the minimap and the exit
// arrow, and the touch controls. It covers the whole viewport from its top-left corner and lets
// pointer input through except where a control takes it.
//
// Every frame it reads the session's raid record and the shell's current world (never kept), so
// a world freed under it leaves it drawing its last read-outs and calling nothing. It writes no
// field of the world: its controls call the world's, the session's and the shell's operations,
// and the shell samples the stick and the attack button at the fixed rate through `RaidHudLink`.
class RaidHud : public engine::Control {
public:
    static constexpr std::string_view NODE_NAME = "RaidHUD";
    static constexpr std::string_view GROUND_SKILL_PLAYER = "player_liaoxing";
    static constexpr std::array<std::string_view, 5> STATUS_ORDER = {"regen", "speed", "max_health", "defense",
                                                                     "attack"};
    static constexpr double CHANNEL_Y = 449.0;
    static constexpr double CHANNEL_SPACING = 66.0;
    static constexpr double BADGE_SPACING = 56.0;
    static constexpr double ACTIVATION_SECONDS = 0.25;
    static constexpr std::string_view LOW_HEALTH = "低生命！寻找补给或撤离";
    static constexpr std::string_view RETRY_SETTLEMENT = "重试保存结算";
    static constexpr std::string_view DECK_TOOLTIP = "本局卡组 · 查看五级效果";
    static constexpr std::string_view GROUND_PICTURE = "assets/art/forest.png";
    static constexpr std::string_view DECK_PICTURE = "assets/ui/rift/deck.svg";

    RaidHud();
    ~RaidHud() override;
    std::string_view get_class_name() const override { return "RaidHud"; }

    // A HUD for a viewport of `size`, with the port the shell drives it through.
    static RaidHudParts make(GameShell& app, engine::Vector2 size);

    GameShell* app = nullptr;
    VirtualJoystick* joystick = nullptr;
    TouchAction* attack = nullptr;
    // The ground-skill aiming control or the plain skill button.
    Button* skill = nullptr;
    GroundSkillInput* ground_skill = nullptr;
    Panel* minimap = nullptr;
    Panel* status_panel = nullptr;
    QuickPotionSlot* quick_potion = nullptr;
    double skill_cooldown = 1.0;

    // What the movable controls are placed by, as the profile holds it: the control scale
    // (within the layout model's range, 1 when absent) and the layout (empty when absent). The
    // layout editor reads the same, so its previews stand where the controls will.
    static double control_scale(const GameShell& app);
    static engine::Json control_layout(const GameShell& app);

    void apply_control_scale();
    // Where the shell's notice of at most `max_width` goes: centred below the timer and the route
    // line and narrowed to stay clear of the status column (panel, badge row, low-health line),
    // so it never hides the health value or the route while danger is on.
    engine::Rect2 notice_place(double max_width) const;
    void release_inputs();
    void set_locked(bool value);
    // One read-out of the world and the session; runs every frame.
    void refresh(double delta);

    // Read-outs, for the shell's captures and the tests.
    Label* timer_label() const { return timer_; }
    Label* route_label() const { return route_; }
    Label* health_text() const { return health_text_; }
    Label* skill_label() const { return skill_label_; }
    Label* low_health() const { return low_health_; }
    HudBar* health_bar() const { return health_bar_; }
    CooldownMask* cooldown_mask() const { return cooldown_mask_; }
    Button* interact() const { return interact_; }
    Button* bag_button() const { return bag_; }
    Button* deck_button() const { return deck_; }
    ExtractionIndicator* indicator() const { return indicator_; }
    RaidMapView* map_view() const { return map_view_; }
    Panel* channel_panel(int index) const { return channels_[static_cast<std::size_t>(index)].panel; }
    ChannelProgress* channel_bar(int index) const { return channels_[static_cast<std::size_t>(index)].bar; }
    Label* channel_text(int index) const { return channels_[static_cast<std::size_t>(index)].text; }
    engine::Control* status_row() const { return status_row_; }
    StatusBadge* badge(std::string_view kind) const;
    TextureRect* activation_icon() const { return activation_; }
    double activation_countdown() const { return activation_countdown_; }
    TextureRect* player_marker() const { return player_marker_; }
    TextureRect* exit_marker() const { return exit_marker_; }
    const std::vector<TextureRect*>& enemy_markers() const { return enemy_markers_; }

    // Channel panel indices.
    static constexpr int SEARCH = 0;
    static constexpr int EXTRACTION = 1;
    static constexpr int MEDICINE = 2;

protected:
    void _enter_tree() override;
    void _process(double delta) override;

private:
    struct Channel {
        Panel* panel = nullptr;
        Label* text = nullptr;
        ChannelProgress* bar = nullptr;
    };

    void _build();
    void _build_skill(const std::string& player_id, const std::string& icon_path);
    void _on_potion_used(const std::string& item_id);
    void _refresh_statuses(double delta, const RaidWorld& world);
    void _refresh_channels(const RaidWorld& world);
    void _refresh_route(const RaidWorld& world);
    void _refresh_static_minimap(const RaidWorld& world);
    void _place_activation(const RaidWorld& world);
    std::string _asset_path(std::string_view asset_id) const;
    std::string _status_picture(const std::string& asset_id);
    std::vector<engine::Control*> _indicator_blockers() const;
    std::int64_t _floor_number(const RaidWorld& world) const;

    bool built_ = false;
    HudBar* health_bar_ = nullptr;
    Label* health_text_ = nullptr;
    Label* timer_ = nullptr;
    Label* route_ = nullptr;
    Label* skill_label_ = nullptr;
    Label* low_health_ = nullptr;
    CooldownMask* cooldown_mask_ = nullptr;
    Button* interact_ = nullptr;
    Button* bag_ = nullptr;
    Button* settings_ = nullptr;
    Button* deck_ = nullptr;
    ExtractionIndicator* indicator_ = nullptr;
    RaidMapView* map_view_ = nullptr;
    TextureRect* ground_ = nullptr;
    TextureRect* player_marker_ = nullptr;
    TextureRect* exit_marker_ = nullptr;
    std::vector<TextureRect*> enemy_markers_;
    std::array<Channel, 3> channels_{};
    engine::Control* status_row_ = nullptr;
    std::map<std::string, StatusBadge*, std::less<>> badges_;
    std::map<std::string, std::string, std::less<>> status_pictures_;
    TextureRect* activation_ = nullptr;
    double activation_countdown_ = 0.0;
    // The floor whose enemies were last counted, and the most it had left at once.
    std::int64_t floor_seen_ = -1;
    std::int64_t floor_total_ = 0;
};

}  // namespace game
