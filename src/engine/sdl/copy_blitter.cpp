#include "engine/sdl/copy_blitter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

void CopyBlitter::blend_row(std::uint32_t* d, const std::uint32_t* s, int count) {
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

namespace {

#if defined(__SSE2__)
// x / 255 in sixteen-bit lanes, as integer division gives it: (x * 0x8081) >> 23 is exact for
// every sixteen-bit x, and the high half of the product is one instruction.
inline __m128i by_255_lanes(__m128i x) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// A tint in sixteen-bit lanes, laid over four texels and pixels at a time: the values of
// `CopyBlitter::tint_over`.
struct TintLanes {
    explicit TintLanes(SDL_Color tint, bool blended)
        : mod(_mm_setr_epi16(tint.b, tint.g, tint.r, tint.a, tint.b, tint.g, tint.r, tint.a)), blended(blended) {}
    __m128i two(__m128i sp, __m128i dd) const {
        sp = by_255_lanes(_mm_mullo_epi16(sp, mod));
        if (!blended) return sp;
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xff), 0xff);
        // Colour times alpha, and for the alpha lane alpha itself (255 times alpha over 255).
        const __m128i src = _mm_or_si128(_mm_and_si128(sp, colour_lanes), alpha_as_255);
        const __m128i keep = _mm_sub_epi16(all_255, a);
        return _mm_add_epi16(by_255_lanes(_mm_mullo_epi16(src, a)), by_255_lanes(_mm_mullo_epi16(dd, keep)));
    }
    __m128i four(__m128i texels, __m128i pixels) const {
        const __m128i lo = two(_mm_unpacklo_epi8(texels, zero), _mm_unpacklo_epi8(pixels, zero));
        const __m128i hi = two(_mm_unpackhi_epi8(texels, zero), _mm_unpackhi_epi8(pixels, zero));
        return _mm_packus_epi16(lo, hi);
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i mod;
    const __m128i alpha_as_255 = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
    const __m128i colour_lanes = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
    const __m128i all_255 = _mm_set1_epi16(255);
    const bool blended;
};
#endif

// The smoothing filter's steps along one side: `n` texels over `count` pixels in 16.16 fixed
// point, and the place of the first pixel's middle in the texels, half a texel back (rounded as
// the renderer rounds it).
struct SmoothSteps {
    SmoothSteps(int n, int count) : texels(n) {
        step = static_cast<int>((static_cast<std::int64_t>(n) << 16) / count);
        first = static_cast<int>((static_cast<std::int64_t>(step) * 0x8000 + 0x8000) >> 16) - 0x8000;
    }
    // The first of the two texels pixel `i` weighs and the weight of the second in 128ths: before
    // the first texel's middle only the first, past the last pair only the last.
    void at(int i, int& index, int& weight) const {
        const int fp = first + i * step;
        if (fp < 0) {
            index = 0;
            weight = 0;
            return;
        }
        index = fp >> 16;
        weight = (fp >> 9) & 127;
        if (index > texels - 2) {
            index = texels - 2;
            weight = 128;
        }
    }
    int texels = 0, step = 0, first = 0;
};

// A pixel's pair of texels across: the first's place in the row, and the weights of the two in
// 128ths, as sixteen-bit halves (the first's low).
struct SmoothColumn {
    int x = 0;
    std::uint32_t weights = 0;
};

// One row of the smoothed resize, from texel rows `r0` and `r1` (the second weighed `w1` in
// 128ths), through `columns`: per channel (f0 * (w0 * a + w1 * b) + f1 * (w0 * c + w1 * d)) >> 14,
// as the renderer's vector code sums them. With `skip_clear` (for blending, where a clear pixel
// changes nothing) a pixel whose four texels are all clear is left zero.
void smooth_row(const std::uint32_t* r0, const std::uint32_t* r1, int w1, const SmoothColumn* columns, int count,
                bool skip_clear, std::uint32_t* out) {
    const int w0 = 128 - w1;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i rows0 = _mm_set1_epi16(static_cast<short>(w0)), rows1 = _mm_set1_epi16(static_cast<short>(w1));
#endif
    for (int i = 0; i < count; ++i) {
        const int x = columns[i].x;
        if (skip_clear && ((r0[x] | r0[x + 1] | r1[x] | r1[x + 1]) >> 24) == 0) {
            out[i] = 0;
            continue;
        }
#if defined(__SSE2__)
        const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + x)), zero);
        const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + x)), zero);
        // Down the column for both texels of the pair, then the pair's channels side by side.
        const __m128i v = _mm_add_epi16(_mm_mullo_epi16(a, rows0), _mm_mullo_epi16(b, rows1));
        const __m128i pairs = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
        const __m128i sums = _mm_madd_epi16(pairs, _mm_set1_epi32(static_cast<int>(columns[i].weights)));
        const __m128i channels = _mm_srli_epi32(sums, 14);
        const __m128i packed = _mm_packs_epi32(channels, channels);
        out[i] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(packed, packed)));
