/*
 * Draws shapes into plain vertex and index buffers and measures the result instead of comparing
 * vertices, so the checks hold for whatever triangles the builder picks. Two measures do most of
 * the work: the alpha summed over the whole mesh, which must match the shape's true area, and the
 * alpha at one point, which shows where an edge lies and how it fades. The static helpers for arcs
 * and triangulation are checked directly on the points and indices they return.
 */
#include "engine/sdl/geometry_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace engine {
namespace {

constexpr SDL_Color WHITE{255, 255, 255, 255};

// Owns the buffers that its builders write to, so it must outlive them. The feather is the width
// of the edge fade and defaults to one pixel.
struct Mesh {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    GeometryBuilder builder(double feather = 1.0) { return GeometryBuilder(vertices, indices, feather); }
};

Vector2 at(const SDL_Vertex& v) { return {v.position.x, v.position.y}; }

// The absolute value makes the result the same for both windings.
double triangle_area(Vector2 a, Vector2 b, Vector2 c) { return std::abs((b - a).cross(c - a)) * 0.5; }

// The integral of alpha over the mesh: for a correct feathered edge it equals the true area, since
// the fade inside the edge and the fade outside it balance.
double covered_area(const Mesh& m) {
    double sum = 0.0;
    // Testing i + 2 rather than size() - 2 keeps the unsigned arithmetic from wrapping on an empty
    // mesh.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const SDL_Vertex& a = m.vertices[static_cast<std::size_t>(m.indices[i])];
        const SDL_Vertex& b = m.vertices[static_cast<std::size_t>(m.indices[i + 1])];
        const SDL_Vertex& c = m.vertices[static_cast<std::size_t>(m.indices[i + 2])];
        // Alpha runs linearly across a triangle, so its integral is the area times the mean of the
        // corner alphas. Corners of 255, 255 and 0 count two thirds of the area.
        const double alpha = (a.color.a + b.color.a + c.color.a) / (3.0 * 255.0);
        sum += triangle_area(at(a), at(b), at(c)) * alpha;
    }
    return sum;
}

// Alpha at a point (0..1): the highest of the triangles holding it.
double coverage(const Mesh& m, Vector2 p) {
    double best = 0.0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const SDL_Vertex& a = m.vertices[static_cast<std::size_t>(m.indices[i])];
        const SDL_Vertex& b = m.vertices[static_cast<std::size_t>(m.indices[i + 1])];
        const SDL_Vertex& c = m.vertices[static_cast<std::size_t>(m.indices[i + 2])];
        // Twice the signed area. The weights below are divided by it with its sign, so a point
        // inside gets positive weights in either winding.
        const double area = (at(b) - at(a)).cross(at(c) - at(a));
        // A triangle without area would make the weights divide by zero.
        if (std::abs(area) < 1e-12) continue;
        const double wa = (at(b) - p).cross(at(c) - p) / area;
        const double wb = (at(c) - p).cross(at(a) - p) / area;
        const double wc = 1.0 - wa - wb;
        // The small tolerance keeps a point on a shared edge from being missed by both neighbours
        // through rounding.
        if (wa < -1e-9 || wb < -1e-9 || wc < -1e-9) continue;
        // The maximum is taken, not the sum, because a point on a shared edge lies in two
        // triangles and would count twice.
        best = std::max(best, (wa * a.color.a + wb * b.color.a + wc * c.color.a) / 255.0);
    }
    return best;
}

// Sums the cross products of neighbouring corners, wrapping from the last to the first. It holds
// for simple polygons in either winding: a 10 x 10 square gives 0 + 100 + 100 + 0, halved to 100.
double shoelace(const std::vector<Vector2>& p) {
    double s = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) s += p[i].cross(p[(i + 1) % p.size()]);
    return std::abs(s) * 0.5;
}

// Corners alternate between the outer and the inner radius, pi / tips apart, and begin with a tip
// at the smallest y. Five tips give ten corners, 36 degrees apart.
std::vector<Vector2> star(Vector2 c, double outer, double inner, int tips) {
    std::vector<Vector2> p;
    for (int i = 0; i < tips * 2; ++i) {
        p.push_back(c + Vector2::from_angle(-std::numbers::pi / 2 + i * std::numbers::pi / tips) * (i % 2 ? inner : outer));
    }
    return p;
}

