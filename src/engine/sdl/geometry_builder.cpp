/*
 * Shapes are turned into vertices and triangle indices appended to two vectors owned by the
 * caller, so one batch can hold many shapes and each shape offsets its indices by the vertex count
 * it found. Fills move their points to screen space first, then emit an opaque core and a fading
 * fringe. Strokes work out their joins in local units as a list of cross sections, and move to the
 * screen only when the feather is added. Textured shapes skip the feather. Input that is fully
 * transparent or degenerate generally returns before anything is appended.
 */
#include "engine/sdl/geometry_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr double EPSILON = 1e-9;
// Joins sharper than this (cosine of half the turn) become round instead of mitred: a miter may
// reach at most twice the half width.
constexpr double MITER_MIN_COS = 0.5;
// The largest turn between two sections of a round join, 22.5 degrees.
constexpr double ROUND_JOIN_STEP = std::numbers::pi / 8.0;

// A quarter turn that keeps the length: (1, 0) becomes (0, 1), which points down on a screen whose
// y grows downwards.
Vector2 left_normal(Vector2 t) { return {-t.y, t.x}; }

SDL_Color with_alpha(SDL_Color c, double factor) {
    const double a = std::clamp(static_cast<double>(c.a) * factor, 0.0, 255.0);
    return {c.r, c.g, c.b, static_cast<Uint8>(std::lround(a))};
}

// Keeps the red, green and blue, so a fringe blends out in the shape's own colour instead of
// darkening towards black.
SDL_Color transparent(SDL_Color c) { return {c.r, c.g, c.b, 0}; }

// Shoelace sum: positive when the points run clockwise as seen on a y-down screen, negative the
// other way. Callers use the sign as the winding.
double signed_area(const std::vector<Vector2>& p) {
    double sum = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) sum += p[i].cross(p[(i + 1) % p.size()]);
    return sum * 0.5;
}

// Expects a, b, c in positive winding. Points on an edge count as inside, within EPSILON.
bool inside_triangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    const double d1 = (b - a).cross(p - a);
    const double d2 = (c - b).cross(p - b);
    const double d3 = (a - c).cross(p - c);
    return d1 >= -EPSILON && d2 >= -EPSILON && d3 >= -EPSILON;
}

}  // namespace

// A feather of zero, below zero or NaN falls back to one pixel. The vectors are held by reference
// and must outlive the builder.
GeometryBuilder::GeometryBuilder(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices, double feather)
    : vertices_(vertices), indices_(indices), feather_(feather > 0.0 ? feather : 1.0) {}

// The absolute value lets mirrored transforms, whose determinant is negative, give a usable scale.
double GeometryBuilder::screen_scale(const Transform2D& xf) { return std::sqrt(std::abs(xf.determinant())); }

int GeometryBuilder::_vertex(Vector2 p, SDL_Color c, Vector2 uv) {
    vertices_.push_back(SDL_Vertex{{static_cast<float>(p.x), static_cast<float>(p.y)},
                                   c,
                                   {static_cast<float>(uv.x), static_cast<float>(uv.y)}});
    return static_cast<int>(vertices_.size()) - 1;
}

void GeometryBuilder::_triangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

// Corners go round the outline in order; the split runs along the diagonal from a to c.
void GeometryBuilder::_quad(int a, int b, int c, int d) {
    _triangle(a, b, c);
    _triangle(a, c, d);
}

