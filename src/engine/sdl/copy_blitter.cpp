#include "engine/sdl/copy_blitter.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Per channel d + (s - d) * a / 256 (rounded down), alpha a + d * (255 - a) / 256; an opaque texel
// is copied, a clear one leaves the pixel.
inline std::uint32_t over(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    std::uint32_t rb = d & 0xff00ffu;
    rb = (rb + ((((s & 0xff00ffu) - rb) * a) >> 8)) & 0xff00ffu;
    std::uint32_t g = d & 0xff00u;
    g = (g + ((((s & 0xff00u) - g) * a) >> 8)) & 0xff00u;
    return rb | g | ((a + (((d >> 24) * (a ^ 0xffu)) >> 8)) << 24);
}

void blend_row(std::uint32_t* d, const std::uint32_t* s, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha_bits = _mm_set1_epi32(static_cast<int>(0xff000000u));
    // In sixteen-bit lanes, per channel (d * (256 - a) + s * a) >> 8 and for alpha
    // (d * (255 - a) + 256 * a) >> 8: the same values as `over`, each sum below 65536.
    const __m128i full = _mm_setr_epi16(256, 256, 256, 255, 256, 256, 256, 255);
    const __m128i colour_lanes = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
    const __m128i alpha_as_256 = _mm_setr_epi16(0, 0, 0, 256, 0, 0, 0, 256);
    const __m128i opaque = _mm_set1_epi16(255);
    const auto two = [&](__m128i sp, __m128i dp) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xff), 0xff);
        const __m128i src = _mm_or_si128(_mm_and_si128(sp, colour_lanes), alpha_as_256);
        const __m128i mixed =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(dp, _mm_sub_epi16(full, a)), _mm_mullo_epi16(src, a)), 8);
        // An opaque texel is its own value exactly.
        const __m128i is_opaque = _mm_cmpeq_epi16(a, opaque);
        return _mm_or_si128(_mm_and_si128(is_opaque, sp), _mm_andnot_si128(is_opaque, mixed));
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i alphas = _mm_and_si128(sp, alpha_bits);
        const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(alphas, zero));
        if (clear == 0xffff) continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alpha_bits)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sp);
            continue;
        }
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lo = two(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero));
        const __m128i hi = two(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i) d[i] = over(s[i], d[i]);
}

// x / 255 for 0 <= x <= 65535, as integer division gives it.
inline std::uint32_t by_255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// A texel tinted and over a pixel, in the renderer's generic arithmetic; or tinted and written.
inline std::uint32_t tinted_over(std::uint32_t s, std::uint32_t d, const std::uint32_t (&tint)[4], bool blended) {
    std::uint32_t c[4] = {s & 255u, (s >> 8) & 255u, (s >> 16) & 255u, s >> 24};  // b, g, r, a
    for (int k = 0; k < 4; ++k) c[k] = by_255(c[k] * tint[k]);
    if (!blended) return (c[3] << 24) | (c[2] << 16) | (c[1] << 8) | c[0];
    const std::uint32_t a = c[3], keep = 255 - a;
    std::uint32_t out = (a + by_255(keep * (d >> 24))) << 24;
    for (int k = 0; k < 3; ++k) out |= (by_255(c[k] * a) + by_255(keep * ((d >> (8 * k)) & 255u))) << (8 * k);
    return out;
}

#if defined(__SSE2__)
// x / 255 in sixteen-bit lanes (x <= 65025).
inline __m128i by_255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}
#endif

// Four texels tinted and over four pixels: the same values as `tinted_over`.
void tinted_over_4(const std::uint32_t (&s)[4], std::uint32_t* d, const std::uint32_t (&tint)[4], bool blended) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i mod = _mm_setr_epi16(static_cast<short>(tint[0]), static_cast<short>(tint[1]),
                                       static_cast<short>(tint[2]), static_cast<short>(tint[3]),
                                       static_cast<short>(tint[0]), static_cast<short>(tint[1]),
                                       static_cast<short>(tint[2]), static_cast<short>(tint[3]));
    const __m128i texels = _mm_setr_epi32(static_cast<int>(s[0]), static_cast<int>(s[1]), static_cast<int>(s[2]),
                                          static_cast<int>(s[3]));
    const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const __m128i alpha_as_255 = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
    const __m128i colour_lanes = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
    const auto two = [&](__m128i sp, __m128i dd) {
        sp = by_255(_mm_mullo_epi16(sp, mod));
        if (!blended) return sp;
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xff), 0xff);
        // Colour times alpha, and for the alpha lane alpha itself (255 times alpha over 255).
        const __m128i src = _mm_or_si128(_mm_and_si128(sp, colour_lanes), alpha_as_255);
        const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
        return _mm_add_epi16(by_255(_mm_mullo_epi16(src, a)), by_255(_mm_mullo_epi16(dd, keep)));
    };
    const __m128i lo = two(_mm_unpacklo_epi8(texels, zero), _mm_unpacklo_epi8(dp, zero));
    const __m128i hi = two(_mm_unpackhi_epi8(texels, zero), _mm_unpackhi_epi8(dp, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo, hi));
