#include "engine/sdl/triangle_filler.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Corners far off the target still make a valid edge; beyond this their products could overflow.
constexpr float FAR = 1 << 27;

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

// Source over destination with straight alpha, as SDL blends a pixel (the red and blue channels
// side by side in one multiply).
inline void blend(std::uint32_t& d, std::uint32_t rgb, std::uint32_t a) {
    if (a == 0) return;
    if (a >= 255) {
        d = 0xff000000u | rgb;
        return;
    }
    const std::uint32_t dst = d;
    std::uint32_t rb = dst & 0xff00ffu;
    rb = (rb + ((((rgb & 0xff00ffu) - rb) * a) >> 8)) & 0xff00ffu;
    std::uint32_t g = dst & 0xff00u;
    g = (g + ((((rgb & 0xff00u) - g) * a) >> 8)) & 0xff00u;
    const std::uint32_t da = dst >> 24;
    d = rb | g | ((a + ((da * (a ^ 0xffu)) >> 8)) << 24);
}

// A run of pixels under one colour: the same arithmetic as `blend`, four pixels at a time where
// the CPU has the vector instructions.
void blend_run(std::uint32_t* d, std::int64_t count, std::uint32_t rgb, std::uint32_t a) {
    if (a == 0 || count <= 0) return;
    if (a >= 255) {
        std::fill(d, d + count, 0xff000000u | rgb);
        return;
    }
    std::int64_t i = 0;
#if defined(__SSE2__)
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
    for (; i < count; ++i) blend(d[i], rgb, a);
}

void fill_one(const TriangleFiller::Target& target, const SDL_Rect& clip, const SDL_Vertex& v0, const SDL_Vertex& v1,
              const SDL_Vertex& v2) {
    const Point d0 = point_of(v0.position), d1 = point_of(v1.position), d2 = point_of(v2.position);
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
    double inv_step[3];
    for (int i = 0; i < 3; ++i) inv_step[i] = step_x[i] != 0 ? 1.0 / static_cast<double>(step_x[i]) : 0.0;

    const SDL_Color c[3] = {v0.color, v1.color, v2.color};
    const auto same = [](SDL_Color p, SDL_Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; };
    const bool uniform = same(c[0], c[1]) && same(c[1], c[2]);
    // A vertex's weight at a sample is the edge value opposite it, over the area.
    const double inv_area = 1.0 / static_cast<double>(area);
    auto channel = [&](std::int64_t w0, std::int64_t w1, std::int64_t w2, int k) {
        const auto ch = [&](const SDL_Color& col) {
            switch (k) {
                case 0: return col.r;
                case 1: return col.g;
                case 2: return col.b;
                default: return col.a;
            }
        };
        return (static_cast<double>(w0) * ch(c[0]) + static_cast<double>(w1) * ch(c[1]) +
                static_cast<double>(w2) * ch(c[2])) *
               inv_area;
    };
    // Colours are linear across the triangle: their value at the row's first pixel and their
    // steps along a row and down a column.
    float step[4];
    double value_row[4], step_row[4];
    for (int k = 0; k < 4; ++k) {
        step[k] = static_cast<float>(channel(step_x[0], step_x[1], step_x[2], k));
        value_row[k] = channel(w_row[0], w_row[1], w_row[2], k);
        step_row[k] = channel(step_y[0], step_y[1], step_y[2], k);
    }
    const std::uint32_t flat_rgb =
        (static_cast<std::uint32_t>(c[0].r) << 16) | (static_cast<std::uint32_t>(c[0].g) << 8) | c[0].b;

    for (std::int64_t y = top; y <= bottom; ++y) {
        // The span of the row inside all three edges.
        const std::int64_t last = right - left;
        std::int64_t lo = 0, hi = last;
        for (int i = 0; i < 3 && lo <= hi; ++i) {
            const std::int64_t w = w_row[i] + bias[i];
            const std::int64_t st = step_x[i];
            if (st == 0) {
                if (w < 0) hi = -1;
                continue;
            }
            // The crossing from a reciprocal, then made exact on the whole-number values (a
            // division per edge and row would cost more than the row's pixels).
            const double cut = std::clamp(-static_cast<double>(w) * inv_step[i], -2.0, static_cast<double>(last) + 2.0);
            std::int64_t k = static_cast<std::int64_t>(cut);  // near enough: made exact below
            if (st > 0) {
                // The first k with w + st * k >= 0 (past the row's end: none).
                while (k <= last && w + st * k < 0) ++k;
                while (k > lo && w + st * (k - 1) >= 0) --k;
                lo = std::max(lo, k);
            } else {
                // The last k with w + st * k >= 0 (before the row's start: none).
                while (k >= 0 && w + st * k < 0) --k;
                while (k < hi && w + st * (k + 1) >= 0) ++k;
                hi = std::min(hi, k);
            }
        }
        if (lo <= hi) {
            std::uint32_t* row = target.pixels + y * target.pitch + left;
            if (uniform) {
                blend_run(row + lo, hi - lo + 1, flat_rgb, c[0].a);
            } else {
                float value[4];
                for (int k = 0; k < 4; ++k) value[k] = static_cast<float>(value_row[k] + static_cast<double>(lo) * step[k]);
                for (std::int64_t x = lo; x <= hi; ++x) {
                    const auto at = [&](int k) {
                        return static_cast<std::uint32_t>(std::clamp(value[k], 0.0f, 255.0f));
                    };
                    blend(row[x], (at(0) << 16) | (at(1) << 8) | at(2), at(3));
                    for (int k = 0; k < 4; ++k) value[k] += step[k];
                }
            }
        }
        for (int i = 0; i < 3; ++i) w_row[i] += step_y[i];
        for (int k = 0; k < 4; ++k) value_row[k] += step_row[k];
    }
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

}  // namespace engine