void GeometryBuilder::fill_polygon(const std::vector<Vector2>& points, const Transform2D& xf, SDL_Color color) {
    if (color.a == 0) return;
    std::vector<Vector2> p;
    p.reserve(points.size());
    for (const Vector2& local : points) {
        const Vector2 q = xf.xform(local);
        if (!q.is_finite()) return;
        // Repeated points are dropped because an edge without length has no normal. The limit
        // applies to the squared distance.
        if (p.empty() || q.distance_squared_to(p.back()) > EPSILON) p.push_back(q);
    }
    while (p.size() > 1 && p.front().distance_squared_to(p.back()) <= EPSILON) p.pop_back();
    if (p.size() < 3) return;
    // The points are already in screen pixels, hence the identity transform. The cut has to come
    // before the normals and the vertex pairs, which are made per point.
    _cut_diagonals(p, true, Transform2D{});
    const double area = signed_area(p);
    if (std::abs(area) < EPSILON) return;
    const double orientation = area > 0.0 ? 1.0 : -1.0;
    const std::size_t n = p.size();

    Vector2 centroid;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2& a = p[i];
        const Vector2& b = p[(i + 1) % n];
        centroid += (a + b) * a.cross(b);
    }
    // Dividing by the signed area cancels the winding, so both directions give the same centroid.
    centroid = centroid / (6.0 * area);

    std::vector<Vector2> normals(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 e = p[(i + 1) % n] - p[i];
        // Multiplying by the orientation makes the normal point outwards for either winding. In a
        // clockwise square the top edge (1, 0) gives (0, -1), which is up.
        normals[i] = Vector2{e.y, -e.x}.normalized() * orientation;
    }
    const double half = feather_ * 0.5;
    const int first = static_cast<int>(vertices_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2& n_in = normals[(i + n - 1) % n];
        const Vector2& n_out = normals[i];
        Vector2 m = n_in + n_out;
        // Two opposite normals, at a spike that turns straight back, sum to nothing; the outgoing
        // edge's normal then stands in.
        m = m.length_squared() > EPSILON ? m.normalized() : n_out;
        // Moving a corner by half / cos_half shifts both of its edges by exactly half. For a right
        // angle and a feather of 1 that is 0.5 / 0.707 = 0.707 along the diagonal, or half a pixel
        // on each axis. The floor of 0.25 keeps very sharp corners from shooting out further than
        // four times half.
        const double cos_half = std::max(m.dot(n_out), 0.25);
        const Vector2 offset = m * (half / cos_half);
        // Each corner adds a pair, core first and fringe second. The core fill and the fringe loop
        // below both step by two and depend on this layout.
        _vertex(p[i] - offset, color);
        _vertex(p[i] + offset, transparent(color));
    }
    // A core that is not convex is fanned from the centroid, which covers it correctly only if
    // every corner can be seen from there. The centre vertex is added after all the pairs, so
    // their indices stay valid.
    if (!_fill_convex_core(first, n, orientation)) {
        const int center = _vertex(centroid, color);
        for (std::size_t i = 0; i < n; ++i) {
            _triangle(center, first + static_cast<int>(i) * 2, first + static_cast<int>((i + 1) % n) * 2);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const int core = first + static_cast<int>(i) * 2;
        const int next = first + static_cast<int>((i + 1) % n) * 2;
        _quad(core, next, next + 1, core + 1);
    }
}

