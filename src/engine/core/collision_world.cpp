#include "engine/core/collision_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr double NO_ENTRY = std::numeric_limits<double>::infinity();
// A cast stops this far (in px along the motion) before the exact contact, so that rounding of
// the final position cannot make the circle overlap.
constexpr double BACK_OFF = 1e-6;
constexpr int MAX_BACK_OFF_STEPS = 12;
// The grid never holds more cells than this; larger bounds get coarser cells.
constexpr double MAX_GRID_CELLS = 1 << 20;
// Segment walks query one box per stretch of about a cell; very long segments use fewer, longer
// stretches.
constexpr double MAX_SEGMENT_PIECES = 4096;
// Cells a segment walk may visit before one scan of its whole box is preferred; well above what a
// motion or sight line of the game visits, so those keep stopping at their first hit.
constexpr double MAX_WALK_CELLS = 1 << 16;

bool valid_number(double v) {
    return std::isfinite(v) && std::abs(v) <= CollisionWorld::MAX_COORDINATE;
}

bool valid_point(Vector2 p) { return valid_number(p.x) && valid_number(p.y); }

bool valid_radius(double r) { return valid_number(r) && r >= 0.0; }

// A margin for broadphase boxes that is large against rounding at the given scale.
double box_tolerance(double scale) { return 1e-9 * (1.0 + scale); }

// Open interiors meet: touching at distance == radius is not an overlap, and neither is a
// penetration within CONTACT_SLOP, so a circle resting on a face that rounding put an ulp into it
// can still glide along. A circle of radius 0 overlaps when its centre is that far inside.
bool circle_overlaps(const Rect2& rect, Vector2 c, double r) {
    const double x0 = rect.position.x, y0 = rect.position.y;
    const double x1 = x0 + rect.size.x, y1 = y0 + rect.size.y;
    const double dx = c.x < x0 ? x0 - c.x : (c.x > x1 ? c.x - x1 : 0.0);
    const double dy = c.y < y0 ? y0 - c.y : (c.y > y1 ? c.y - y1 : 0.0);
    if (dx == 0.0 && dy == 0.0) {
        const double depth = std::min({c.x - x0, x1 - c.x, c.y - y0, y1 - c.y});
        return depth + r > CollisionWorld::CONTACT_SLOP;
    }
    const double reach = r - CollisionWorld::CONTACT_SLOP;
    return reach > 0.0 && dx * dx + dy * dy < reach * reach;
}

// The first t in [0, 1) at which p + t d lies inside the open box, negative when p already does,
// NO_ENTRY when it never does.
double box_entry(Vector2 p, Vector2 d, double x0, double y0, double x1, double y1) {
    double lo = -NO_ENTRY, hi = NO_ENTRY;
    if (d.x == 0.0) {
        if (!(p.x > x0 && p.x < x1)) return NO_ENTRY;
    } else {
        double a = (x0 - p.x) / d.x, b = (x1 - p.x) / d.x;
        if (a > b) std::swap(a, b);
        lo = a;
        hi = b;
    }
    if (d.y == 0.0) {
        if (!(p.y > y0 && p.y < y1)) return NO_ENTRY;
    } else {
        double a = (y0 - p.y) / d.y, b = (y1 - p.y) / d.y;
        if (a > b) std::swap(a, b);
        lo = std::max(lo, a);
        hi = std::min(hi, b);
    }
    if (!(lo < hi) || hi <= 0.0 || lo >= 1.0) return NO_ENTRY;
    return lo;
}

// The first t in [0, 1] at which p + t d lies in the closed box, 0 or less when p already does,
// NO_ENTRY when it never does. `axis` names the face reached last (0 for x, 1 for y).
double closed_box_entry(Vector2 p, Vector2 d, const Rect2& rect, int& axis) {
    const double x0 = rect.position.x, y0 = rect.position.y;
    const double x1 = x0 + rect.size.x, y1 = y0 + rect.size.y;
    double lo = -NO_ENTRY, hi = NO_ENTRY;
    axis = -1;
    if (d.x == 0.0) {
        if (p.x < x0 || p.x > x1) return NO_ENTRY;
    } else {
        double a = (x0 - p.x) / d.x, b = (x1 - p.x) / d.x;
        if (a > b) std::swap(a, b);
        lo = a;
        hi = b;
        axis = 0;
    }
    if (d.y == 0.0) {
        if (p.y < y0 || p.y > y1) return NO_ENTRY;
    } else {
        double a = (y0 - p.y) / d.y, b = (y1 - p.y) / d.y;
        if (a > b) std::swap(a, b);
        if (a > lo) {
            lo = a;
            axis = 1;
        }
        hi = std::min(hi, b);
    }
    if (lo > hi || hi < 0.0 || lo > 1.0) return NO_ENTRY;
    return lo;
}

