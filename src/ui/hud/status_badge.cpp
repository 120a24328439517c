/*
 * Builds its child controls once in the constructor and afterwards only changes their picture,
 * text and frames as new entries arrive. `update_status` keeps a copy of the entry and derives the
 * elapsed share from it. The mask's draw callback then reads that share, and `description` builds
 * the notice text from the kept entry. The badge does not count down by itself: shade and seconds
 * move only when `update_status` is called again.
 */
#include "ui/hud/status_badge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "engine/core/canvas.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/texture_rect.h"

namespace game {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

namespace {

// In the 48-unit badge the frame spans 4 to 44 on both axes. The icon spans 11 to 37 across, so it
// is centred on x = 24, and 6 to 32 down, which leaves room for the seconds below.
constexpr double FRAME_SIZE = 40.0;
constexpr double FRAME_INSET = 4.0;
constexpr Rect2 ICON_RECT{11.0, 6.0, 26.0, 26.0};

// Ignores the mouse, so that a press on a decorative panel is left to the badge, which is the
// button.
Panel* flat(engine::Node* parent, const char* name, const Rect2& rect) {
    auto* panel = parent->add<Panel>(name);
    panel->set_rect(rect);
    panel->set_mouse_filter(engine::MouseFilter::IGNORE);
    return panel;
}

// Rounds up, so 2.1 shows 3 and the count reaches 0 only when the time is used up. The small
// subtraction keeps floating-point noise such as 3.0000000001 from showing 4. Negative and
// non-finite input give 0.
std::int64_t whole_seconds_up(double seconds) {
    return std::isfinite(seconds) ? static_cast<std::int64_t>(std::ceil(std::max(0.0, seconds) - 1e-9)) : 0;
}

}  // namespace

std::string_view StatusBadge::kind_name(std::string_view kind) {
    for (const auto& [k, name] : NAMES) {
        if (k == kind) return name;
    }
    // An unknown kind comes back as the caller's own view, so the result is valid only as long as
    // the caller's string.
    return kind;
}

StatusBadge::StatusBadge(std::string name) : BaseButton(std::move(name)) {
    set_custom_minimum_size({SIZE, SIZE});
    set_size({SIZE, SIZE});
    set_clip_contents(true);
    Panel* shadow = flat(this, "HardShadow", {FRAME_INSET + 1.0, FRAME_INSET + 2.0, FRAME_SIZE, FRAME_SIZE});
    Frame shade;
    shade.bg_color = Kit::INK;
    shade.corner_radius = 9.0;
    shadow->set_frame(shade);
    frame_ = flat(this, "ComicFrame", {FRAME_INSET, FRAME_INSET, FRAME_SIZE, FRAME_SIZE});
    icon_ = add<TextureRect>("StatusIcon");
    icon_->set_rect(ICON_RECT);
    icon_->set_mouse_filter(engine::MouseFilter::IGNORE);
    mask_ = add<engine::Control>("ElapsedMask");
    // Shares the icon's rectangle, so the pie drawn in the mask's own units lies exactly over the
    // picture.
    mask_->set_rect(ICON_RECT);
    mask_->set_mouse_filter(engine::MouseFilter::IGNORE);
    mask_->draw_callback = [this](engine::Canvas& canvas) { _draw_mask(canvas); };
    tier_mark_ = flat(this, "TierMark", {FRAME_INSET + FRAME_SIZE - 4.0, FRAME_INSET, 4.0, 4.0});
    seconds_ = Kit::label(this, "", {0.0, 30.0, SIZE, 18.0}, 16.0, Kit::PAPER, engine::HorizontalAlignment::center);
    seconds_->set_name("SecondsRemaining");
    seconds_->set_outline(4.0, Kit::INK);
}

void StatusBadge::update_status(const StatusEntry& entry, const std::string& picture_path) {
    snapshot_ = entry;
    shown_ = true;
    if (icon_->get_texture_path() != picture_path) icon_->set_texture_path(picture_path);
    const double remaining = std::isfinite(entry.remaining) ? entry.remaining : 0.0;
    // With 15 of 60 seconds left this is 1 - 0.25 = 0.75. The floor on the duration prevents a
    // division by zero, and a remaining time longer than the duration clamps to 0.
    elapsed_ = std::clamp(1.0 - remaining / std::max(0.001, entry.duration), 0.0, 1.0);
    if (!std::isfinite(elapsed_)) elapsed_ = 0.0;
    seconds_->set_text(std::to_string(whole_seconds_up(remaining)) + "s");
    const bool warning = remaining <= WARNING_SECONDS;
    static constexpr Color TIERS[] = {Kit::PAPER, Kit::CYAN, Kit::RED};
    // The warning colour wins over the tier. Tiers outside 1 to 3 take the nearest end, so 0 is
    // shown as 1 and 7 as 3.
    const Color next = warning ? Kit::YELLOW : TIERS[std::clamp<std::int64_t>(entry.tier, 1, 3) - 1];
    // Frames are rebuilt only when the accent changes. At a steady tier, going from 5 to 4 seconds
    // changes just the text, and reaching the warning limit restyles once.
    if (next != accent_) {
        Frame look;
        look.bg_color = FRAME_FILL;
        look.border_width = 2.0;
        look.border_color = warning ? Kit::YELLOW : Kit::PAPER;
        look.corner_radius = 9.0;
        frame_->set_frame(look);
        Frame mark;
        mark.bg_color = next;
        tier_mark_->set_frame(mark);
        seconds_->set_color(warning ? Kit::YELLOW : Kit::PAPER);
        accent_ = next;
        ++restyles_;
    }
    set_tooltip_text(description());
}

// Percentages divide the amount by 100 as integers, so 1550 reads as 15%; regeneration and defence
// print their numbers unscaled. A kind that matches no branch gets the attack wording.
std::string StatusBadge::description() const {
    if (!shown_) return {};
    const std::int64_t amount = snapshot_.amount;
    char effect[96];
    const std::string& kind = snapshot_.kind;
    if (kind == "regen") {
        std::snprintf(effect, sizeof effect, "整瓶累计回复 %lld 生命",
                      static_cast<long long>(snapshot_.heal_total > 0 ? snapshot_.heal_total : amount));
    } else if (kind == "speed") {
        std::snprintf(effect, sizeof effect, "移动速度 +%lld%%", static_cast<long long>(amount / 100));
    } else if (kind == "max_health") {
        std::snprintf(effect, sizeof effect, "生命上限 +%lld%%（不直接回血）", static_cast<long long>(amount / 100));
    } else if (kind == "defense") {
        std::snprintf(effect, sizeof effect, "每次受击减伤 +%lld", static_cast<long long>(amount));
    } else {
        std::snprintf(effect, sizeof effect, "攻击伤害 +%lld%%", static_cast<long long>(amount / 100));
    }
    return std::string(kind_name(kind)) + " · " + effect + "\n剩余 " +
           std::to_string(whole_seconds_up(snapshot_.remaining)) + " 秒";
}

// The pie starts at the top and grows clockwise: y points down, so angle 0 gives (0, -1) and a
// quarter turn gives (1, 0).
void StatusBadge::_draw_mask(engine::Canvas& canvas) const {
    if (elapsed_ <= 0.0) return;
    const Vector2 size = mask_->get_size();
    const Vector2 center = size * 0.5;
    const double radius = size.x * 0.5;
    // A full turn has 48 segments and smaller shares have proportionally fewer: 0.25 gives 12
    // segments and 13 rim points.
    const int steps = std::max(1, static_cast<int>(std::ceil(elapsed_ * 48.0)));
    const double sweep = elapsed_ * 2.0 * std::numbers::pi;
    std::vector<Vector2> fan{center};
    for (int i = 0; i <= steps; ++i) {
        const double angle = sweep * i / steps;
        fan.push_back(center + Vector2{std::sin(angle), -std::cos(angle)} * radius);
    }
    // Drawn as triangles: a pie wider than half a turn is not convex.
    for (std::size_t i = 1; i + 1 < fan.size(); ++i) canvas.draw_polygon({center, fan[i], fan[i + 1]}, SHADE);
}

}  // namespace game
