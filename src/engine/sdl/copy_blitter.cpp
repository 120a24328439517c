#include "engine/sdl/copy_blitter.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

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
    for (; i < count; ++i) d[i] = CopyBlitter::over(s[i], d[i]);
}

#if defined(__SSE2__)
// x / 255 in sixteen-bit lanes (x <= 65025).
inline __m128i by_255_lanes(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}
#endif

}  // namespace

void CopyBlitter::tint_over_4(const std::uint32_t (&s)[4], std::uint32_t* d, SDL_Color tint, bool blended) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i mod = _mm_setr_epi16(tint.b, tint.g, tint.r, tint.a, tint.b, tint.g, tint.r, tint.a);
    const __m128i texels = _mm_setr_epi32(static_cast<int>(s[0]), static_cast<int>(s[1]), static_cast<int>(s[2]),
                                          static_cast<int>(s[3]));
    const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const __m128i alpha_as_255 = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
    const __m128i colour_lanes = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
    const auto two = [&](__m128i sp, __m128i dd) {
        sp = by_255_lanes(_mm_mullo_epi16(sp, mod));
        if (!blended) return sp;
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xff), 0xff);
        // Colour times alpha, and for the alpha lane alpha itself (255 times alpha over 255).
        const __m128i src = _mm_or_si128(_mm_and_si128(sp, colour_lanes), alpha_as_255);
        const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
        return _mm_add_epi16(by_255_lanes(_mm_mullo_epi16(src, a)), by_255_lanes(_mm_mullo_epi16(dd, keep)));
    };
    const __m128i lo = two(_mm_unpacklo_epi8(texels, zero), _mm_unpacklo_epi8(dp, zero));
    const __m128i hi = two(_mm_unpackhi_epi8(texels, zero), _mm_unpackhi_epi8(dp, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo, hi));
#else
    for (int i = 0; i < 4; ++i) d[i] = tint_over(s[i], d[i], tint, blended);
#endif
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
            tint_over_4(s, d + i, tint, blended);
        }
        for (; i < to.w; ++i, at_x += step_x) d[i] = tint_over(texel_row[at_x >> 16], d[i], tint, blended);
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