bool closed_contains(const Rect2& rect, Vector2 p) {
    return p.x >= rect.position.x && p.x <= rect.position.x + rect.size.x &&
           p.y >= rect.position.y && p.y <= rect.position.y + rect.size.y;
}

// The first t in [0, 1) at which p + t d lies inside the open disc of radius r around c,
// negative when p already does, NO_ENTRY when it never does.
double disc_entry(Vector2 p, Vector2 d, Vector2 c, double r) {
    const Vector2 m = p - c;
    const double cc = m.dot(m) - r * r;
    if (cc < 0.0) return -1.0;
    const double b = m.dot(d);
    if (b >= 0.0) return NO_ENTRY;
    const double a = d.dot(d);
    const double disc = b * b - a * cc;
    if (disc <= 0.0) return NO_ENTRY;
    // The smaller root in the form that keeps its precision when it is near 0.
    const double t = cc / (-b + std::sqrt(disc));
    return t < 1.0 ? t : NO_ENTRY;
}

// When a circle of radius r moving from p along d first overlaps the rectangle: the rectangle
// grown by r with rounded corners is the union of two open strips and four open discs.
double sweep_entry(Vector2 p, Vector2 d, double r, const Rect2& rect) {
    const double x0 = rect.position.x, y0 = rect.position.y;
    const double x1 = x0 + rect.size.x, y1 = y0 + rect.size.y;
    if (r == 0.0) return box_entry(p, d, x0, y0, x1, y1);
    if (box_entry(p, d, x0 - r, y0 - r, x1 + r, y1 + r) == NO_ENTRY) return NO_ENTRY;
    double t = box_entry(p, d, x0 - r, y0, x1 + r, y1);
    t = std::min(t, box_entry(p, d, x0, y0 - r, x1, y1 + r));
    t = std::min(t, disc_entry(p, d, {x0, y0}, r));
    t = std::min(t, disc_entry(p, d, {x1, y0}, r));
    t = std::min(t, disc_entry(p, d, {x0, y1}, r));
    t = std::min(t, disc_entry(p, d, {x1, y1}, r));
    return t;
}

bool boxes_meet(const Rect2& rect, double min_x, double min_y, double max_x, double max_y) {
    return rect.position.x <= max_x && rect.position.x + rect.size.x >= min_x &&
           rect.position.y <= max_y && rect.position.y + rect.size.y >= min_y;
}

// Walks the segment from p along d in stretches of about `step`, calling visit_box with each
// stretch's bounding box grown by `pad`, until stop(t at the stretch's end) says so. Only the part
// of the segment near [lo, hi] (grown by pad) is walked.
template <typename VisitBox, typename Stop>
void walk_segment(Vector2 p, Vector2 d, double pad, double step, Vector2 lo, Vector2 hi,
                  VisitBox&& visit_box, Stop&& stop) {
    double ta = 0.0, tb = 1.0;
    const double p_axis[2] = {p.x, p.y}, d_axis[2] = {d.x, d.y};
    const double lo_axis[2] = {lo.x - pad, lo.y - pad}, hi_axis[2] = {hi.x + pad, hi.y + pad};
    for (int axis = 0; axis < 2; ++axis) {
        if (d_axis[axis] == 0.0) {
            if (p_axis[axis] < lo_axis[axis] || p_axis[axis] > hi_axis[axis]) return;
            continue;
        }
        double a = (lo_axis[axis] - p_axis[axis]) / d_axis[axis];
        double b = (hi_axis[axis] - p_axis[axis]) / d_axis[axis];
        if (a > b) std::swap(a, b);
        ta = std::max(ta, a);
        tb = std::min(tb, b);
    }
    if (ta > tb) return;
    const double length = d.length() * (tb - ta);
    const double pieces = std::clamp(std::ceil(length / step), 1.0, MAX_SEGMENT_PIECES);
    const int count = static_cast<int>(pieces);
    Vector2 a = p + d * ta;
    for (int k = 0; k < count; ++k) {
        const double t_end = k + 1 == count ? tb : ta + (tb - ta) * (k + 1) / pieces;
        const Vector2 b = p + d * t_end;
        visit_box(std::min(a.x, b.x) - pad, std::min(a.y, b.y) - pad, std::max(a.x, b.x) + pad,
                  std::max(a.y, b.y) + pad);
        if (stop(t_end)) return;
        a = b;
    }
}

}  // namespace

