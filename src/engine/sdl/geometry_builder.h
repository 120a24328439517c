#pragma once

#include <SDL_render.h>

#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/transform2d.h"
#include "engine/core/vector2.h"

namespace engine {

// Turns shapes into triangles for SDL_RenderGeometry. Points come in local space with the
// transform to screen pixels; antialiasing is a feathered edge: every filled or stroked shape gets
// an opaque core inset by half the feather and a fringe that fades to transparent half the feather
// outside the true edge, measured in screen pixels so edges stay soft at every scale.
class GeometryBuilder {
public:
    GeometryBuilder(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices, double feather = 1.0);

    // A polygon, convex or star-shaped about its centroid, filled with a feathered edge.
    void fill_polygon(const std::vector<Vector2>& points, const Transform2D& xf, SDL_Color color);
    // With a rectangle set, the whole pixels inside an opaque upright rectangle's fill are left
    // out of the triangles and written there instead, for the caller to fill.
    void set_solid_rect(SDL_Rect* out) { solid_ = out; }
    // Fills and strokes cut their long diagonal edges into pieces at most `pixels` high or wide
    // (whichever is less): the software rasteriser walks every pixel of a triangle's bounding
    // box, which for a long diagonal sliver is many times the pixels it covers. Zero leaves
    // edges whole.
    void set_diagonal_piece(double pixels) { piece_ = pixels; }
    // A polyline stroked `width` wide (local units), with miter joins that turn into round joins
    // at sharp corners, and butt ends for an open line.
    void stroke_polyline(const std::vector<Vector2>& points, bool closed, double width, const Transform2D& xf,
                         SDL_Color color);
    // A textured polygon (no feathering: the texture's own alpha makes the edge); `uvs` are
    // normalised 0..1 to the bound texture. Concave simple polygons are triangulated by ear clipping.
    void textured_polygon(const std::vector<Vector2>& points, const std::vector<Vector2>& uvs, const Transform2D& xf,
                          SDL_Color color);
    // A textured quad from local corners (top-left, top-right, bottom-right, bottom-left).
    void textured_quad(const Vector2 corners[4], const Vector2 uvs[4], const Transform2D& xf, SDL_Color color);

    // Points along an arc (angles in radians) with enough segments that the chord error stays
    // below a quarter pixel at the given screen scale; the end point is included.
    static std::vector<Vector2> arc_points(Vector2 center, double radius, double start_angle, double end_angle,
                                           double screen_scale);
    // The segment count used for a sweep of a circle of a given radius in screen pixels.
    static int arc_segments(double screen_radius, double sweep);
    // Triangle indices of a simple polygon (either winding) by ear clipping; empty when degenerate.
    static std::vector<int> triangulate(const std::vector<Vector2>& polygon);

    // Uniform screen scale of a transform (square root of the area factor).
    static double screen_scale(const Transform2D& xf);

private:
    struct Section {
        Vector2 center;  // local
        Vector2 offset;  // local, centre to the left edge
        double miter = 1.0;
    };

    int _vertex(Vector2 p, SDL_Color c, Vector2 uv = {});
    void _triangle(int a, int b, int c);
    void _quad(int a, int b, int c, int d);
    // Triangles of a polygon's core (its opaque inset, every second vertex from `first`) when it
    // is convex; false, with nothing added, when it is not.
    bool _fill_convex_core(int first, std::size_t n, double orientation);
    // The core of an upright rectangle, corners from the top-left one; false when it is not one
    // or holds no whole pixel.
    bool _fill_upright_core(int a, int b, int c, int d);
    void _stroke_sections(const std::vector<Section>& sections, bool closed, const Transform2D& xf, SDL_Color color);
    // Points put in along the edges of `p` (`basis` takes them to the screen) so no edge is
    // longer diagonally than the piece.
    void _cut_diagonals(std::vector<Vector2>& p, bool closed, const Transform2D& basis) const;

    std::vector<SDL_Vertex>& vertices_;
    std::vector<int>& indices_;
    std::vector<std::array<int, 3>> band_;
    SDL_Rect* solid_ = nullptr;
    double feather_;
    double piece_ = 0.0;
};

}  // namespace engine
