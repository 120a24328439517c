#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "engine/core/color.h"
#include "engine/core/composed_drawing.h"
#include "engine/core/node2d.h"
#include "engine/core/texture.h"
#include "engine/core/texture_source.h"
#include "features/raid/records/enemy_attack_view.h"

namespace game {

class RaidWorld;

// Draws one enemy attack view from its look: a warning with its progress, a flying shot, a
// ground zone, or a flash, in the monster's own effect pictures. Hidden while its square is off
// the viewport (grown by the performance rule's margin). A shot or a zone, which moves or lasts
// without changing its look, asks for a redraw only when it comes back into view or its look
// changes; warnings and flashes at every refresh.
class EnemyThemedView : public engine::Node2D {
public:
    // Red marks the area that will be hit, yellow the windup's progress, paper white the progress
    // along a lane.
    static constexpr engine::Color RED{0.93f, 0.2f, 0.18f, 1.0f};
    static constexpr engine::Color YELLOW{1.0f, 0.83f, 0.22f, 1.0f};
    static constexpr engine::Color PAPER{0.98f, 0.95f, 0.87f, 1.0f};

    EnemyThemedView(std::string name, engine::TextureSource& textures);

    std::string_view get_class_name() const override { return "EnemyThemedView"; }

    // Takes the look, places the view at its position and refreshes it.
    void sync(const EnemyAttackView& look, const RaidWorld& world);
    // Shows the view while its square is near the screen, hides it otherwise; true when a shown
    // view asked for a redraw.
    bool refresh_visibility(const RaidWorld& world, bool animated);

    const EnemyAttackView& look() const { return look_; }
    // Redraws asked for so far.
    int redraws() const { return redraws_; }

protected:
    void _draw(engine::Canvas& canvas) override;

private:
    using StaticKey = std::tuple<EnemyAttackView::Phase, double, double, double, double, std::string>;

    std::shared_ptr<engine::Texture> _picture(const std::string& path, std::string& loaded,
                                              std::shared_ptr<engine::Texture>& held);
    void _draw_windup(engine::Canvas& canvas);
    // What of a warning stays while it winds up (its area, outline and arrows), through
    // `warning_` where it can be (one copy a frame), else drawn as it is.
    void _draw_warning_frame(engine::Canvas& canvas, const engine::Rect2& bounds,
                             const std::function<void(engine::Canvas&)>& paint);
    void _draw_disc(engine::Canvas& canvas, engine::Vector2 center);
    void _draw_fan(engine::Canvas& canvas);
    void _draw_lanes(engine::Canvas& canvas);
    // The picture in a square of `side` centred on `center`, at `opacity`; turned along the
    // view's direction when asked.
    void _stamp(engine::Canvas& canvas, const std::shared_ptr<engine::Texture>& texture, engine::Vector2 center,
                double side, double opacity, bool turned) const;

    engine::TextureSource& textures_;
    EnemyAttackView look_;
    std::shared_ptr<engine::Texture> charge_, release_, impact_;
    std::string charge_path_, release_path_, impact_path_;
    // The shape of the warning whose frame `warning_` holds.
    struct WarningShape {
        EnemyAttackKind kind{};
        engine::Vector2 direction, target_offset;
        double reach = 0.0, radius = 0.0, spread = 0.0, arc = 0.0, area_radius = 0.0;
        int count = 0;
        bool operator==(const WarningShape&) const = default;
    };
    engine::ComposedDrawing warning_;
    WarningShape warning_shape_;
    StaticKey drawn_key_;
    bool has_drawn_key_ = false;
    bool was_shown_ = false;
    int redraws_ = 0;
};

}  // namespace game