CollisionWorld::CollisionWorld(double cell_size)
    : requested_cell_size_(std::isfinite(cell_size) && cell_size > 0.0 ? cell_size
                                                                        : DEFAULT_CELL_SIZE) {}

BodyId CollisionWorld::add_static_body(std::span<const Rect2> rects, std::uint32_t layer) {
    if (rects.empty()) {
        last_error_ = "a static body needs at least one rectangle";
        return INVALID_BODY;
    }
    if (rects.size() > MAX_SHAPES - shapes_.size()) {
        last_error_ = "the world would hold more than " + std::to_string(MAX_SHAPES) + " rectangles";
        return INVALID_BODY;
    }
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Rect2& r = rects[i];
        if (!valid_point(r.position) || !valid_point(r.size) || !valid_point(r.end())) {
            last_error_ = "rectangle " + std::to_string(i) + " is not finite or out of range";
            return INVALID_BODY;
        }
        if (!(r.size.x > 0.0 && r.size.y > 0.0)) {
            last_error_ = "rectangle " + std::to_string(i) + " has no area";
            return INVALID_BODY;
        }
    }
    const BodyId id = next_id_++;
    bodies_.push_back({id, layer, shapes_.size(), rects.size()});
    for (const Rect2& r : rects) shapes_.push_back({r, layer, id});
    grid_dirty_ = true;
    last_error_.clear();
    return id;
}

bool CollisionWorld::remove_body(BodyId id) {
    const auto it = std::lower_bound(bodies_.begin(), bodies_.end(), id,
                                     [](const Body& b, BodyId v) { return b.id < v; });
    if (it == bodies_.end() || it->id != id) {
        last_error_ = "no body with id " + std::to_string(id);
        return false;
    }
    const auto first = shapes_.begin() + static_cast<std::ptrdiff_t>(it->first_shape);
    shapes_.erase(first, first + static_cast<std::ptrdiff_t>(it->shape_count));
    for (auto later = it + 1; later != bodies_.end(); ++later) later->first_shape -= it->shape_count;
    bodies_.erase(it);
    grid_dirty_ = true;
    last_error_.clear();
    return true;
}

bool CollisionWorld::has_body(BodyId id) const {
    return std::binary_search(bodies_.begin(), bodies_.end(), Body{id, 0, 0, 0},
                              [](const Body& a, const Body& b) { return a.id < b.id; });
}