bool GeometryBuilder::_fill_upright_core(int a, int b, int c, int d) {
    // Corners from the top-left one, either way round.
    const SDL_FPoint pa = vertices_[static_cast<std::size_t>(a)].position;
    const SDL_FPoint pc = vertices_[static_cast<std::size_t>(c)].position;
    const SDL_FPoint pb = vertices_[static_cast<std::size_t>(b)].position;
    const SDL_FPoint pd = vertices_[static_cast<std::size_t>(d)].position;
    // Corner a must be the top-left one and c the one across from it. The comparisons below are
    // exact, so a slightly rotated rectangle is refused and drawn as ordinary triangles.
    if (!(pc.x > pa.x && pc.y > pa.y)) return false;
    const bool clockwise = pb.y == pa.y && pb.x == pc.x && pd.x == pa.x && pd.y == pc.y;
    const bool counter = pd.y == pa.y && pd.x == pc.x && pb.x == pa.x && pb.y == pc.y;
    if (!clockwise && !counter) return false;
    const int tr = clockwise ? b : d, bl = clockwise ? d : b;
    // The whole pixels inside: two triangles on the top-left to bottom-right diagonal, which the
    // software renderer fills as one rectangle. Around them a frame of triangles out to the
    // core's true edges, so the pixels the core covers are the ones its triangles would cover.
    const double x0 = std::ceil(pa.x), y0 = std::ceil(pa.y), x1 = std::floor(pc.x), y1 = std::floor(pc.y);
    // All refusals come before the first vertex is added, so the caller can go on with its own
    // triangles.
    if (!(x1 > x0 && y1 > y0)) return false;
    const SDL_Color color = vertices_[static_cast<std::size_t>(a)].color;
    // These inner corners are needed even when the solid rectangle takes the middle, because the
    // frame of side triangles hangs on them. A core from 10.5 to 19.5 has its whole pixels from 11
    // to 19, eight across.
    const int tl = _vertex({x0, y0}, color), itr = _vertex({x1, y0}, color);
    const int br = _vertex({x1, y1}, color), ibl = _vertex({x0, y1}, color);
    // Only full opacity qualifies. Each qualifying fill overwrites the target and other fills
    // leave it untouched, so a caller must reset it between shapes to tell them apart.
    if (solid_ && color.a == 255) {
        *solid_ = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    } else {
        _triangle(tl, itr, br);
        _triangle(tl, br, ibl);
    }
    // Each side's two triangles meet on the other diagonal: never taken for a rectangle.
    auto side = [&](int outer_a, int outer_b, int inner_b, int inner_a) {
        _triangle(outer_a, outer_b, inner_a);
        _triangle(outer_b, inner_b, inner_a);
    };
    // Goes round the frame from the top-left corner; tr and bl were chosen by winding, so the same
    // four calls serve both directions.
    side(a, tr, itr, tl);
    side(tr, c, br, itr);
    side(c, bl, ibl, br);
    side(bl, a, tl, ibl);
    return true;
}

bool GeometryBuilder::_fill_convex_core(int first, std::size_t n, double orientation) {
    auto at = [&](std::size_t i) {
        const SDL_FPoint& q = vertices_[static_cast<std::size_t>(first) + (i % n) * 2].position;
        return Vector2{q.x, q.y};
    };
    // Finds the highest corner, the leftmost on a tie, while the same loop checks every turn.
    // Nothing has been added yet when a wrong turn returns false.
    std::size_t top = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 a = at(i), b = at(i + 1), c = at(i + 2);
        // Corners in a straight run (an edge cut into pieces) stay in line only to the float
        // positions' precision: a turn of less than a thousandth of a radian is no turn.
        if ((b - a).cross(c - b) * orientation < -std::max(EPSILON, 1e-3 * (b - a).length() * (c - b).length())) {
            return false;
        }
        const Vector2 t = at(top);
        if (a.y < t.y || (a.y == t.y && a.x < t.x)) top = i;
    }
    auto core = [&](std::size_t i) { return first + static_cast<int>((i % n) * 2); };
    if (n == 4) {
        if (_fill_upright_core(core(top), core(top + 1), core(top + 2), core(top + 3))) return true;
        // The other diagonal, so the renderer never takes them for a rectangle (see below).
        _triangle(core(top + 1), core(top + 2), core(top + 3));
        // Split between the two side corners instead of from the top one, unlike what _quad would
        // do.
        _triangle(core(top + 1), core(top + 3), core(top));
        return true;
    }
    // Down both sides from the top, always taking the higher next corner: every triangle spans a
    // thin band of rows. A fan from the middle gives triangles whose bounding boxes, which the
    // software rasteriser walks pixel by pixel, add up to many times the shape's area.
    // The software renderer fills two triangles in a row that make an upright rectangle as a
    // rectangle, whose edges fall on other pixels than the triangles' would: every second band
    // goes first and the others after, so no two in a row share a side.
    band_.clear();
    // Left starts n - 1 ahead of the top instead of one behind it, so counting down never takes
    // the unsigned index below zero.
    std::size_t left = top + n - 1, right = top + 1;  // indices mod n, walking away from the top
    band_.push_back({core(top), core(right), core(left)});
    // A convex polygon of n corners needs n - 2 triangles; the first is already in the list.
    for (std::size_t made = 1; made + 2 < n; ++made) {
        if (at(right + 1).y <= at(left - 1).y) {
            band_.push_back({core(right), core(right + 1), core(left)});
            ++right;
        } else {
            band_.push_back({core(left), core(right), core(left - 1)});
            --left;
        }
    }
    // Five bands go out in the order 0, 2, 4, 1, 3.
    for (std::size_t start : {0u, 1u}) {
        for (std::size_t i = start; i < band_.size(); i += 2) _triangle(band_[i][0], band_[i][1], band_[i][2]);
    }
    return true;
}

