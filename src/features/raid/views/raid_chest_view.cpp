/*
 * Cuts one container picture into a lid and a body polygon and moves the lid as the container's
 * record says. `setup` has to run before the two pieces have any points. After that `sync` copies
 * the state that `_draw` reads; the node itself paints the shadow, the inside and the rays, while
 * the pieces are child nodes with transforms of their own.
 */
#include "features/raid/views/raid_chest_view.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/core/canvas.h"

namespace game {

namespace {

constexpr double PI = std::numbers::pi;
const engine::Vector2 DRAWN_SIZE{96.0, 64.0};
const engine::Vector2 DRAWN_OFFSET{48.0, 54.0};
// The seam between lid and body, in unit texture coordinates, left to right.
constexpr std::array<engine::Vector2, 5> SEAM{{{0.0, 0.38}, {0.16, 0.38}, {0.31, 0.66}, {0.84, 0.48}, {1.0, 0.48}}};
const engine::Color INSIDE_COLOR = engine::Color::from_hex("171629");
const engine::Color RIM_COLOR = engine::Color::from_hex("fff2d5");

// Maps unit points to local pixels and to texture pixels together, so the picture stretches to 96
// by 64 whatever its own size. The seam point (0.31, 0.66) lands at (-18.24, -11.76). A zero
// texture size leaves the shape intact and puts every uv at the origin.
void shape(TexturedPolygon& piece, const std::vector<engine::Vector2>& unit_points, engine::Vector2 texture_size) {
    piece.points.clear();
    piece.uvs.clear();
    for (const engine::Vector2 u : unit_points) {
        piece.points.push_back(engine::Vector2{u.x * DRAWN_SIZE.x, u.y * DRAWN_SIZE.y} - DRAWN_OFFSET);
        piece.uvs.push_back({u.x * texture_size.x, u.y * texture_size.y});
    }
}

std::vector<engine::Vector2> squashed_circle(engine::Vector2 origin, double squash, double radius) {
    std::vector<engine::Vector2> points;
    for (int i = 0; i < 32; ++i) {
        const engine::Vector2 p = engine::Vector2::from_angle(2.0 * PI * i / 32) * radius;
        points.push_back(origin + engine::Vector2{p.x, p.y * squash});
    }
    return points;
}

}  // namespace

RaidChestView::RaidChestView(std::string name) : engine::Node2D(std::move(name)) {
    body_ = add<TexturedPolygon>("Body");
    lid_ = add<TexturedPolygon>("Lid");
}

void RaidChestView::setup(std::shared_ptr<engine::Texture> texture) {
    const engine::Vector2 size = texture ? texture->size() : engine::Vector2{};
    std::vector<engine::Vector2> lid{{0.0, 0.0}, {1.0, 0.0}};
    // The seam runs backwards here so that the outline goes round the lid without crossing itself.
    // The body takes the same points forwards, so the closed pieces meet exactly.
    for (auto it = SEAM.rbegin(); it != SEAM.rend(); ++it) lid.push_back(*it);
    std::vector<engine::Vector2> body(SEAM.begin(), SEAM.end());
    body.push_back({1.0, 1.0});
    body.push_back({0.0, 1.0});
    shape(*lid_, lid, size);
    shape(*body_, body, size);
    lid_->texture = texture;
    body_->texture = std::move(texture);
}

void RaidChestView::sync(const ContainerRecord& container) {
    set_position(container.position);
    opened = container.opened;
    opening = container.opening;
    reduced_motion = container.reduced_motion;
    open_age_ = container.open_age;
    if (opened) {
        // Eases out: the lid moves fast at first and slows towards the end. An `opening` of 0.5
        // gives e = 0.875, which puts the lid at (-2.625, -17.5) with 0.8075 of its height.
        const double e = 1.0 - std::pow(1.0 - opening, 3.0);
        lid_->set_position(engine::Vector2{-3.0, -20.0} * e);
        lid_->set_rotation(-0.12 * e);
        lid_->set_scale({1.0, 1.0 - 0.22 * e});
    } else {
        // The lid keeps its transform between frames, so the closed state has to undo what an open
        // one set.
        lid_->set_position({});
        lid_->set_scale({1.0, 1.0});
        const bool wobbling = container.being_searched && !reduced_motion;
        lid_->set_rotation(wobbling ? 0.018 * std::sin(container.wobble_phase) : 0.0);
    }
    body_->set_rotation(0.0);
}

void RaidChestView::_draw(engine::Canvas& canvas) {
    canvas.draw_polygon(squashed_circle({3.0, 5.0}, 0.26, 35.0), SHADOW_COLOR.with_alpha(0.25f));
    if (!opened) return;
    const std::vector<engine::Vector2> inside{{-32.0, -30.0}, {18.0, -43.0}, {34.0, -25.0}, {-18.0, -12.0}};
    canvas.draw_polygon(inside, INSIDE_COLOR);
    canvas.draw_polyline(inside, RIM_COLOR, 2.0, true);
    if (open_age_ < ContainerRecord::OPEN_RAYS_SECONDS && !reduced_motion) {
        const engine::Vector2 center{0.0, -24.0};
        const auto alpha = static_cast<float>(1.0 - open_age_ / ContainerRecord::OPEN_RAYS_SECONDS);
        for (int k = 0; k <= 4; ++k) {
            // The rays fan over the upper half in steps of 45 degrees, from left through straight
            // up to right, since y grows downwards.
            const engine::Vector2 direction = engine::Vector2::from_angle(PI + k * PI / 4.0);
            canvas.draw_line(center + direction * (20.0 + 32.0 * open_age_), center + direction * (28.0 + 40.0 * open_age_),
                             RAY_COLOR.with_alpha(alpha), 2.0);
        }
    }
}

}  // namespace game