void CollisionWorld::_rebuild_grid() const {
    grid_dirty_ = false;
    cell_start_.clear();
    cell_items_.clear();
    large_shapes_.clear();
    stamps_.assign(shapes_.size(), 0);
    stamp_ = 0;
    columns_ = rows_ = 0;
    if (shapes_.empty()) return;

    Vector2 lo = shapes_[0].rect.position, hi = shapes_[0].rect.end();
    for (const Shape& s : shapes_) {
        lo = {std::min(lo.x, s.rect.position.x), std::min(lo.y, s.rect.position.y)};
        hi = {std::max(hi.x, s.rect.end().x), std::max(hi.y, s.rect.end().y)};
    }
    origin_ = lo;
    bounds_end_ = hi;
    cell_size_ = requested_cell_size_;
    auto range_of = [this](const Rect2& r) { return _cells_of(r.position.x, r.position.y, r.end().x, r.end().y); };
    auto cells_in = [](const CellRange& c) {
        return static_cast<std::int64_t>(c.x1 - c.x0 + 1) * static_cast<std::int64_t>(c.y1 - c.y0 + 1);
    };
    // Coarser cells until both the grid and what it files are within bounds. One cell for the
    // whole world files each shape once, and MAX_SHAPES is below MAX_FILED_CELLS, so this ends.
    for (;;) {
        const double columns = std::floor((hi.x - lo.x) / cell_size_) + 1.0;
        const double rows = std::floor((hi.y - lo.y) / cell_size_) + 1.0;
        if (columns * rows > MAX_GRID_CELLS) {
            cell_size_ *= 2.0;
            continue;
        }
        columns_ = static_cast<int>(columns);
        rows_ = static_cast<int>(rows);
        std::int64_t filed = 0;
        for (const Shape& s : shapes_) {
            const CellRange c = range_of(s.rect);
            if (!_large(c)) filed += cells_in(c);
        }
        if (filed <= MAX_FILED_CELLS) break;
        cell_size_ *= 2.0;
    }

    const std::size_t cell_count = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    cell_start_.assign(cell_count + 1, 0);
    for (const Shape& s : shapes_) {
        const CellRange c = range_of(s.rect);
        if (_large(c)) continue;
        for (int y = c.y0; y <= c.y1; ++y)
            for (int x = c.x0; x <= c.x1; ++x) ++cell_start_[static_cast<std::size_t>(y) * columns_ + x + 1];
    }
    for (std::size_t i = 1; i <= cell_count; ++i) cell_start_[i] += cell_start_[i - 1];
    cell_items_.resize(static_cast<std::size_t>(cell_start_[cell_count]));
    std::vector<std::uint64_t> fill(cell_start_.begin(), cell_start_.end() - 1);
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
        const CellRange c = range_of(shapes_[i].rect);
        if (_large(c)) {
            large_shapes_.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        for (int y = c.y0; y <= c.y1; ++y)
            for (int x = c.x0; x <= c.x1; ++x)
                cell_items_[static_cast<std::size_t>(fill[static_cast<std::size_t>(y) * columns_ + x]++)] =
                    static_cast<std::uint32_t>(i);
    }
}

bool CollisionWorld::_large(const CellRange& c) const {
    return static_cast<std::int64_t>(c.x1 - c.x0 + 1) * static_cast<std::int64_t>(c.y1 - c.y0 + 1) >
           MAX_SHAPE_CELLS;
}

std::int64_t CollisionWorld::filed_cells() const {
    if (grid_dirty_) _rebuild_grid();
    return cell_start_.empty() ? 0 : static_cast<std::int64_t>(cell_start_.back());
}

bool CollisionWorld::_refuse_point(Vector2 p, const char* what) const {
    if (valid_point(p)) return false;
    last_error_ = std::string(what) + " is not finite or out of range";
    return true;
}

bool CollisionWorld::_refuse_radius(double radius) const {
    if (valid_radius(radius)) return false;
    last_error_ = "the radius is not finite, out of range or negative";
    return true;
}

int CollisionWorld::_column(double x) const {
    const double c = std::floor((x - origin_.x) / cell_size_);
    if (!(c > 0.0)) return 0;
    return c >= columns_ - 1 ? columns_ - 1 : static_cast<int>(c);
}

int CollisionWorld::_row(double y) const {
    const double c = std::floor((y - origin_.y) / cell_size_);
    if (!(c > 0.0)) return 0;
    return c >= rows_ - 1 ? rows_ - 1 : static_cast<int>(c);
}

CollisionWorld::CellRange CollisionWorld::_cells_of(double min_x, double min_y, double max_x,
                                                    double max_y) const {
    if (columns_ == 0 || max_x < origin_.x || max_y < origin_.y || min_x > bounds_end_.x ||
        min_y > bounds_end_.y) {
        return {};
    }
    return {_column(min_x), _row(min_y), _column(max_x), _row(max_y)};
}

std::uint32_t CollisionWorld::_next_stamp() const {
    if (++stamp_ == 0) {
        std::fill(stamps_.begin(), stamps_.end(), 0);
        stamp_ = 1;
    }
    return stamp_;
}

std::int64_t CollisionWorld::_box_cost(double min_x, double min_y, double max_x, double max_y) const {
    const CellRange c = _cells_of(min_x, min_y, max_x, max_y);
    const std::int64_t cells =
        static_cast<std::int64_t>(c.x1 - c.x0 + 1) * static_cast<std::int64_t>(c.y1 - c.y0 + 1);
    const auto filed = static_cast<std::int64_t>(shapes_.size() - large_shapes_.size());
    return std::min(cells, filed);
}