void GeometryBuilder::stroke_polyline(const std::vector<Vector2>& points, bool closed, double width,
                                      const Transform2D& xf, SDL_Color color) {
    if (color.a == 0) return;
    const double scale = screen_scale(xf);
    if (!(scale > EPSILON) || !std::isfinite(scale)) return;
    if (!(width > 0.0)) width = 1.0 / scale;  // a hairline: one pixel whatever the scale
    std::vector<Vector2> p;
    p.reserve(points.size());
    // Brings the screen tolerance back to local units. It is compared with squared distances, so
    // it is divided by the scale squared: at scale 10 it is 1e-11.
    const double min_step = EPSILON / (scale * scale);
    for (const Vector2& q : points) {
        if (!q.is_finite()) return;
        if (p.empty() || q.distance_squared_to(p.back()) > min_step) p.push_back(q);
    }
    if (closed) {
        while (p.size() > 1 && p.front().distance_squared_to(p.back()) <= min_step) p.pop_back();
        // Fewer than three distinct points enclose nothing, so the line is stroked as open and
        // gets butt ends.
        if (p.size() < 3) closed = false;
    }
    if (p.size() < 2) return;
    // Has to precede the tangents, which are counted from the final points. Cut points lie on a
    // straight run, so their joins are plain mitres of length one.
    _cut_diagonals(p, closed, xf);

    const std::size_t n = p.size();
    const std::size_t segments = closed ? n : n - 1;
    std::vector<Vector2> tangents(segments);
    for (std::size_t i = 0; i < segments; ++i) tangents[i] = (p[(i + 1) % n] - p[i]).normalized();

    const double half = width * 0.5;
    std::vector<Section> sections;
    sections.reserve(n + 8);
    for (std::size_t i = 0; i < n; ++i) {
        if (!closed && (i == 0 || i == n - 1)) {
            const Vector2 t = i == 0 ? tangents.front() : tangents.back();
            // An end has one neighbour only, so its section stands square to that segment.
            sections.push_back({p[i], left_normal(t) * half, 1.0});
            continue;
        }
        // At the first point of a closed line the index wraps to the last segment.
        const Vector2 n0 = left_normal(tangents[(i + segments - 1) % segments]);
        const Vector2 n1 = left_normal(tangents[i % segments]);
        Vector2 m = n0 + n1;
        const double len = m.length();
        if (len > EPSILON) {
            m = m / len;
            const double cos_half = m.dot(n1);
            // cos_half is the cosine of half the turn, so mitres serve turns of up to 120 degrees.
            // A right angle has 0.707 and lengthens the offset by 1.41; that factor is kept in the
            // section so the feather can be stretched equally.
            if (cos_half >= MITER_MIN_COS) {
                sections.push_back({p[i], m * (half / cos_half), 1.0 / cos_half});
                continue;
            }
        }
        // The signed angle makes the sections rotate the same way as the line. A turn of 150
        // degrees takes ceil(150 / 22.5) = 7 steps, so 8 sections, all centred on the same point.
        const double turn = std::atan2(n0.cross(n1), n0.dot(n1));
        const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(turn) / ROUND_JOIN_STEP)));
        for (int s = 0; s <= steps; ++s) {
            sections.push_back({p[i], n0.rotated(turn * s / steps) * half, 1.0});
        }
    }
    _stroke_sections(sections, closed, xf, color);
}

