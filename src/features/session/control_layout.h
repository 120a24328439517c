#pragma once

#include <array>
#include <string_view>

#include "engine/core/json_reader.h"
#include "engine/core/vector2.h"

namespace game {

// Where the eight movable touch controls of the raid HUD sit. The HUD and the layout editor both
// place controls only through these functions, so the editor shows exactly what the HUD draws.
// A saved layout stores centres as fractions of the viewport, so it fits any screen size.
class ControlLayout {
public:
    static constexpr std::array<std::string_view, 8> IDS = {"move", "attack", "skill", "interact",
                                                            "bag",  "settings", "map", "potion"};
    static constexpr std::array<engine::Vector2, 8> SIZES = {
        engine::Vector2{144, 144}, engine::Vector2{112, 112}, engine::Vector2{82, 82},
        engine::Vector2{206, 56},  engine::Vector2{144, 52},  engine::Vector2{52, 52},
        engine::Vector2{152, 136}, engine::Vector2{80, 80}};
    static constexpr std::array<std::string_view, 8> LABELS = {
        "方向", "攻击", "技能", "拾取 / 搜箱", "背包", "设置", "地图", "快捷药水"};
    static constexpr double MARGIN = 12.0;
    // The HUD scales a profile may hold. Every function takes its scale into this range first (a
    // scale that is not finite counts as 1), so no size or centre can overflow or become NaN.
    static constexpr double MIN_SCALE = 0.75;
    static constexpr double MAX_SCALE = 1.5;

    // An empty object, or all eight ids (or the seven without "potion", from before the potion
    // slot existed), each mapped to [x, y] with both finite and within 0..1.
    static bool valid(const engine::Json& value);

    // Index of `id` in IDS, or -1.
    static int index_of(std::string_view id);
    // The label shown in the editor; empty for an unknown id.
    static std::string_view label(std::string_view id);

    // Size at the given HUD scale: only "move", "attack" and "skill" scale. Unknown ids have no size.
    static engine::Vector2 control_size(std::string_view id, double scale);
    static engine::Vector2 default_center(std::string_view id, engine::Vector2 viewport);
    // Keeps the control MARGIN inside the viewport; on an axis where the viewport is too small to
    // hold the control with its margins, the control is centred on that axis instead.
    static engine::Vector2 clamp_center(std::string_view id, engine::Vector2 center, engine::Vector2 viewport,
                                        double scale);
    // The control's centre: saved or default, moved out of the way of its neighbours, clamped.
    static engine::Vector2 center(std::string_view id, const engine::Json& layout, engine::Vector2 viewport,
                                  double scale);
    // A complete layout (all eight ids) of the centres as fractions of the viewport.
    static engine::Json normalized(const engine::Json& layout, engine::Vector2 viewport, double scale);

private:
    static engine::Vector2 _raw_center(std::string_view id, const engine::Json& layout, engine::Vector2 viewport,
                                       double scale);
};

}  // namespace game
