#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/color.h"
#include "features/session/status_entry.h"
#include "ui/kit/base_button.h"

namespace game {

class Label;
class Panel;
class TextureRect;

// One running potion status under the HUD's status panel: its icon, a shade over the elapsed
// share of its duration, a tier mark and the whole seconds left. A press shows `description()`.
class StatusBadge : public BaseButton {
public:
    static constexpr double SIZE = 48.0;
    static constexpr double WARNING_SECONDS = 3.0;
    static constexpr engine::Color FRAME_FILL = engine::Color::from_hex("303452");
    static constexpr engine::Color SHADE{0.09f, 0.086f, 0.16f, 0.74f};
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> NAMES = {{
        {"regen", "再生"}, {"speed", "疾行"}, {"max_health", "强韧"}, {"defense", "铁壁"}, {"attack", "猛攻"}}};

    explicit StatusBadge(std::string name);
    std::string_view get_class_name() const override { return "StatusBadge"; }

    // Shows one status with the picture at `picture_path` (package path; empty for none).
    void update_status(const StatusEntry& entry, const std::string& picture_path);
    // The notice text of the status shown; "" before any.
    std::string description() const;

    double elapsed_fraction() const { return elapsed_; }
    engine::Color accent() const { return accent_; }
    // How many times the frame's look was rebuilt.
    int restyles() const { return restyles_; }

    static std::string_view kind_name(std::string_view kind);

private:
    void _draw_mask(engine::Canvas& canvas) const;

    StatusEntry snapshot_;
    bool shown_ = false;
    double elapsed_ = 0.0;
    engine::Color accent_{0.0f, 0.0f, 0.0f, 0.0f};
    int restyles_ = 0;
    Panel* frame_ = nullptr;
    Panel* tier_mark_ = nullptr;
    TextureRect* icon_ = nullptr;
    engine::Control* mask_ = nullptr;
    Label* seconds_ = nullptr;
};

}  // namespace game