#else
    for (int i = 0; i < 4; ++i) d[i] = tinted_over(s[i], d[i], tint, blended);
#endif
}

}  // namespace

void CopyBlitter::tint_over_4(const std::uint32_t (&texels)[4], std::uint32_t* pixels, SDL_Color tint, bool blended) {
    const std::uint32_t mod[4] = {tint.b, tint.g, tint.r, tint.a};
    tinted_over_4(texels, pixels, mod, blended);
}

bool CopyBlitter::resize(const TriangleFiller::Target& target, const SDL_Rect& clip, const TriangleFiller::Source& source,
                         const SDL_Rect& from, const SDL_Rect& to, SDL_Color tint, bool blended) {
    if (!target.pixels || !source.pixels || from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) return false;
    const SDL_Rect whole_target{0, 0, target.width, target.height};
    SDL_Rect within{}, both{};
    if (!SDL_IntersectRect(&clip, &whole_target, &within) || !SDL_IntersectRect(&to, &within, &both) ||
        both.x != to.x || both.y != to.y || both.w != to.w || both.h != to.h) {
        return false;
    }
    if (from.x < 0 || from.y < 0 || from.x + from.w > source.width || from.y + from.h > source.height) return false;
    const std::uint32_t mod[4] = {tint.b, tint.g, tint.r, tint.a};
    // Steps through the texels in 16.16 fixed point, from the middle of the first pixel.
    const std::uint64_t step_x = (static_cast<std::uint64_t>(from.w) << 16) / static_cast<std::uint64_t>(to.w);
    const std::uint64_t step_y = (static_cast<std::uint64_t>(from.h) << 16) / static_cast<std::uint64_t>(to.h);
    std::uint64_t at_y = step_y / 2;
    for (int row = 0; row < to.h; ++row, at_y += step_y) {
        const std::uint32_t* texel_row =
            source.pixels + static_cast<std::ptrdiff_t>(from.y + static_cast<int>(at_y >> 16)) * source.pitch + from.x;
        std::uint32_t* d = target.pixels + static_cast<std::ptrdiff_t>(to.y + row) * target.pitch + to.x;
        std::uint64_t at_x = step_x / 2;
        int i = 0;
        for (; i + 4 <= to.w; i += 4) {
            std::uint32_t s[4];
            for (int k = 0; k < 4; ++k, at_x += step_x) s[k] = texel_row[at_x >> 16];
            // Clear texels over the pixels leave them as they are.
            if (blended && ((s[0] | s[1] | s[2] | s[3]) >> 24) == 0) continue;
            tinted_over_4(s, d + i, mod, blended);
        }
        for (; i < to.w; ++i, at_x += step_x) d[i] = tinted_over(texel_row[at_x >> 16], d[i], mod, blended);
    }
    return true;
}

void CopyBlitter::blend(const TriangleFiller::Target& target, const SDL_Rect& clip, const TriangleFiller::Source& source,
                        const SDL_Rect& from, int x, int y) {
    if (!target.pixels || !source.pixels) return;
    // The texels within the source, placed, then cut to the clip and the target.
    SDL_Rect texels{};
    const SDL_Rect whole_source{0, 0, source.width, source.height};
    if (!SDL_IntersectRect(&from, &whole_source, &texels)) return;
    SDL_Rect place{x + (texels.x - from.x), y + (texels.y - from.y), texels.w, texels.h};
    const SDL_Rect whole_target{0, 0, target.width, target.height};
    SDL_Rect within{}, drawn{};
    if (!SDL_IntersectRect(&clip, &whole_target, &within) || !SDL_IntersectRect(&place, &within, &drawn)) return;
    const int sx = texels.x + (drawn.x - place.x), sy = texels.y + (drawn.y - place.y);
    for (int row = 0; row < drawn.h; ++row) {
        blend_row(target.pixels + static_cast<std::ptrdiff_t>(drawn.y + row) * target.pitch + drawn.x,
                  source.pixels + static_cast<std::ptrdiff_t>(sy + row) * source.pitch + sx, drawn.w);
    }
}

}  // namespace engine