void GeometryBuilder::_cut_diagonals(std::vector<Vector2>& p, bool closed, const Transform2D& basis) const {
    if (!(piece_ > 0.0) || p.size() < 2) return;
    const std::size_t edges = closed ? p.size() : p.size() - 1;
    std::vector<Vector2> cut;
    for (std::size_t i = 0; i < edges; ++i) {
        const Vector2 a = p[i], b = p[(i + 1) % p.size()];
        const Vector2 d = basis.basis_xform(b - a);
        // The smaller of the two extents, so horizontal and vertical edges measure 0 and are never
        // cut. With a piece of 16, an edge spanning 100 by 40 has 40 across and becomes ceil(2.5)
        // = 3 pieces.
        const double across = std::min(std::abs(d.x), std::abs(d.y));
        const int pieces = across > piece_ ? static_cast<int>(std::ceil(across / piece_)) : 1;
        // The copy begins at the first edge that needs cutting and takes over the points before
        // it; without such an edge p is left as it is.
        if (pieces > 1 && cut.empty()) cut.assign(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(i));
        if (!cut.empty() || pieces > 1) {
            cut.push_back(a);
            for (int k = 1; k < pieces; ++k) cut.push_back(a + (b - a) * (static_cast<double>(k) / pieces));
        }
    }
    if (cut.empty()) return;
    // The loop adds the start of each edge only, so an open line still lacks its last point.
    if (!closed) cut.push_back(p.back());
    p = std::move(cut);
}

