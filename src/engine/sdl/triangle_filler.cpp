#include "engine/sdl/triangle_filler.h"

#include <algorithm>
#include <cmath>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/sdl/copy_blitter.h"

namespace engine {

namespace {

// Corners far off the target still make a valid edge; beyond this their products could overflow.
constexpr float FAR = 1 << 27;
// A row's texels are gathered this many at a time, then blended over it in one call.
constexpr int ROW_PIECE = 64;

struct Point {
    std::int64_t x = 0, y = 0;  // in half pixels, so pixel centres are whole
};

Point point_of(const SDL_FPoint& p) {
    // Cut toward zero, as the software renderer cuts a corner to its pixel.
    const auto whole = [](float v) { return static_cast<std::int64_t>(std::clamp(v, -FAR, FAR)); };
    return {2 * whole(p.x), 2 * whole(p.y)};
}

std::int64_t cross(const Point& a, const Point& b, std::int64_t x, std::int64_t y) {
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

// Whether a sample exactly on the edge from a to b belongs to the triangle.
bool keeps_ties(const Point& a, const Point& b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// A run of pixels under one colour: the same arithmetic as CopyBlitter::over, four pixels at a
// time where the CPU has the vector instructions.
void blend_run(std::uint32_t* d, std::int64_t count, std::uint32_t rgb, std::uint32_t a) {
    if (a == 0 || count <= 0) return;
    if (a >= 255) {
        std::fill(d, d + count, 0xff000000u | rgb);
        return;
    }
    std::int64_t i = 0;
#if defined(__SSE2__)
    if (count < 4) {
        for (; i < count; ++i) d[i] = CopyBlitter::over((a << 24) | rgb, d[i]);
        return;
    }
    // Per channel (d * (256 - a) + s * a) >> 8, and for alpha (d * (255 - a) + a * 256) >> 8: each
    // sum stays below 65536, so sixteen-bit lanes hold it.
    const auto lane = [](std::uint32_t b, std::uint32_t g, std::uint32_t r, std::uint32_t al) {
        return _mm_setr_epi16(static_cast<short>(b), static_cast<short>(g), static_cast<short>(r),
                              static_cast<short>(al), static_cast<short>(b), static_cast<short>(g),
                              static_cast<short>(r), static_cast<short>(al));
    };
    const __m128i keep = lane(256 - a, 256 - a, 256 - a, 255 - a);
    const __m128i add = lane((rgb & 255u) * a, ((rgb >> 8) & 255u) * a, ((rgb >> 16) & 255u) * a, a * 256);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i lo = _mm_unpacklo_epi8(px, zero), hi = _mm_unpackhi_epi8(px, zero);
        lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lo, keep), add), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(hi, keep), add), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i) d[i] = CopyBlitter::over((a << 24) | rgb, d[i]);
}

// A whole number n / d stepped by dn at a time (a pixel along a row, or a row down), kept as
// quotient and remainder (d > 0), so each step comes without a division.
struct Stepper {
    Stepper(std::int64_t n, std::int64_t dn, std::int64_t d) : den(d) {
        q = floor_div(n, d);
        r = n - q * d;
        dq = floor_div(dn, d);
        dr = dn - dq * d;
    }
    // Stepped as `step` is, from n.
    Stepper(std::int64_t n, const Stepper& step) : dq(step.dq), dr(step.dr), den(step.den) {
        q = floor_div(n, den);
        r = n - q * den;
    }
    static std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
    // Without a branch: whether the remainder wraps follows the slope's fraction, which a
    // branch predictor cannot guess.
    void next() {
        r += dr;
        const std::int64_t wraps = -static_cast<std::int64_t>(r >= den);
        q += dq - wraps;
        r -= den & wraps;
    }
    std::int64_t q, r, dq, dr, den;
};

// Edge values of a triangle at a pixel's centre: the one opposite each corner, which over the
// area is that corner's weight there, and how they change a pixel across.
struct Edges {
    std::int64_t w[3];
    std::int64_t step[3];
    std::int64_t area;
};