template <typename Visit>
void CollisionWorld::_visit_box(double min_x, double min_y, double max_x, double max_y,
                                std::uint32_t mask, Visit&& visit) const {
    const std::uint32_t stamp = stamp_;
    const CellRange c = _cells_of(min_x, min_y, max_x, max_y);
    const std::int64_t cells =
        static_cast<std::int64_t>(c.x1 - c.x0 + 1) * static_cast<std::int64_t>(c.y1 - c.y0 + 1);
    if (cells > static_cast<std::int64_t>(shapes_.size() - large_shapes_.size())) {
        // Fewer shapes than cells: look at each filed shape instead (the large ones are the
        // caller's, and come in ascending order).
        std::size_t next_large = 0;
        for (std::uint32_t i = 0; i < shapes_.size(); ++i) {
            if (next_large < large_shapes_.size() && large_shapes_[next_large] == i) {
                ++next_large;
                continue;
            }
            if (stamps_[i] == stamp || !(shapes_[i].layer & mask) ||
                !boxes_meet(shapes_[i].rect, min_x, min_y, max_x, max_y))
                continue;
            stamps_[i] = stamp;
            visit(i);
        }
        return;
    }
    for (int y = c.y0; y <= c.y1; ++y) {
        for (int x = c.x0; x <= c.x1; ++x) {
            const std::size_t cell = static_cast<std::size_t>(y) * columns_ + x;
            for (std::uint64_t k = cell_start_[cell]; k < cell_start_[cell + 1]; ++k) {
                const std::uint32_t i = cell_items_[static_cast<std::size_t>(k)];
                // Marked only once visited: a later box of the same walk may meet it.
                if (stamps_[i] == stamp || !(shapes_[i].layer & mask) ||
                    !boxes_meet(shapes_[i].rect, min_x, min_y, max_x, max_y))
                    continue;
                stamps_[i] = stamp;
                visit(i);
            }
        }
    }
}

template <typename Visit, typename Done>
void CollisionWorld::_visit_segment(Vector2 p, Vector2 d, double pad, std::uint32_t mask, Visit&& visit,
                                    Done&& done) const {
    const Vector2 end = p + d;
    const double min_x = std::min(p.x, end.x) - pad, min_y = std::min(p.y, end.y) - pad;
    const double max_x = std::max(p.x, end.x) + pad, max_y = std::max(p.y, end.y) + pad;
    const std::int64_t whole = _box_cost(min_x, min_y, max_x, max_y);
    if (whole == 0) return;  // no filed shape can be met
    // What the walk's stretch boxes may visit at most: a wide pad makes neighbouring boxes
    // overlap almost wholly, and then one scan of the whole box is far cheaper.
    const double pieces = std::clamp(std::ceil(d.length() / cell_size_), 1.0, MAX_SEGMENT_PIECES);
    const auto span = [&](double extent, int cells) {
        return std::min(std::floor((extent / pieces + 2.0 * pad) / cell_size_) + 2.0, static_cast<double>(cells));
    };
    const double walked = pieces * span(std::abs(d.x), columns_) * span(std::abs(d.y), rows_);
    if (walked > MAX_WALK_CELLS && walked > static_cast<double>(whole)) {
        _visit_box(min_x, min_y, max_x, max_y, mask, visit);
        return;
    }
    walk_segment(
        p, d, pad, cell_size_, origin_, bounds_end_,
        [&](double x0, double y0, double x1, double y1) { _visit_box(x0, y0, x1, y1, mask, visit); }, done);
}

long CollisionWorld::_first_overlap(Vector2 center, double radius, std::uint32_t mask) const {
    if (grid_dirty_) _rebuild_grid();
    _next_stamp();
    long first = -1;
    const double pad = radius + box_tolerance(std::max(std::abs(center.x), std::abs(center.y)));
    auto consider = [&](std::uint32_t i) {
        if ((first < 0 || static_cast<long>(i) < first) &&
            circle_overlaps(shapes_[i].rect, center, radius))
            first = static_cast<long>(i);
    };
    for (const std::uint32_t i : large_shapes_)
        if (shapes_[i].layer & mask) consider(i);
    _visit_box(center.x - pad, center.y - pad, center.x + pad, center.y + pad, mask, consider);
    return first;
}

bool CollisionWorld::intersect_circle(Vector2 center, double radius, std::uint32_t mask) const {
    if (_refuse_point(center, "the centre") || _refuse_radius(radius)) return true;
    last_error_.clear();
    return _first_overlap(center, radius, mask) >= 0;
}