void GeometryBuilder::_stroke_sections(const std::vector<Section>& sections, bool closed, const Transform2D& xf,
                                       SDL_Color color) {
    struct Screen {
        Vector2 core_left, core_right, out_left, out_right;
        SDL_Color core_color;
    };
    const double half = feather_ * 0.5;
    std::vector<Screen> s(sections.size());
    std::vector<Vector2> centers(sections.size());
    for (std::size_t k = 0; k < sections.size(); ++k) {
        const Section& sec = sections[k];
        const Vector2 c = xf.xform(sec.center);
        const Vector2 d = xf.basis_xform(sec.offset);
        const double len = d.length();
        // Leaves before any vertex is added, so no half-built stroke remains.
        if (!(len > EPSILON)) return;  // a collapsed transform draws nothing
        const Vector2 u = d / len;
        // Takes the mitre stretch out again, giving half the line's width in pixels.
        const double nominal = len / sec.miter;
        double core = 0.0, outer = 0.0;
        SDL_Color core_color = color;
        if (nominal * 2.0 >= feather_) {
            core = len - half * sec.miter;
            outer = len + half * sec.miter;
        } else {
            // Thinner than the feather: a tent whose area across equals the line's width.
            outer = (nominal + half) * sec.miter;
            // Both core edges meet on the centre line here. At a width of 0.5 and a feather of 1,
            // outer is 0.75 and the opacity 0.25 * 2 / 0.75 = 0.67, so the area across is 0.5. At
            // exactly one feather the opacity reaches 1, which joins up with the other branch.
            core_color = with_alpha(color, nominal * 2.0 / (nominal + half));
        }
        centers[k] = c;
        s[k] = {c + u * core, c - u * core, c + u * outer, c - u * outer, core_color};
    }

    const std::size_t count = s.size();
    const int first = static_cast<int>(vertices_.size());
    for (const Screen& e : s) {
        _vertex(e.core_left, e.core_color);
        _vertex(e.core_right, e.core_color);
        _vertex(e.out_left, transparent(color));
        _vertex(e.out_right, transparent(color));
    }
    // Four vertices per section, in the order pushed above: core left, core right, outer left,
    // outer right. The offsets 0 to 3 below and in the caps rely on it.
    auto base = [first](std::size_t k) { return first + static_cast<int>(k) * 4; };
    // A closed line has one more span, from the last section back to the first.
    const std::size_t spans = closed ? count : count - 1;
    for (std::size_t k = 0; k < spans; ++k) {
        const int a = base(k);
        const int b = base((k + 1) % count);
        _quad(a, b, b + 1, a + 1);      // core
        _quad(a + 2, b + 2, b, a);      // left fringe
        _quad(a + 1, b + 1, b + 3, a + 3);  // right fringe
    }
    if (closed) return;

    // Butt ends: pull the core back by half the feather and fade across the true end.
    auto cap = [&](std::size_t end, std::size_t inner) {
        Vector2 t = centers[end] - centers[inner];
        const double len = t.length();
        if (!(len > EPSILON)) return;
        t = t / len;  // points out of the line
        // Limited to 0.4 of the distance to the next section, so pulling in both ends of a very
        // short line still leaves a fifth of it between them.
        const double inset = std::min(half, len * 0.4);
        const Screen& e = s[end];
        const int v = base(end);
        // Moves vertices that the spans already index, so the strips shorten without new
        // triangles. The new places come from the stored sections, not from the vertices, so one
        // cap does not disturb the other.
        vertices_[v + 0].position = {static_cast<float>(e.core_left.x - t.x * inset),
                                     static_cast<float>(e.core_left.y - t.y * inset)};
        vertices_[v + 1].position = {static_cast<float>(e.core_right.x - t.x * inset),
                                     static_cast<float>(e.core_right.y - t.y * inset)};
        vertices_[v + 2].position = {static_cast<float>(e.out_left.x - t.x * inset),
                                     static_cast<float>(e.out_left.y - t.y * inset)};
        vertices_[v + 3].position = {static_cast<float>(e.out_right.x - t.x * inset),
                                     static_cast<float>(e.out_right.y - t.y * inset)};
        const SDL_Color clear = transparent(color);
        // The added row lies half a feather beyond the true end and is fully transparent. Vertices
        // are reached by index throughout, because adding one can reallocate the vector.
        const int cap_left = _vertex(e.core_left + t * half, clear);
        const int cap_right = _vertex(e.core_right + t * half, clear);
        const int corner_left = _vertex(e.out_left + t * half, clear);
        const int corner_right = _vertex(e.out_right + t * half, clear);
        _quad(v + 0, v + 1, cap_right, cap_left);
        _quad(v + 2, v + 0, cap_left, corner_left);
        _quad(v + 1, v + 3, corner_right, cap_right);
    };
    cap(0, 1);
    cap(count - 1, count - 2);
}

void GeometryBuilder::textured_polygon(const std::vector<Vector2>& points, const std::vector<Vector2>& uvs,
                                       const Transform2D& xf, SDL_Color color) {
    if (points.size() < 3 || uvs.size() != points.size() || color.a == 0) return;
    std::vector<Vector2> screen(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        screen[i] = xf.xform(points[i]);
        if (!screen[i].is_finite() || !uvs[i].is_finite()) return;
    }
    // Every point and texture coordinate was checked first, so the batch is either extended by a
    // whole polygon or left alone.
    const std::vector<int> triangles = triangulate(screen);
    if (triangles.empty()) return;
    const int first = static_cast<int>(vertices_.size());
    for (std::size_t i = 0; i < screen.size(); ++i) _vertex(screen[i], color, uvs[i]);
    // The triangulation counts from 0 within this polygon; adding first makes the indices valid in
    // the shared vector.
    for (int index : triangles) indices_.push_back(first + index);
}

void GeometryBuilder::textured_quad(const Vector2 corners[4], const Vector2 uvs[4], const Transform2D& xf,
                                    SDL_Color color) {
    if (color.a == 0) return;
    const int first = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) _vertex(xf.xform(corners[i]), color, uvs[i]);
    _quad(first, first + 1, first + 2, first + 3);
}