// Walks the rows of a triangle within `clip` and hands each run of pixel centres inside it to
// `span(y, x, count, edges)`, the edges taken at its first pixel.
template <typename Span>
void walk(const Point& d0, const Point& d1, const Point& d2, const SDL_Rect& clip, Span&& span) {
    std::int64_t area = cross(d0, d1, d2.x, d2.y);
    if (area == 0) return;
    const bool clockwise = area > 0;
    const std::int64_t sign = clockwise ? 1 : -1;
    area *= sign;

    // Pixels whose centres can lie inside, within the clip.
    const std::int64_t min_x = std::min({d0.x, d1.x, d2.x}) / 2, max_x = std::max({d0.x, d1.x, d2.x}) / 2;
    const std::int64_t min_y = std::min({d0.y, d1.y, d2.y}) / 2, max_y = std::max({d0.y, d1.y, d2.y}) / 2;
    const std::int64_t left = std::max<std::int64_t>(min_x, clip.x);
    const std::int64_t right = std::min<std::int64_t>(max_x, clip.x + clip.w - 1);
    const std::int64_t top = std::max<std::int64_t>(min_y, clip.y);
    const std::int64_t bottom = std::min<std::int64_t>(max_y, clip.y + clip.h - 1);
    if (left > right || top > bottom) return;

    // Edge values at the first pixel centre, and their steps a pixel across and a row down.
    const Point* edge_from[3] = {&d1, &d2, &d0};
    const Point* edge_to[3] = {&d2, &d0, &d1};
    std::int64_t w_row[3], step_x[3], step_y[3], bias[3];
    for (int i = 0; i < 3; ++i) {
        const Point& a = *edge_from[i];
        const Point& b = *edge_to[i];
        w_row[i] = sign * cross(a, b, 2 * left + 1, 2 * top + 1);
        step_x[i] = sign * -(b.y - a.y) * 2;
        step_y[i] = sign * (b.x - a.x) * 2;
        bias[i] = keeps_ties(a, b, clockwise) ? 0 : -1;
    }
    // Where each slanted edge crosses a row, exactly and without a division per row: with w the
    // edge value (ties taken) at the row's first pixel and s its step across, pixel k is inside
    // while w + s * k >= 0, so an edge rising across lets in k >= ceil(-w / s) and one falling
    // across k <= floor(w / -s); both are floors of w / |s|, stepped down the rows.
    // Corners lie on whole pixels and row centres between them, so above the middle corner only
    // the two edges from the top corner bound a row, and below it only the two to the bottom one:
    // each half steps its two edges, the third holding everywhere within it.
    const std::int64_t corner_y[3] = {d0.y / 2, d1.y / 2, d2.y / 2};
    const std::int64_t last = right - left;
    const auto half = [&](std::int64_t from_y, std::int64_t to_y, int edge_a, int edge_b) {
        from_y = std::max(from_y, top);
        to_y = std::min(to_y, bottom);
        if (from_y > to_y) return;
        // Edge a bounds from the left if its value rises across, edge b from the right then.
        if (step_x[edge_a] < 0) std::swap(edge_a, edge_b);
        if (step_x[edge_a] <= 0 || step_x[edge_b] >= 0) return;
        const std::int64_t rows = from_y - top;
        std::int64_t w[3];
        for (int i = 0; i < 3; ++i) w[i] = w_row[i] + step_y[i] * rows;
        Stepper from_left(w[edge_a] + bias[edge_a], step_y[edge_a], step_x[edge_a]);
        Stepper from_right(w[edge_b] + bias[edge_b], step_y[edge_b], -step_x[edge_b]);
        for (std::int64_t y = from_y; y <= to_y; ++y) {
            const std::int64_t lo = std::max<std::int64_t>(0, -from_left.q);
            const std::int64_t hi = std::min(last, from_right.q);
            from_left.next();
            from_right.next();
            if (lo <= hi) {
                const Edges at{{w[0] + step_x[0] * lo, w[1] + step_x[1] * lo, w[2] + step_x[2] * lo},
                               {step_x[0], step_x[1], step_x[2]},
                               area};
                span(y, left + lo, hi - lo + 1, at);
            }
            for (int i = 0; i < 3; ++i) w[i] += step_y[i];
        }
    };
    // Edge i runs from corner i + 1 to corner i + 2; the corners by height.
    int order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&](int a, int b) { return corner_y[a] < corner_y[b]; });
    const auto edge_between = [](int a, int b) { return 3 - a - b; };
    const int high = order[0], middle = order[1], low = order[2];
    half(corner_y[high], corner_y[middle] - 1, edge_between(high, low), edge_between(high, middle));
    half(corner_y[middle], corner_y[low] - 1, edge_between(high, low), edge_between(middle, low));
}