TEST(GeometryBuilder, FilledShapesCoverTheirTrueArea) {
    const std::vector<Vector2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<Vector2> reversed{{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    const std::vector<Vector2> spiky = star({50, 50}, 40, 15, 5);
    struct Case {
        const char* name;
        std::vector<Vector2> points;
        Transform2D xf;
        double area;
    };
    // Moving and turning leave the area alone, while scaling multiplies it by both factors: 100 *
    // 3 * 3 = 900 for the square, and 0.3 for the star squashed on one axis.
    const Case cases[] = {
        {"square", square, {}, 100.0},
        {"square, other winding", reversed, {}, 100.0},
        {"square scaled 3x", square, Transform2D::make({5, 5}, 0.4, {3, 3}), 900.0},
        {"star", spiky, {}, shoelace(spiky)},
        {"star squashed", spiky, Transform2D{{1, 0}, {0, 0.3}, {}}, shoelace(spiky) * 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh m;
        m.builder().fill_polygon(c.points, c.xf, WHITE);
        ASSERT_FALSE(m.indices.empty());
        // The fixed part of the tolerance leaves room for the fade around the corners, which does
        // not balance exactly there.
        EXPECT_NEAR(covered_area(m), c.area, c.area * 0.02 + 1.5);
    }
}

TEST(GeometryBuilder, FilledEdgeFadesAcrossTheTrueEdge) {
    Mesh m;
    // A feather of 1 reaches half a pixel to each side of the edge, so samples 0.6 away on either
    // side must be fully opaque or fully clear.
    m.builder(1.0).fill_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {}, WHITE);
    EXPECT_DOUBLE_EQ(coverage(m, {5, 5}), 1.0);
    EXPECT_NEAR(coverage(m, {5, 0.6}), 1.0, 1e-9);   // inside the core
    EXPECT_NEAR(coverage(m, {5, 0.0}), 0.5, 0.01);   // the true edge
    EXPECT_NEAR(coverage(m, {5, -0.6}), 0.0, 1e-9);  // beyond the fade
}

TEST(GeometryBuilder, StrokesCoverLengthTimesWidthAtEveryScale) {
    // Widths below the feather are included on purpose: such a line is thinner than its own fade,
    // yet its total alpha must still match its area.
    for (double width : {0.25, 0.5, 1.0, 2.0, 4.0, 10.0}) {
        for (double scale : {1.0, 2.5}) {
            SCOPED_TRACE("width " + std::to_string(width) + " scale " + std::to_string(scale));
            Mesh m;
            const Transform2D xf = Transform2D::make({3, 7}, 0.3, {scale, scale});
            m.builder().stroke_polyline({{0, 0}, {100, 0}}, false, width, xf, WHITE);
            // The width is scaled along with the length, so the area grows with the square of the
            // scale: width 2 at scale 2.5 gives 100 * 2 * 6.25 = 1250.
            const double expected = 100.0 * width * scale * scale;
            EXPECT_NEAR(covered_area(m), expected, expected * 0.02 + 0.5);
        }
    }
}

TEST(GeometryBuilder, LineEdgesAndButtEndsSitOnTheTrueOutline) {
    Mesh m;
    // Width 4 puts the edges at y = 2 and y = -2, with the fade running from 1.5 to 2.5 pixels off
    // the centre line.
    m.builder(1.0).stroke_polyline({{0, 0}, {100, 0}}, false, 4.0, {}, WHITE);
    EXPECT_DOUBLE_EQ(coverage(m, {50, 0}), 1.0);
    EXPECT_NEAR(coverage(m, {50, 2.0}), 0.5, 0.01);
    EXPECT_NEAR(coverage(m, {50, -2.0}), 0.5, 0.01);
    EXPECT_DOUBLE_EQ(coverage(m, {50, 2.6}), 0.0);
    // A butt end stops at the end point itself, so the point is half covered and nothing is left
    // 0.6 beyond it.
    EXPECT_NEAR(coverage(m, {100, 0}), 0.5, 0.01);
    EXPECT_NEAR(coverage(m, {0, 0}), 0.5, 0.01);
    EXPECT_DOUBLE_EQ(coverage(m, {100.6, 0}), 0.0);
    EXPECT_DOUBLE_EQ(coverage(m, {-0.6, 1.0}), 0.0);
}

TEST(GeometryBuilder, ClosedOutlinesHaveNoSeam) {
    Mesh m;
    m.builder().stroke_polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, 2.0, {}, WHITE);
    // The ring is the 12 x 12 outer square less the 8 x 8 hole: 144 - 64 = 80, the same as length
    // 40 times width 2.
    EXPECT_NEAR(covered_area(m), 40.0 * 2.0, 1.0);
    // The first point is where the outline closes, so a gap or a faded butt end there would show
    // as less than full alpha.
    for (Vector2 corner : {Vector2{0, 0}, Vector2{10, 0}, Vector2{10, 10}, Vector2{0, 10}}) {
        EXPECT_DOUBLE_EQ(coverage(m, corner), 1.0);
    }
    EXPECT_DOUBLE_EQ(coverage(m, {5, 5}), 0.0);  // the hole stays open
}

TEST(GeometryBuilder, SharpTurnsGetRoundJoinsInsteadOfLongMiters) {
    Mesh m;
    const double half = 5.0;
    // A hairpin: a miter here would reach far below the joint.
    m.builder(1.0).stroke_polyline({{-20, -100}, {0, 0}, {20, -100}}, false, half * 2.0, {}, WHITE);
    // The outer sides of the legs face atan(20 / 100), about 0.197 radians, below the horizontal.
    // The round join therefore spans about 0.2 to pi - 0.2, and only there is the outline a circle
    // around the joint.
    for (double angle = 0.2; angle < std::numbers::pi - 0.2; angle += 0.1) {
        const Vector2 outward = Vector2::from_angle(angle);  // the lower half, outside the turn
        // Both samples sit past the half-pixel fade around radius 5: 4.4 must be full and 5.6
        // empty.
        EXPECT_DOUBLE_EQ(coverage(m, outward * (half - 0.6)), 1.0) << angle;
        EXPECT_DOUBLE_EQ(coverage(m, outward * (half + 0.6)), 0.0) << angle;
    }
}

TEST(GeometryBuilder, ArcsStayWithinAQuarterPixelOfTheCircle) {
    for (double radius : {2.0, 20.0, 200.0, 2000.0}) {
        const auto points = GeometryBuilder::arc_points({0, 0}, radius, 0.0, 2 * std::numbers::pi, 1.0);
        // Even the smallest circle here gets at least 12 segments, which takes 13 points because a
        // full turn repeats its first point at the end.
        ASSERT_GE(points.size(), 13u);
        EXPECT_NEAR(points.front().distance_to(points.back()), 0.0, 1e-9);
        const double step = 2 * std::numbers::pi / static_cast<double>(points.size() - 1);
        // The sagitta is the widest gap between a chord and its arc. At radius 200, a gap of 0.25
        // allows a step of about 0.1 radians, so the full circle needs at least 63 segments.
        const double sagitta = radius * (1.0 - std::cos(step / 2.0));
        EXPECT_LE(sagitta, 0.25 + 1e-9) << radius;
    }
    // The segment count follows the size on screen, not the local radius.
    EXPECT_GT(GeometryBuilder::arc_points({0, 0}, 20.0, 0.0, 1.0, 4.0).size(),
              GeometryBuilder::arc_points({0, 0}, 20.0, 0.0, 1.0, 1.0).size());
}

TEST(GeometryBuilder, DegenerateInputDrawsNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Mesh m;
    // One builder takes all the calls and the buffers are checked once at the end, so a single
    // triangle from any call fails the test.
    GeometryBuilder b = m.builder();
    b.fill_polygon({{0, 0}, {10, 0}}, {}, WHITE);
    b.fill_polygon({{0, 0}, {10, 0}, {20, 0}}, {}, WHITE);  // flat
    b.fill_polygon({{0, 0}, {nan, 0}, {5, 5}}, {}, WHITE);
    b.stroke_polyline({{3, 3}, {3, 3}}, false, 2.0, {}, WHITE);
    b.stroke_polyline({{0, 0}, {nan, 1}}, false, 2.0, {}, WHITE);
    // An all-zero basis collapses the line to one point, although its local points differ.
    b.stroke_polyline({{0, 0}, {10, 0}}, false, 2.0, Transform2D{{0, 0}, {0, 0}, {}}, WHITE);
    // The shape is valid, but with zero alpha it could not be seen.
    b.fill_polygon({{0, 0}, {10, 0}, {10, 10}}, {}, SDL_Color{255, 255, 255, 0});
    EXPECT_TRUE(m.indices.empty());
}

TEST(GeometryBuilder, EarClippingTriangulatesConcavePolygons) {
    // An L and the chest lid's seam shape, in both windings.
    const std::vector<Vector2> ell{{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}};
    const std::vector<Vector2> lid{{0, 0}, {1, 0}, {1, 0.48}, {0.84, 0.48}, {0.31, 0.66}, {0.16, 0.38}, {0, 0.38}};
    for (const auto& shape : {ell, lid, std::vector<Vector2>(ell.rbegin(), ell.rend())}) {
        const std::vector<int> tris = GeometryBuilder::triangulate(shape);
        // A simple polygon of n corners splits into n - 2 triangles: the L has 6 corners, so 4
        // triangles and 12 indices.
        ASSERT_EQ(tris.size(), (shape.size() - 2) * 3);
        double sum = 0.0;
        for (std::size_t i = 0; i < tris.size(); i += 3) {
            sum += triangle_area(shape[static_cast<std::size_t>(tris[i])], shape[static_cast<std::size_t>(tris[i + 1])],
                                 shape[static_cast<std::size_t>(tris[i + 2])]);
        }
        // With absolute areas, an overlap or a triangle across the notch would push the sum above
        // the polygon's area, which is 500 for the L.
        EXPECT_NEAR(sum, shoelace(shape), 1e-9);
    }
    EXPECT_TRUE(GeometryBuilder::triangulate({{0, 0}, {1, 1}}).empty());
    // A bow tie is not simple; it must still come back without hanging.
    const auto bowtie = GeometryBuilder::triangulate({{0, 0}, {10, 10}, {10, 0}, {0, 10}, {-5, 5}});
    // The number of triangles is left open for such a shape; only whole triples are required.
    EXPECT_EQ(bowtie.size() % 3, 0u);
}

// The software rasteriser walks every pixel of a triangle's bounding box. Cut into pieces, a
// long diagonal fill or stroke makes triangles whose boxes add up to a small part of what its
// whole edges make, and covers the same area.
TEST(GeometryBuilder, LongDiagonalEdgesAreCutSoTrianglesStayNearTheirArea) {
    // Adds up the bounding boxes of the triangles, which stands for the pixels the rasteriser has
    // to visit.
    auto boxes = [](const Mesh& m) {
        double sum = 0.0;
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const Vector2 a = at(m.vertices[static_cast<std::size_t>(m.indices[i])]);
            const Vector2 b = at(m.vertices[static_cast<std::size_t>(m.indices[i + 1])]);
            const Vector2 c = at(m.vertices[static_cast<std::size_t>(m.indices[i + 2])]);
            sum += (std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x})) *
                   (std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y}));
        }
        return sum;
    };
    // Both are unit vectors at right angles, so the lane below is exactly 300 long and 20 wide.
    const Vector2 along = Vector2::from_angle(0.7), across{-along.y, along.x};
    const Vector2 o{20.0, 20.0};
    const std::vector<Vector2> lane{o - across * 10.0, o + along * 300.0 - across * 10.0,
                                    o + along * 300.0 + across * 10.0, o + across * 10.0};
    for (const bool stroke : {false, true}) {
        Mesh whole, cut;
        for (Mesh* m : {&whole, &cut}) {
            GeometryBuilder b = m->builder(1.5);
            // The piece length has to be set before the shape is drawn. It is the only difference
            // between the two meshes.
            if (m == &cut) b.set_diagonal_piece(16.0);
            if (stroke) {
                b.stroke_polyline({o, o + along * 300.0}, false, 3.0, Transform2D{}, WHITE);
            } else {
                b.fill_polygon(lane, Transform2D{}, WHITE);
            }
        }
        // The uncut mesh is the reference instead of the exact area, so only the effect of cutting
        // is measured.
        const double area = covered_area(whole);
        EXPECT_NEAR(covered_area(cut), area, area * 0.01) << stroke;
        // At 0.7 radians a 300 pixel line has a box of about 229 x 193, some 44,000 pixels, for a
        // stroke that covers only 900.
        EXPECT_LT(boxes(cut), boxes(whole) / 6.0) << stroke;
    }
}

}  // namespace
}  // namespace engine