#else
        const int f0 = static_cast<int>(columns[i].weights & 0xffffu), f1 = static_cast<int>(columns[i].weights >> 16);
        std::uint32_t p = 0;
        for (int k = 0; k < 32; k += 8) {
            const auto c = [k](std::uint32_t t) { return static_cast<int>((t >> k) & 255u); };
            const int left = w0 * c(r0[x]) + w1 * c(r1[x]), right = w0 * c(r0[x + 1]) + w1 * c(r1[x + 1]);
            p |= static_cast<std::uint32_t>((f0 * left + f1 * right) >> 14) << k;
        }
        out[i] = p;
#endif
    }
}

}  // namespace

void CopyBlitter::tint_row(std::uint32_t* d, const std::uint32_t* s, int count, SDL_Color tint, bool blended) {
    if (!blended && tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255) {
        std::copy(s, s + count, d);
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    const TintLanes lanes(tint, blended);
    const __m128i alpha_bits = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i texels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // Clear texels over the pixels leave them as they are.
        if (blended && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(texels, alpha_bits), _mm_setzero_si128())) ==
                           0xffff) {
            continue;
        }
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), lanes.four(texels, pixels));
    }
#endif
    for (; i < count; ++i) d[i] = tint_over(s[i], d[i], tint, blended);
}

namespace {

// A row of texels over as many pixels as a one-to-one copy draws them: untinted and blended as
// `blend_row`, else as `tint_row`.
void copy_row(std::uint32_t* d, const std::uint32_t* s, int count, SDL_Color tint, bool blended) {
    if (blended && tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255) {
        CopyBlitter::blend_row(d, s, count);
    } else {
        CopyBlitter::tint_row(d, s, count, tint, blended);
    }
}

}  // namespace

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
    thread_local std::vector<std::uint32_t> row;
    row.resize(static_cast<std::size_t>(to.w));
    const bool same_width = from.w == to.w;
    std::uint64_t at_y = step_y / 2;
    for (int y = 0; y < to.h; ++y, at_y += step_y) {
        const std::uint32_t* texel_row =
            source.pixels + static_cast<std::ptrdiff_t>(from.y + static_cast<int>(at_y >> 16)) * source.pitch + from.x;
        if (!same_width) {
            std::uint64_t at_x = step_x / 2;
            for (int i = 0; i < to.w; ++i, at_x += step_x) row[static_cast<std::size_t>(i)] = texel_row[at_x >> 16];
        }
        // A resizing copy blends in the generic arithmetic even untinted.
        tint_row(target.pixels + static_cast<std::ptrdiff_t>(to.y + y) * target.pitch + to.x,
                 same_width ? texel_row : row.data(), to.w, tint, blended);
    }
    return true;
}

bool CopyBlitter::resize_smooth(const TriangleFiller::Target& target, const SDL_Rect& clip,
                                const TriangleFiller::Source& source, const SDL_Rect& from, const SDL_Rect& to,
                                SDL_Color tint, bool blended) {
    if (!target.pixels || !source.pixels || from.w < 2 || from.h < 2 || to.w <= 0 || to.h <= 0) return false;
    if (from.x < 0 || from.y < 0 || from.x + from.w > source.width || from.y + from.h > source.height) return false;
    const SDL_Rect whole_target{0, 0, target.width, target.height};
    SDL_Rect within{}, drawn{};
    if (!SDL_IntersectRect(&clip, &whole_target, &within) || !SDL_IntersectRect(&to, &within, &drawn)) return true;
    const SmoothSteps down(from.h, to.h), across(from.w, to.w);
    thread_local std::vector<std::uint32_t> row;
    thread_local std::vector<SmoothColumn> columns;
    row.resize(static_cast<std::size_t>(to.w));
    // The columns are the same for every row: taken once.
    columns.resize(static_cast<std::size_t>(to.w));
    for (int i = 0; i < to.w; ++i) {
        int x = 0, f1 = 0;
        across.at(i, x, f1);
        columns[static_cast<std::size_t>(i)] = {x, (static_cast<std::uint32_t>(f1) << 16) | static_cast<std::uint32_t>(128 - f1)};
    }
    const std::uint32_t* texels = source.pixels + static_cast<std::ptrdiff_t>(from.y) * source.pitch + from.x;
    for (int y = drawn.y; y < drawn.y + drawn.h; ++y) {
        int index = 0, weight = 0;
        down.at(y - to.y, index, weight);
        // Past the last pair of rows only the last row counts.
        const std::uint32_t* r0 = texels + static_cast<std::ptrdiff_t>(weight == 128 ? index + 1 : index) * source.pitch;
        const std::uint32_t* r1 = weight == 0 || weight == 128 ? r0 : r0 + source.pitch;
        smooth_row(r0, r1, weight == 128 ? 0 : weight, columns.data(), to.w, blended, row.data());
        copy_row(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + drawn.x, row.data() + (drawn.x - to.x),
                 drawn.w, tint, blended);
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
