/*
 * Draws the summon circle as a pure function of one phase from 0 to 1. play runs a linear tween
 * that feeds set_phase, each change asks for a redraw, and _draw works out every position, width
 * and opacity from the phase. Flat shapes pass through point, which squeezes them into the tilted
 * plane, while heights such as the crystals' are plain vertical offsets. The drawing order
 * matters, as later shapes cover earlier ones: plinth, rings, star, crystals, bolts, burst and
 * finally the stone.
 */
#include "ui/pages/summon_circle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/canvas.h"
#include "engine/core/tween.h"
#include "ui/kit/kit.h"
#include "ui/windows/summon_prizes.h"

namespace game {

using engine::Color;
using engine::Vector2;

namespace {

constexpr double PI = std::numbers::pi;
constexpr double TURN = 2.0 * PI;
constexpr double PLINTH_RADIUS = 192.0;
constexpr double PLINTH_DEPTH = 12.0;
constexpr double STAR_RADIUS = 143.0;
constexpr double STAR_ARC_RADIUS = 155.0;
constexpr double STAR_ARC_GAP = 0.09;
constexpr double SPIN_TURNS = 0.68;
constexpr double BURST_START = 0.72;

double radians(double degrees) { return degrees * PI / 180.0; }

// An arc of the tilted plane as a polyline, 48 segments to a full turn.
std::vector<Vector2> arc(double start, double sweep, double radius) {
    // The small subtraction keeps rounding from adding a segment to a full turn, which gets
    // exactly 48. A star arc sweeps about 1.077 radians, so 8.2 rounds up to 9 segments and 10
    // points.
    const int segments = std::max(1, static_cast<int>(std::ceil(48.0 * sweep / TURN - 1e-9)));
    std::vector<Vector2> points;
    points.reserve(static_cast<std::size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        points.push_back(SummonCircle::point(start + sweep * i / segments, radius));
    }
    return points;
}

void ring(engine::Canvas& canvas, double radius, Color color, double width) {
    canvas.draw_polyline(arc(0.0, TURN, radius), color, width);
}

}  // namespace

SummonCircle::SummonCircle() : SummonCircle(std::string()) {}

SummonCircle::SummonCircle(std::string name)
    : engine::Control(std::move(name)), stone_(std::string(SummonPrizes::STONE_ICON)) {
    set_mouse_filter(engine::MouseFilter::IGNORE);
    set_size({WIDTH, HEIGHT});
}

void SummonCircle::set_phase(double phase) {
    const double clamped = std::clamp(phase, 0.0, 1.0);
    // An unchanged phase costs no redraw.
    if (clamped == phase_) return;
    phase_ = clamped;
    queue_redraw();
}

std::shared_ptr<engine::Tween> SummonCircle::play(std::function<void()> done) {
    // The last run leaves the phase at 1, so it is put back before the tween's first step.
    set_phase(0.0);
    auto tween = create_tween();
    tween->set_trans(engine::Transition::LINEAR);
    tween->tween_method([this](double p) { set_phase(p); }, 0.0, 1.0, DURATION);
    tween->tween_callback([done = std::move(done)] {
        if (done) done();
    });
    return tween;
}

Vector2 SummonCircle::point(double angle, double radius) {
    // Only the vertical part is flattened: radius 143 at -90 degrees lies 48.62 above the centre,
    // not 143.
    return CENTER + Vector2{std::cos(angle), FLATTEN * std::sin(angle)} * radius;
}

std::vector<Vector2> SummonCircle::tips(double phase) {
    // Squaring the phase makes the star speed up: it has turned 61.2 degrees at phase 0.5 and
    // 244.8 at phase 1.
    const double spin = phase * phase * TURN * SPIN_TURNS;
    std::vector<Vector2> points;
    for (int k = 0; k < 5; ++k) points.push_back(point(radians(k * 72.0 - 90.0) + spin, STAR_RADIUS));
    return points;
}

void SummonCircle::_draw(engine::Canvas& canvas) {
    const double p = phase_;
    // Rises from 0 to 1 at mid-phase and sinks back to 0, so whatever it lifts or swells returns
    // to rest at the end.
    const double charge = std::sin(PI * p);
    // Must stay the same formula as in tips, or the arcs below would slip away from the star's
    // tips.
    const double spin = p * p * TURN * SPIN_TURNS;

    // The plinth: its underside, its top, and the edges of the front half between them.
    std::vector<Vector2> top;
    std::vector<Vector2> under;
    for (int k = 0; k < 12; ++k) {
        top.push_back(point(radians(k * 30.0), PLINTH_RADIUS));
        under.push_back(top.back() + Vector2{0.0, PLINTH_DEPTH});
    }
    canvas.draw_polygon(under, STEEL);
    canvas.draw_polygon(top, INDIGO);
    // Corners 0 to 5 lie at 0 to 150 degrees, the lower half on screen, where the plinth's side
    // shows.
    for (std::size_t k = 0; k <= 5; ++k) canvas.draw_line(top[k], under[k], Kit::INK, 2.0);

    for (int k = 0; k < 40; ++k) {
        const double angle = radians(k * 9.0);
        canvas.draw_line(point(angle, 163.0), point(angle, k % 5 == 0 ? 170.0 : 167.0), STEEL, 1.5);
    }
    ring(canvas, 175.0, Kit::INK, 5.0);
    ring(canvas, 173.0, Kit::CYAN, 2.0);
    ring(canvas, 96.0, STEEL, 2.0);

    const std::vector<Vector2> star = tips(p);
    for (std::size_t k = 0; k < star.size(); ++k) {
        // Joining each tip to the next but one gives the star in the order 0, 2, 4, 1, 3.
        canvas.draw_line(star[k], star[(k + 2) % star.size()], Kit::CYAN.with_alpha(0.72f), 2.0);
    }
    for (int k = 0; k < 5; ++k) {
        const double tip_angle = radians(k * 72.0 - 90.0) + spin;
        canvas.draw_polyline(arc(tip_angle + STAR_ARC_GAP, TURN / 5.0 - 2.0 * STAR_ARC_GAP, STAR_ARC_RADIUS),
                             Kit::CYAN, 3.0);
    }

    for (const Vector2& tip : star) {
        const Vector2 crown = tip - Vector2{0.0, 14.0 + 5.0 * charge};
        const Vector2 left = tip - Vector2{6.0, 5.0};
        const Vector2 right = tip + Vector2{6.0, -5.0};
        canvas.draw_polygon({crown, right, tip, left}, Kit::CYAN);
        // Covers the left half of the crystal with a lighter face.
        canvas.draw_polygon({crown, tip, left}, Kit::PAPER);
        canvas.draw_polyline({crown, right, tip, left, crown}, Kit::INK, 1.8);
    }

    // True from about phase 0.03 to 0.97; outside that the bolts would be too faint to matter.
    if (charge > 0.1) {
        const Vector2 foot = CENTER - Vector2{0.0, 63.0};
        for (const Vector2& tip : star) {
            // The bolt bends 48 percent of the way in, then jogs by (7, 8), which gives it its
            // zigzag.
            const Vector2 peak = tip + (foot - tip) * 0.48 - Vector2{0.0, 29.0 * charge};
            canvas.draw_polyline({tip, peak, peak + Vector2{7.0, 8.0}, foot},
                                 Kit::CYAN.with_alpha(static_cast<float>(charge)), 2.5);
        }
    }

    if (p > BURST_START) {
        // Rescales the last 28 percent of the phase to 0..1. At phase 0.86, b is 0.5: radius 125,
        // half opacity, width 3. At phase 1 the ring has faded out.
        const double b = (p - BURST_START) / (1.0 - BURST_START);
        ring(canvas, 47.0 + 156.0 * b, Kit::YELLOW.with_alpha(static_cast<float>(1.0 - b)), 4.0 - 2.0 * b);
    }

    if (const auto picture = stone_.get()) {
        const Vector2 core = CENTER - Vector2{0.0, 65.0 + 19.0 * charge};
        const double scale = 1.0 + 0.18 * charge;
        // The offset grows with the scale, so the stone swells about its core and not from its
        // corner.
        const Vector2 from = core + Vector2{-51.0, -56.0} * scale;
        canvas.draw_texture(picture, {from.x, from.y, 102.0 * scale, 102.0 * scale}, {}, Color());
    }
}

}  // namespace game