bool CollisionWorld::intersect_point(Vector2 point, std::uint32_t mask) const {
    if (_refuse_point(point, "the point")) return true;
    last_error_.clear();
    if (grid_dirty_) _rebuild_grid();
    for (const std::uint32_t i : large_shapes_)
        if ((shapes_[i].layer & mask) && closed_contains(shapes_[i].rect, point)) return true;
    _next_stamp();
    bool inside = false;
    const double pad = box_tolerance(std::max(std::abs(point.x), std::abs(point.y)));
    _visit_box(point.x - pad, point.y - pad, point.x + pad, point.y + pad, mask,
               [&](std::uint32_t i) { inside = inside || closed_contains(shapes_[i].rect, point); });
    return inside;
}

bool CollisionWorld::intersect_ray(Vector2 from, Vector2 to, std::uint32_t mask) const {
    RayHit ignored;
    return intersect_ray(from, to, mask, ignored);
}

bool CollisionWorld::intersect_ray(Vector2 from, Vector2 to, std::uint32_t mask,
                                   RayHit& out) const {
    out = {};
    if (_refuse_point(from, "the start") || _refuse_point(to, "the end")) {
        if (valid_point(from)) out.point = from;
        return true;
    }
    last_error_.clear();
    if (grid_dirty_) _rebuild_grid();
    if (shapes_.empty()) return false;
    const Vector2 d = to - from;
    double best_t = NO_ENTRY;
    long best = -1;
    int best_axis = -1;
    auto consider = [&](std::uint32_t i) {
        int axis = -1;
        double t = closed_box_entry(from, d, shapes_[i].rect, axis);
        if (t == NO_ENTRY) return;
        if (t <= 0.0) {
            t = 0.0;
            axis = -1;
        }
        if (t < best_t || (t == best_t && static_cast<long>(i) < best)) {
            best_t = t;
            best = static_cast<long>(i);
            best_axis = axis;
        }
    };
    for (const std::uint32_t i : large_shapes_)
        if (shapes_[i].layer & mask) consider(i);
    _next_stamp();
    const double scale = std::max({std::abs(from.x), std::abs(from.y), std::abs(to.x), std::abs(to.y)});
    _visit_segment(from, d, box_tolerance(scale), mask, consider, [&](double t_end) { return best_t < t_end; });
    if (best < 0) return false;
    out.fraction = best_t;
    out.point = best_t == 0.0 ? from : from + d * best_t;
    if (best_axis == 0) out.normal = {d.x > 0.0 ? -1.0 : 1.0, 0.0};
    if (best_axis == 1) out.normal = {0.0, d.y > 0.0 ? -1.0 : 1.0};
    out.body = shapes_[static_cast<std::size_t>(best)].body;
    return true;
}

double CollisionWorld::cast_circle(Vector2 from, Vector2 motion, double radius,
                                   std::uint32_t mask) const {
    CastHit ignored;
    return cast_circle(from, motion, radius, mask, ignored);
}