bool same(SDL_Color p, SDL_Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }

std::uint32_t rgb_of(SDL_Color c) {
    return (static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b;
}

// A colour channel of the three corners, weighted by edge values over the area.
struct Channels {
    explicit Channels(const SDL_Color (&c)[3]) {
        for (int i = 0; i < 3; ++i) {
            value[i][0] = c[i].r;
            value[i][1] = c[i].g;
            value[i][2] = c[i].b;
            value[i][3] = c[i].a;
        }
    }
    double at(const std::int64_t (&w)[3], int k, double inv_area) const {
        return (static_cast<double>(w[0]) * value[0][k] + static_cast<double>(w[1]) * value[1][k] +
                static_cast<double>(w[2]) * value[2][k]) *
               inv_area;
    }
    double value[3][4];
};

void fill_one(const TriangleFiller::Target& target, const SDL_Rect& clip, const SDL_Vertex& v0, const SDL_Vertex& v1,
              const SDL_Vertex& v2) {
    const SDL_Color c[3] = {v0.color, v1.color, v2.color};
    const bool uniform = same(c[0], c[1]) && same(c[1], c[2]);
    const Channels channels(c);
    const std::uint32_t flat_rgb = rgb_of(c[0]);
    // Colours are linear along a row: their step a pixel across is the triangle's, taken once
    // with the area's reciprocal, in the order of a pixel's bytes (blue, green, red, alpha).
    constexpr int CHANNEL_OF_BYTE[4] = {2, 1, 0, 3};
    double inv_area = 0.0;
    float step[4] = {};
    // Each corner's colour over the area, so a pixel's is its edge values weighed by them.
    float weight[3][4] = {};
    walk(point_of(v0.position), point_of(v1.position), point_of(v2.position), clip,
         [&](std::int64_t y, std::int64_t x, std::int64_t count, const Edges& e) {
             std::uint32_t* row = target.pixels + y * target.pitch + x;
             if (uniform) {
                 blend_run(row, count, flat_rgb, c[0].a);
                 return;
             }
             if (inv_area == 0.0) {
                 inv_area = 1.0 / static_cast<double>(e.area);
                 for (int k = 0; k < 4; ++k) {
                     step[k] = static_cast<float>(channels.at(e.step, CHANNEL_OF_BYTE[k], inv_area));
                     for (int i = 0; i < 3; ++i) {
                         weight[i][k] = static_cast<float>(channels.value[i][CHANNEL_OF_BYTE[k]] * inv_area);
                     }
                 }
             }
             // The row's texels a piece at a time, then blended over it.
             std::uint32_t texels[ROW_PIECE];
#if defined(__SSE2__)
             // Their value at the row's first pixel, then a step a pixel.
             __m128 v = _mm_add_ps(
                 _mm_add_ps(_mm_mul_ps(_mm_set1_ps(static_cast<float>(e.w[0])), _mm_loadu_ps(weight[0])),
                            _mm_mul_ps(_mm_set1_ps(static_cast<float>(e.w[1])), _mm_loadu_ps(weight[1]))),
                 _mm_mul_ps(_mm_set1_ps(static_cast<float>(e.w[2])), _mm_loadu_ps(weight[2])));
             const __m128 dv = _mm_loadu_ps(step);
             const __m128 low = _mm_setzero_ps(), high = _mm_set1_ps(255.0f);
             const auto texel = [&] {
                 const __m128i channels_now = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, low), high));
                 const __m128i words = _mm_packs_epi32(channels_now, channels_now);
                 v = _mm_add_ps(v, dv);
                 return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
             };
#else
             float value[4];
             for (int k = 0; k < 4; ++k) {
                 value[k] = static_cast<float>(e.w[0]) * weight[0][k] + static_cast<float>(e.w[1]) * weight[1][k] +
                            static_cast<float>(e.w[2]) * weight[2][k];
             }
             const auto texel = [&] {
                 std::uint32_t t = 0;
                 for (int k = 0; k < 4; ++k) {
                     t |= static_cast<std::uint32_t>(std::clamp(value[k], 0.0f, 255.0f)) << (8 * k);
                     value[k] += step[k];
                 }
                 return t;
             };
#endif
             // The feathered edges are mostly a pixel or two a row: those need no gathering.
             if (count < 4) {
                 for (std::int64_t i = 0; i < count; ++i) row[i] = CopyBlitter::over(texel(), row[i]);
                 return;
             }
             for (std::int64_t i = 0; i < count; i += ROW_PIECE) {
                 const int n = static_cast<int>(std::min<std::int64_t>(ROW_PIECE, count - i));
                 for (int j = 0; j < n; ++j) texels[j] = texel();
                 CopyBlitter::blend_row(row + i, texels, n);
             }
         });
}