int GeometryBuilder::arc_segments(double screen_radius, double sweep) {
    const double turn = 2.0 * std::numbers::pi;
    const double fraction = std::min(std::abs(sweep), turn) / turn;
    // An empty sweep, or NaN, still gets one segment, so callers can divide by the result.
    if (!(fraction > 0.0)) return 1;
    double step = std::numbers::pi / 2.0;
    // A chord over an angle step lies r * (1 - cos(step / 2)) inside the arc; setting that to 0.25
    // gives this step. A radius of 100 pixels gives 0.141 radians, so 45 segments for a full
    // circle. Up to a radius of 0.25 the formula has no use and a quarter turn is taken.
    if (screen_radius > 0.25) step = 2.0 * std::acos(1.0 - 0.25 / screen_radius);
    int segments = static_cast<int>(std::ceil(std::min(std::abs(sweep), turn) / step));
    // Both limits shrink with the sweep: 12 to 512 segments for a circle, 6 to 256 for half of
    // one. The upper limit takes over from a radius of about 13,000 pixels, where chords then
    // stray further than a quarter pixel.
    const int minimum = std::max(1, static_cast<int>(std::ceil(12.0 * fraction)));
    const int maximum = std::max(minimum, static_cast<int>(std::ceil(512.0 * fraction)));
    return std::clamp(segments, minimum, maximum);
}

std::vector<Vector2> GeometryBuilder::arc_points(Vector2 center, double radius, double start_angle, double end_angle,
                                                 double screen_scale) {
    std::vector<Vector2> points;
    if (!std::isfinite(radius) || !std::isfinite(start_angle) || !std::isfinite(end_angle)) return points;
    double sweep = end_angle - start_angle;
    const double turn = 2.0 * std::numbers::pi;
    // Anything beyond a full turn is cut to one turn in the same direction, starting at the same
    // angle.
    if (std::abs(sweep) > turn) sweep = sweep > 0.0 ? turn : -turn;
    const int segments = arc_segments(std::abs(radius) * screen_scale, sweep);
    points.reserve(static_cast<std::size_t>(segments) + 1);
    // Includes both ends, so a full circle repeats its first point at the end; fills and closed
    // strokes drop that repeat.
    for (int k = 0; k <= segments; ++k) {
        const double a = start_angle + sweep * k / segments;
        points.push_back(center + Vector2{std::cos(a), std::sin(a)} * radius);
    }
    return points;
}

std::vector<int> GeometryBuilder::triangulate(const std::vector<Vector2>& polygon) {
    std::vector<int> out;
    const std::size_t n = polygon.size();
    if (n < 3) return out;
    const double area = signed_area(polygon);
    if (std::abs(area) < EPSILON) return out;
    std::vector<int> v(n);
    // Walks the points backwards when the winding is negative, so the corner test below needs one
    // sign only. The values stay indices into the caller's polygon.
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<int>(area > 0.0 ? i : n - 1 - i);
    std::size_t guard = n * n + 8;
    while (v.size() > 3 && guard-- > 0) {
        bool clipped = false;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const int ia = v[(i + v.size() - 1) % v.size()];
            const int ib = v[i];
            const int ic = v[(i + 1) % v.size()];
            const Vector2& a = polygon[ia];
            const Vector2& b = polygon[ib];
            const Vector2& c = polygon[ic];
            if ((b - a).cross(c - b) <= EPSILON) continue;  // reflex or flat
            bool empty = true;
            for (int other : v) {
                if (other == ia || other == ib || other == ic) continue;
                // A corner touching the candidate's edge also blocks it, because the test counts
                // edges as inside.
                if (inside_triangle(polygon[other], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            // Starts over after each ear, since removing a corner changes the angles of its two
            // neighbours. A polygon of n corners ends up as n - 2 triangles.
            break;
        }
        if (!clipped) {
            // Not simple (or numerically flat): fan the rest so something sensible is drawn.
            for (std::size_t i = 1; i + 1 < v.size(); ++i) out.insert(out.end(), {v[0], v[i], v[i + 1]});
            return out;
        }
    }
    if (v.size() == 3) out.insert(out.end(), {v[0], v[1], v[2]});
    return out;
}

}  // namespace engine
