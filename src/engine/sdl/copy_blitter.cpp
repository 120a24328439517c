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

}  // namespace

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
