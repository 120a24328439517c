/*
 * Turns saved screen fractions, or built-in defaults, into control centres that fit the viewport.
 * _raw_center picks and clamps a position; center then moves potion and interact away from their
 * neighbours and clamps again, since the shift may carry them out. interact depends on the final
 * potion centre and potion on the raw attack and skill centres, so the recursion ends after one
 * step. normalized writes the results back as fractions in the 0 to 1 range that valid checks.
 */
#include "features/session/control_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/rect2.h"

namespace game {

namespace {

constexpr std::string_view POTION = "potion";
constexpr double OVERLAP_GAP = 10.0;

// Degenerate viewports (zero, negative, not finite) count as empty, so nothing divides by them.
engine::Vector2 safe_viewport(engine::Vector2 viewport) {
    const auto fix = [](double v) { return std::isfinite(v) && v > 0.0 ? v : 0.0; };
    return {fix(viewport.x), fix(viewport.y)};
}

double safe_scale(double scale) {
    // An infinite scale becomes 1.0 like NaN does, not the nearer limit.
    return std::isfinite(scale) ? std::clamp(scale, ControlLayout::MIN_SCALE, ControlLayout::MAX_SCALE) : 1.0;
}

// Clamp that tolerates an inverted range: the value lands in the middle of the two bounds.
double clamp_axis(double value, double lo, double hi) {
    // Happens when a control is larger than the space: a width of 100 with an inset of 80 gives
    // bounds 80 and 20, so the control is centred at 50.
    if (lo > hi) return (lo + hi) * 0.5;
    if (!(value >= lo)) return lo;  // also catches NaN
    if (value > hi) return hi;
    return value;
}

engine::Rect2 rect_about(engine::Vector2 center, engine::Vector2 size) {
    return {center - size * 0.5, size};
}

bool saved_pair(const engine::Json& layout, std::string_view id, engine::Vector2& out) {
    if (!layout.is_object()) return false;
    const auto it = layout.find(std::string(id));
    if (it == layout.end() || !it->is_array() || it->size() != 2) return false;
    const auto& x = (*it)[0];
    const auto& y = (*it)[1];
    if (!x.is_number() || !y.is_number()) return false;
    out = {x.get<double>(), y.get<double>()};
    // The output may already be overwritten when this returns false, so use it only on true.
    return out.is_finite();
}

bool has_key(const engine::Json& layout, std::string_view id) {
    // Asks only whether the key is present; its value may still be one that saved_pair refuses.
    return layout.is_object() && layout.contains(std::string(id));
}

}  // namespace

// The index also selects from LABELS and SIZES, so those tables must keep the order of IDS.
int ControlLayout::index_of(std::string_view id) {
    for (std::size_t i = 0; i < IDS.size(); ++i) {
        if (IDS[i] == id) return static_cast<int>(i);
    }
    return -1;
}

std::string_view ControlLayout::label(std::string_view id) {
    const int i = index_of(id);
    return i < 0 ? std::string_view{} : LABELS[static_cast<std::size_t>(i)];
}

bool ControlLayout::valid(const engine::Json& value) {
    if (!value.is_object()) return false;
    // An empty object is a valid layout in which each control takes its default place.
    if (value.empty()) return true;
    const bool has_potion = value.contains(std::string(POTION));
    const std::size_t expected = has_potion ? IDS.size() : IDS.size() - 1;
    // Object keys are unique, so the right size together with the known-name test below proves
    // that no control is missing. Only potion may be left out.
    if (value.size() != expected) return false;
    for (const auto& [key, entry] : value.items()) {
        if (index_of(key) < 0) return false;
        if (!entry.is_array() || entry.size() != 2) return false;
        for (const auto& part : entry) {
            if (!part.is_number()) return false;
            const double v = part.get<double>();
            if (!std::isfinite(v) || v < 0.0 || v > 1.0) return false;
        }
    }
    return true;
}

engine::Vector2 ControlLayout::control_size(std::string_view id, double scale) {
    const int i = index_of(id);
    if (i < 0) return {};
    const engine::Vector2 base = SIZES[static_cast<std::size_t>(i)];
    const bool scaled = id == "move" || id == "attack" || id == "skill";
    return scaled ? base * safe_scale(scale) : base;
}

// Offsets are measured from the viewport edges: at 1280 x 720 the attack button sits at (1170,
// 605). The result may lie outside a small viewport, and _raw_center clamps it.
engine::Vector2 ControlLayout::default_center(std::string_view id, engine::Vector2 viewport) {
    const double w = viewport.x;
    const double h = viewport.y;
    if (id == "move") return {115, h - 115};
    if (id == "attack") return {w - 110, h - 115};
    if (id == "skill") return {w - 270, h - 122};
    if (id == "interact") return {w - 139, 312};
    if (id == "bag") return {w - 154, 200};
    if (id == "settings") return {w - 50, 200};
    if (id == "map") return {w - 100, 92};
    if (id == "potion") return {w - 155, h - 201};
    return {w / 2, h / 2};
}

engine::Vector2 ControlLayout::clamp_center(std::string_view id, engine::Vector2 center, engine::Vector2 viewport,
                                            double scale) {
    const engine::Vector2 view = safe_viewport(viewport);
    // Half the control plus the margin, so the edge of the control, not its centre, keeps the
    // distance.
    const engine::Vector2 inset = control_size(id, scale) * 0.5 + engine::Vector2{MARGIN, MARGIN};
    return {clamp_axis(center.x, inset.x, view.x - inset.x), clamp_axis(center.y, inset.y, view.y - inset.y)};
}

engine::Vector2 ControlLayout::_raw_center(std::string_view id, const engine::Json& layout,
                                           engine::Vector2 viewport, double scale) {
    const engine::Vector2 view = safe_viewport(viewport);
    engine::Vector2 fraction;
    // Fractions scale per axis: (0.5, 0.25) on 1280 x 720 is (640, 180). They are taken of the
    // whole viewport, not of the area left after the margin.
    const engine::Vector2 c = saved_pair(layout, id, fraction) ? fraction * view : default_center(id, view);
    return clamp_center(id, c, view, scale);
}

engine::Vector2 ControlLayout::center(std::string_view id, const engine::Json& layout, engine::Vector2 viewport,
                                      double scale) {
    engine::Vector2 c = _raw_center(id, layout, viewport, scale);
    const engine::Vector2 potion_size = control_size(POTION, scale);
    // A saved potion position is kept even where it overlaps; only a missing key triggers the
    // lift.
    if (id == POTION && !has_key(layout, POTION)) {
        // A layout without the slot (default or saved before it existed) lifts it above the buttons.
        for (std::string_view other : {std::string_view("attack"), std::string_view("skill")}) {
            const engine::Rect2 block =
                rect_about(_raw_center(other, layout, viewport, scale), control_size(other, scale)).grow(OVERLAP_GAP);
            // The skill test sees the centre already lifted by the attack test. With a grown block
            // starting at y 500 and a potion 60 high, the centre goes to 470 and its lower edge to
            // 500.
            if (rect_about(c, potion_size).intersects(block)) c.y = block.position.y - potion_size.y * 0.5;
        }
    } else if (id == "interact") {
        // Uses the full center rather than the raw one, so that a potion lifted above is avoided
        // where it finally stands.
        const engine::Rect2 block = rect_about(center(POTION, layout, viewport, scale), potion_size).grow(OVERLAP_GAP);
        const engine::Vector2 own = control_size(id, scale);
        // Moves left only: a block starting at x 900 and a width of 80 put the centre at 860.
        if (rect_about(c, own).intersects(block)) c.x = block.position.x - own.x * 0.5;
    }
    // Staying inside the viewport takes precedence over the gap to neighbours.
    return clamp_center(id, c, viewport, scale);
}

engine::Json ControlLayout::normalized(const engine::Json& layout, engine::Vector2 viewport, double scale) {
    const engine::Vector2 view = safe_viewport(viewport);
    engine::Json out = engine::Json::object();
    for (std::string_view id : IDS) {
        // Shifts are included, so a lifted potion is stored where it was shown and, having a key
        // from then on, is not lifted again.
        const engine::Vector2 c = center(id, layout, view, scale);
        // An empty axis has no meaningful position; its middle keeps the layout valid.
        const double x = view.x > 0.0 ? c.x / view.x : 0.5;
        const double y = view.y > 0.0 ? c.y / view.y : 0.5;
        out[std::string(id)] = engine::Json::array({clamp_axis(x, 0.0, 1.0), clamp_axis(y, 0.0, 1.0)});
    }
    return out;
}

}  // namespace game