void fill_one_textured(const TriangleFiller::Target& target, const SDL_Rect& clip,
                       const TriangleFiller::Source& source, bool blended, const SDL_Vertex& v0, const SDL_Vertex& v1,
                       const SDL_Vertex& v2) {
    const SDL_Vertex* v[3] = {&v0, &v1, &v2};
    // Texel corners as the renderer takes them: cut to whole texels, and one texel in from the
    // far side of their extent (a coordinate of 1 names the texel past the last).
    std::int64_t s[3][2];
    for (int i = 0; i < 3; ++i) {
        const float u = v[i]->tex_coord.x * static_cast<float>(source.width);
        const float t = v[i]->tex_coord.y * static_cast<float>(source.height);
        s[i][0] = static_cast<std::int64_t>(std::clamp(u, -FAR, FAR));
        s[i][1] = static_cast<std::int64_t>(std::clamp(t, -FAR, FAR));
    }
    for (int axis = 0; axis < 2; ++axis) {
        const std::int64_t low = std::min({s[0][axis], s[1][axis], s[2][axis]});
        const std::int64_t high = std::max({s[0][axis], s[1][axis], s[2][axis]});
        if (high > low) {
            for (auto& corner : s) {
                if (corner[axis] == high) --corner[axis];
            }
        }
    }
    // Inside the triangle a texel is a blend of the corners' texels, so where they all lie within
    // the picture every texel does.
    bool within = true;
    for (const auto& corner : s) {
        within = within && corner[0] >= 0 && corner[0] < source.width && corner[1] >= 0 && corner[1] < source.height;
    }
    const SDL_Color c[3] = {v0.color, v1.color, v2.color};
    const bool uniform = same(c[0], c[1]) && same(c[1], c[2]);
    const Channels channels(c);
    // A pixel's step across in texels, the same for every row.
    std::optional<Stepper> step_x, step_y;
    walk(point_of(v0.position), point_of(v1.position), point_of(v2.position), clip,
         [&](std::int64_t y, std::int64_t x, std::int64_t count, const Edges& e) {
             std::uint32_t* row = target.pixels + y * target.pitch + x;
             // The texel: corner 2 plus the others' differences weighted by their edge values.
             const auto along = [&](int axis, const std::int64_t (&w)[3], bool with_base) {
                 return w[0] * (s[0][axis] - s[2][axis]) + w[1] * (s[1][axis] - s[2][axis]) +
                        (with_base ? s[2][axis] * e.area : 0);
             };
             if (!step_x) {
                 step_x.emplace(0, along(0, e.step, false), e.area);
                 step_y.emplace(0, along(1, e.step, false), e.area);
             }
             Stepper tx(along(0, e.w, true), *step_x);
             Stepper ty(along(1, e.w, true), *step_y);
             const double inv_area = 1.0 / static_cast<double>(e.area);
             float value[4] = {static_cast<float>(c[0].r), static_cast<float>(c[0].g), static_cast<float>(c[0].b),
                               static_cast<float>(c[0].a)};
             float step[4] = {0.0f, 0.0f, 0.0f, 0.0f};
             if (!uniform) {
                 for (int k = 0; k < 4; ++k) {
                     value[k] = static_cast<float>(channels.at(e.w, k, inv_area));
                     step[k] = static_cast<float>(channels.at(e.step, k, inv_area));
                 }
             }
             const auto texel_at = [&] {
                 std::int64_t sx = tx.q, sy = ty.q;
                 if (!within) {
                     sx = std::clamp<std::int64_t>(sx, 0, source.width - 1);
                     sy = std::clamp<std::int64_t>(sy, 0, source.height - 1);
                 }
                 tx.next();
                 ty.next();
                 return source.pixels[sy * source.pitch + sx];
             };
             std::int64_t i = 0;
             if (uniform) {
                 // One tint across: the row's texels a piece at a time, then tinted over it.
                 std::uint32_t texels[ROW_PIECE];
                 for (; i < count; i += ROW_PIECE) {
                     const int n = static_cast<int>(std::min<std::int64_t>(ROW_PIECE, count - i));
                     if (within) {
                         // texel_at without its clamps: a branch per texel the compiler keeps.
                         for (int j = 0; j < n; ++j) {
                             texels[j] = source.pixels[ty.q * source.pitch + tx.q];
                             tx.next();
                             ty.next();
                         }
                     } else {
                         for (int j = 0; j < n; ++j) texels[j] = texel_at();
                     }
                     CopyBlitter::tint_row(row + i, texels, n, c[0], blended);
                 }
             }
             for (; i < count; ++i) {
                 const auto ch = [&](int k) { return static_cast<Uint8>(std::clamp(value[k], 0.0f, 255.0f)); };
                 row[i] = CopyBlitter::tint_over(texel_at(), row[i], SDL_Color{ch(0), ch(1), ch(2), ch(3)}, blended);
                 for (int k = 0; k < 4; ++k) value[k] += step[k];
             }
         });
}

}  // namespace