double CollisionWorld::cast_circle(Vector2 from, Vector2 motion, double radius, std::uint32_t mask,
                                   CastHit& out) const {
    out = {};
    if (_refuse_point(from, "the start") || _refuse_point(motion, "the motion") || _refuse_radius(radius) ||
        _refuse_point(from + motion, "the end of the motion")) {
        out.hit = true;
        return 0.0;
    }
    last_error_.clear();
    const long inside = _first_overlap(from, radius, mask);
    if (inside >= 0) {
        const Shape& s = shapes_[static_cast<std::size_t>(inside)];
        out = {true, _contact_normal(s.rect, from), s.body};
        return 0.0;
    }
    if (motion.length_squared() == 0.0 || shapes_.empty()) return 1.0;

    // Entries are found for the radius the overlap test uses, so a circle within the slop of a
    // face glides along it instead of stopping.
    const double sweep_radius = std::max(0.0, radius - CONTACT_SLOP);
    double best_t = NO_ENTRY;
    long best = -1;
    auto consider = [&](std::uint32_t i) {
        const Rect2& r = shapes_[i].rect;
        double t = sweep_entry(from, motion, sweep_radius, r);
        if (t == NO_ENTRY) return;
        if (t < 0.0) {
            // Rounding puts the start inside although the overlap test did not: a circle touching
            // the rectangle is blocked only when it moves into it.
            if (motion.dot(_contact_normal(r, from)) >= 0.0) return;
            t = 0.0;
        }
        if (t < best_t || (t == best_t && static_cast<long>(i) < best)) {
            best_t = t;
            best = static_cast<long>(i);
        }
    };
    for (const std::uint32_t i : large_shapes_)
        if (shapes_[i].layer & mask) consider(i);
    _next_stamp();
    const Vector2 to = from + motion;
    const double scale = std::max({std::abs(from.x), std::abs(from.y), std::abs(to.x), std::abs(to.y)});
    _visit_segment(from, motion, radius + box_tolerance(scale), mask, consider,
                   [&](double t_end) { return best_t < t_end; });

    // Back off from the contact and prove the resting place free with the overlap test itself.
    const double base = best >= 0 ? best_t : 1.0;
    double step = BACK_OFF / motion.length();
    double fraction = best >= 0 ? base - step : 1.0;
    long blocker = best;
    for (int k = 0;; ++k) {
        if (!(fraction > 0.0)) {
            fraction = 0.0;
            break;
        }
        const long overlap = _first_overlap(from + motion * fraction, radius, mask);
        if (overlap < 0) break;
        if (blocker < 0) blocker = overlap;
        if (k == MAX_BACK_OFF_STEPS) {
            fraction = 0.0;
            break;
        }
        step *= 4.0;
        fraction = base - step;
    }
    if (blocker >= 0) {
        const Shape& s = shapes_[static_cast<std::size_t>(blocker)];
        const Vector2 rest = fraction == 0.0 ? from : from + motion * fraction;
        out = {true, _contact_normal(s.rect, rest), s.body};
    }
    return fraction;
}

BodyMotion CollisionWorld::_move(Vector2 position, double radius, Vector2 motion,
                                 std::uint32_t mask, int casts) const {
    BodyMotion result;
    result.position = position;
    if (_refuse_point(position, "the position") || _refuse_point(motion, "the motion") || _refuse_radius(radius)) {
        result.collided = true;
        return result;
    }
    last_error_.clear();
    Vector2 remaining = motion;
    for (int i = 0; i < casts && remaining.length_squared() > 0.0; ++i) {
        CastHit hit;
        const double fraction = cast_circle(result.position, remaining, radius, mask, hit);
        // The same expression the cast proved free.
        if (fraction > 0.0) result.position = result.position + remaining * fraction;
        if (!hit.hit) break;
        result.collided = true;
        result.normal = hit.normal;
        result.body = hit.body;
        Vector2 rest = remaining * (1.0 - fraction);
        const double into = rest.dot(hit.normal);
        if (into < 0.0) rest -= hit.normal * into;
        remaining = rest;
    }
    return result;
}

BodyMotion CollisionWorld::slide(Vector2 position, double radius, Vector2 motion,
                                 std::uint32_t mask) const {
    return _move(position, radius, motion, mask, SLIDE_ITERATIONS);
}

BodyMotion CollisionWorld::move_and_slide_once(Vector2 position, double radius, Vector2 motion,
                                               std::uint32_t mask) const {
    return _move(position, radius, motion, mask, 2);
}

BodyMotion CollisionWorld::move_until_contact(Vector2 position, double radius, Vector2 motion,
                                              std::uint32_t mask) const {
    return _move(position, radius, motion, mask, 1);
}

Vector2 CollisionWorld::_contact_normal(const Rect2& rect, Vector2 center) {
    if (!center.is_finite()) return {};
    const double x0 = rect.position.x, y0 = rect.position.y;
    const double x1 = x0 + rect.size.x, y1 = y0 + rect.size.y;
    const Vector2 closest{std::clamp(center.x, x0, std::max(x0, x1)),
                          std::clamp(center.y, y0, std::max(y0, y1))};
    const Vector2 away = center - closest;
    const double length = away.length();
    if (length > 0.0) return away / length;
    // In or on the rectangle: out through the nearest face, the first of equals in this order.
    const double depth[4] = {center.x - x0, x1 - center.x, center.y - y0, y1 - center.y};
    const Vector2 faces[4] = {{-1.0, 0.0}, {1.0, 0.0}, {0.0, -1.0}, {0.0, 1.0}};
    int nearest = 0;
    for (int i = 1; i < 4; ++i)
        if (depth[i] < depth[nearest]) nearest = i;
    return faces[nearest];
}

}  // namespace engine
