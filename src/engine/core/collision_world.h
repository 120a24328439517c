#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/rect2.h"
#include "engine/core/vector2.h"

namespace engine {

using BodyId = std::uint64_t;
inline constexpr BodyId INVALID_BODY = 0;

// The first thing a segment runs into.
struct RayHit {
    Vector2 point;         // where the segment first touches the rectangle
    Vector2 normal;        // outward normal of the face reached; zero when it starts in or on it
    BodyId body = INVALID_BODY;
    double fraction = 0.0; // 0..1 along from -> to
};

// What stopped a swept circle. `hit` is false when the whole motion was free.
struct CastHit {
    bool hit = false;
    Vector2 normal;        // unit, from the closest point of the rectangle towards the circle
    BodyId body = INVALID_BODY;
};

// Where a kinematic circle ended up after one of the body motions.
struct BodyMotion {
    Vector2 position;
    bool collided = false; // some part of the motion was stopped by a solid
    Vector2 normal;        // normal of the last contact; zero without contact
    BodyId body = INVALID_BODY;
};

// Static solids made of axis-aligned rectangles, with circle, point, ray and swept-circle queries
// and the three ways a kinematic circle moves among them.
//
// Circles overlap a rectangle when the open interiors meet: a circle exactly touching it
// (distance equal to its radius, give or take CONTACT_SLOP) does not overlap, so bodies may rest
// against walls and glide along them; a circle of radius 0 overlaps only when its centre is
// inside. Points and rays count touching: a point on an edge is inside, and a segment that
// touches a rectangle at all, running along an edge or through a corner, hits it. Walls are built
// of many rectangles sharing edges, and a sight line along such a seam must not see through.
//
// Inputs that are not finite, or whose magnitude exceeds MAX_COORDINATE (the end of a motion
// included), and negative or non-finite radii are refused, and a refusal never reads as "all
// clear": the overlap and point queries answer true, a ray hits at fraction 0 with no body, a cast
// answers 0 with a hit of no body, and a motion leaves the body where it was, collided. Every query
// sets last_error() on a refusal and clears it otherwise.
//
// The broadphase is bounded whatever the input: at most MAX_SHAPES rectangles, a rectangle that
// would cover more than MAX_SHAPE_CELLS cells is kept aside and tested by every query, and cells
// grow coarser until the grid files at most MAX_FILED_CELLS entries (counted in 64 bits). So is a
// query's cost: a box that covers more cells than the grid files shapes tests the shapes directly,
// and a segment whose stretch boxes would visit more than its whole padded box scans that box once,
// so no query visits more than about one grid's worth of cells, whatever its radius and length.
//
// Queries keep scratch state, so one world must not be queried from two threads at once.
class CollisionWorld {
public:
    static constexpr double DEFAULT_CELL_SIZE = 64.0;
    static constexpr double MAX_COORDINATE = 1e12;
    // Penetrations up to this depth (px) count as touching, not overlapping.
    static constexpr double CONTACT_SLOP = 1e-9;
    static constexpr int SLIDE_ITERATIONS = 4;
    // Rectangles in the whole world; far beyond any map, and what a shape index holds.
    static constexpr std::size_t MAX_SHAPES = std::size_t{1} << 20;
    // Cells one rectangle may be filed in before it is kept aside.
    static constexpr std::int64_t MAX_SHAPE_CELLS = 1024;
    // Entries of all rectangles in all cells together.
    static constexpr std::int64_t MAX_FILED_CELLS = std::int64_t{1} << 22;

    explicit CollisionWorld(double cell_size = DEFAULT_CELL_SIZE);

    // A static body on `layer` (a bit set) made of `rects`, each with a positive width and height.
    // Returns its id, or INVALID_BODY with last_error set (also when the world would pass
    // MAX_SHAPES rectangles).
    BodyId add_static_body(std::span<const Rect2> rects, std::uint32_t layer);
    bool remove_body(BodyId id);
    bool has_body(BodyId id) const;
    std::size_t body_count() const { return bodies_.size(); }
    std::size_t shape_count() const { return shapes_.size(); }
    const std::string& last_error() const { return last_error_; }
    // Entries the broadphase grid holds now (rebuilt first when bodies changed).
    std::int64_t filed_cells() const;

    // True when a circle at `center` overlaps a rectangle of a body whose layer meets `mask`.
    bool intersect_circle(Vector2 center, double radius, std::uint32_t mask) const;
    // True when `point` lies in or on such a rectangle.
    bool intersect_point(Vector2 point, std::uint32_t mask) const;
    // The first rectangle that the segment from -> to touches. A segment that starts in or on a
    // rectangle hits it at fraction 0 with a zero normal; a segment of length 0 hits when its
    // point does.
    bool intersect_ray(Vector2 from, Vector2 to, std::uint32_t mask, RayHit& out) const;
    bool intersect_ray(Vector2 from, Vector2 to, std::uint32_t mask) const;