void TriangleFiller::fill(const Target& target, const SDL_Rect& clip, const SDL_Vertex* vertices, int vertex_count,
                          const int* indices, int index_count) {
    SDL_Rect bounds{0, 0, target.width, target.height};
    SDL_Rect within{};
    if (!target.pixels || !SDL_IntersectRect(&bounds, &clip, &within)) return;
    for (int i = 0; i + 2 < index_count; i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertex_count || b >= vertex_count || c >= vertex_count) return;
        fill_one(target, within, vertices[a], vertices[b], vertices[c]);
    }
}

void TriangleFiller::fill_textured(const Target& target, const SDL_Rect& clip, const Source& source, bool blended,
                                   const SDL_Vertex* vertices, int vertex_count, const int* indices, int index_count) {
    SDL_Rect bounds{0, 0, target.width, target.height};
    SDL_Rect within{};
    if (!target.pixels || !source.pixels || source.width <= 0 || source.height <= 0 ||
        !SDL_IntersectRect(&bounds, &clip, &within)) {
        return;
    }
    for (int i = 0; i + 2 < index_count; i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertex_count || b >= vertex_count || c >= vertex_count) return;
        fill_one_textured(target, within, source, blended, vertices[a], vertices[b], vertices[c]);
    }
}

}  // namespace engine