    // The largest safe fraction 0..1 of `motion` for a circle starting at `from`: the circle at
    // from + motion * fraction overlaps nothing (it may touch). 0 when it overlaps at `from`,
    // 1 when the whole motion is free.
    double cast_circle(Vector2 from, Vector2 motion, double radius, std::uint32_t mask) const;
    double cast_circle(Vector2 from, Vector2 motion, double radius, std::uint32_t mask,
                       CastHit& out) const;

    // The body motions. A body that starts overlapping a solid does not move; it reports the
    // contact with the normal pointing out.
    //
    // Moves and slides along solids: up to SLIDE_ITERATIONS casts, each dropping the part of the
    // remaining motion that points into the contact normal.
    BodyMotion slide(Vector2 position, double radius, Vector2 motion, std::uint32_t mask) const;
    // One collision test, and on contact one more move by the rest slid along the contact normal.
    BodyMotion move_and_slide_once(Vector2 position, double radius, Vector2 motion,
                                   std::uint32_t mask) const;
    // Moves until the first contact and stops there.
    BodyMotion move_until_contact(Vector2 position, double radius, Vector2 motion,
                                  std::uint32_t mask) const;

private:
    struct Shape {
        Rect2 rect;
        std::uint32_t layer = 0;
        BodyId body = INVALID_BODY;
    };
    struct Body {
        BodyId id = INVALID_BODY;
        std::uint32_t layer = 0;
        std::size_t first_shape = 0;
        std::size_t shape_count = 0;
    };
    // Column and row ranges of the broadphase grid, both ends included.
    struct CellRange {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    };

    // The outward normal of `rect` seen from `center`: from the closest point of the rectangle,
    // or, when the centre lies in or on it, the face nearest to the centre.
    static Vector2 _contact_normal(const Rect2& rect, Vector2 center);
    void _rebuild_grid() const;
    CellRange _cells_of(double min_x, double min_y, double max_x, double max_y) const;
    int _column(double x) const;
    int _row(double y) const;
    std::uint32_t _next_stamp() const;
    bool _large(const CellRange& cells) const;
    // Refusal of a query: false for input it can answer, else true with last_error set.
    bool _refuse_point(Vector2 p, const char* what) const;
    bool _refuse_radius(double radius) const;
    // Calls visit(shape index) once per query stamp for each filed shape of a matching layer
    // whose rectangle meets the box.
    template <typename Visit>
    void _visit_box(double min_x, double min_y, double max_x, double max_y, std::uint32_t mask,
                    Visit&& visit) const;
    // What _visit_box of the box costs, in cells or shapes looked at.
    std::int64_t _box_cost(double min_x, double min_y, double max_x, double max_y) const;
    // _visit_box for the stretches of the segment from p along d grown by pad, nearest first,
    // until done(t at the stretch's end); or, when the stretches together would cost more, once
    // for the segment's whole padded box.
    template <typename Visit, typename Done>
    void _visit_segment(Vector2 p, Vector2 d, double pad, std::uint32_t mask, Visit&& visit, Done&& done) const;
    // The lowest shape index that a circle at `center` overlaps, or -1.
    long _first_overlap(Vector2 center, double radius, std::uint32_t mask) const;
    BodyMotion _move(Vector2 position, double radius, Vector2 motion, std::uint32_t mask,
                     int casts) const;

    double requested_cell_size_;
    std::vector<Body> bodies_;
    std::vector<Shape> shapes_;
    BodyId next_id_ = 1;
    mutable std::string last_error_;

    // Broadphase, rebuilt lazily after bodies change: a grid over the bounds of all shapes in
    // compressed rows (cell_start_ indexes cell_items_), plus shapes too big to file per cell.
    mutable bool grid_dirty_ = true;
    mutable double cell_size_ = DEFAULT_CELL_SIZE;
    mutable Vector2 origin_;
    mutable Vector2 bounds_end_;
    mutable int columns_ = 0;
    mutable int rows_ = 0;
    mutable std::vector<std::uint64_t> cell_start_;
    mutable std::vector<std::uint32_t> cell_items_;
    mutable std::vector<std::uint32_t> large_shapes_;
    // Visit marks so a shape filed in many cells is tested once per query.
    mutable std::vector<std::uint32_t> stamps_;
    mutable std::uint32_t stamp_ = 0;
};

}  // namespace engine
