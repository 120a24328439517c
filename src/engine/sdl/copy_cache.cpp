/*
 * Keeps resized and turned copies of texture regions as textures, so that a copy drawn repeatedly
 * is computed once. A request is first only noted; a repeat of it makes the copy, in memory from
 * the texture's pixels where that works, else by drawing into a target texture. A null answer
 * means that no copy is available for this request. The frame counter, advanced by next_frame(),
 * dates each use, and from those dates idle copies are dropped and the oldest evicted when the
 * byte total runs high.
 */
#include "engine/sdl/copy_cache.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/sdl/copy_blitter.h"
#include "engine/sdl/render_target_scope.h"
#include "engine/sdl/triangle_filler.h"

namespace engine {

namespace {

constexpr SDL_Color WHITE{255, 255, 255, 255};

}  // namespace

// Counts from 1, leaving 0 free to mean "no identity", which get() refuses. The atomic keeps
// numbers distinct across threads.
std::uint64_t CopyCache::next_serial() {
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
}

// Rounds to the nearest of TURNS steps round the circle. The remainder keeps the sign of the
// angle, so a step of -1 becomes TURNS - 1, and an angle that rounds up to a full circle becomes
// 0.
int CopyCache::turn_step(double radians) {
    if (!std::isfinite(radians)) return 0;
    const long step = std::lround(radians / (2.0 * std::numbers::pi) * TURNS) % TURNS;
    return static_cast<int>(step < 0 ? step + TURNS : step);
}

// Size of the upright box around the turned rectangle, with two spare pixels a side length for
// edges that fall between pixels. 100 by 50 turned an eighth of a circle needs 106.07 each way,
// which gives 109. get() and _drop() both count bytes from this result, so it must depend on
// nothing but its arguments.
void CopyCache::turned_box(int width, int height, int turn, int& box_width, int& box_height) {
    if (turn % TURNS == 0) {
        box_width = width;
        box_height = height;
        return;
    }
    const double a = 2.0 * std::numbers::pi * turn / TURNS;
    const double c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
    box_width = static_cast<int>(std::ceil(width * c + height * s)) + 2;
    box_height = static_cast<int>(std::ceil(width * s + height * c)) + 2;
}

std::size_t CopyCache::KeyHash::operator()(const Key& key) const {
    std::uint64_t h = key.serial * 0x9E3779B97F4A7C15ull;
    // Two ints share each 64-bit word. The cast to 32 unsigned bits first stops a negative low
    // half from spreading its sign over the high one.
    for (const std::uint64_t v :
         {std::uint64_t(std::uint32_t(key.x)) << 32 | std::uint32_t(key.y),
          std::uint64_t(std::uint32_t(key.w)) << 32 | std::uint32_t(key.h),
          std::uint64_t(std::uint32_t(key.width)) << 32 | std::uint32_t(key.height),
          std::uint64_t(std::uint32_t(key.turn))}) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    }
    return static_cast<std::size_t>(h);
}

CopyCache::CopyCache(std::shared_ptr<RenderDevice> device, TexturePixels* pixels)
    : device_(std::move(device)), pixels_(pixels) {}

CopyCache::~CopyCache() {
    // The device is still held here, as members are released only after this body.
    for (auto& [key, entry] : entries_) SDL_DestroyTexture(entry.texture);
}

SDL_Texture* CopyCache::get(std::uint64_t serial, SDL_Texture* texture, const SDL_Rect& source, int width,
                            int height, int turn, std::uint64_t* kept_serial) {
    if (serial == 0 || !texture || !device_ || !device_->renderer() || width <= 0 || height <= 0) return nullptr;
    // Brings a negative turn into range too, so -1 and TURNS - 1 find the same entry.
    turn = ((turn % TURNS) + TURNS) % TURNS;
    const bool resized = width != source.w || height != source.h;
    if (!resized && turn == 0) return nullptr;
    int box_width = 0, box_height = 0;
    turned_box(width, height, turn, box_width, box_height);
    // Multiplied in 64 bits, since the product of two large sides can overflow an int.
    if (static_cast<std::int64_t>(box_width) * box_height > MAX_AREA) return nullptr;
    const Key key{serial, source.x, source.y, source.w, source.h, width, height, turn};
    const auto found = entries_.find(key);
    if (found != entries_.end()) {
        found->second.last_frame = frame_;
        if (kept_serial) *kept_serial = found->second.serial;
        return found->second.texture;
    }
    // The first request leaves only a note, so a size or angle that changes every frame does not
    // fill the cache with copies used once. A second request makes the copy, even within the same
    // frame.
    const auto seen = seen_.find(key);
    if (seen == seen_.end()) {
        seen_.emplace(key, frame_);
        return nullptr;
    }
    const std::size_t adds = static_cast<std::size_t>(box_width) * static_cast<std::size_t>(box_height) * 4;
    // Tested before the note is erased: a copy refused for budget is still known and can be made
    // on a later request. If _make() fails instead, the note is gone and the next request counts
    // as the first again.
    if (made_this_frame_ >= MAX_MADE_PER_FRAME || bytes_ + adds > MAX_BYTES) return nullptr;
    seen_.erase(seen);
    // Taken before the copy is made because the memory paths file its pixels under this number.
    const std::uint64_t made_serial = next_serial();
    SDL_Texture* made = _make(serial, made_serial, texture, source, width, height, turn);
    if (!made) return nullptr;
    ++made_this_frame_;
    bytes_ += adds;
    entries_.emplace(key, Entry{made, frame_, made_serial});
    if (kept_serial) *kept_serial = made_serial;
    return made;
}

// Fills the turned rectangle in memory as two triangles sharing the diagonal from corner 0 to
// corner 2. SDL zeroes a new surface, so the box outside them stays clear. Null sends _make() on
// to the renderer.
SDL_Texture* CopyCache::_fill_turned(std::uint64_t serial, std::uint64_t made_serial, SDL_Texture* texture,
                                     const SDL_Vertex (&corners)[4], int box_width, int box_height) {
    const SDL_Surface* texels = pixels_ ? pixels_->get(serial, texture) : nullptr;
    if (!texels) return nullptr;
    SDL_Surface* paper = SDL_CreateRGBSurfaceWithFormat(0, box_width, box_height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!paper) return nullptr;
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    TriangleFiller::fill_textured(TriangleFiller::target_of(*paper), {0, 0, paper->w, paper->h},
                                  TriangleFiller::source_of(*texels), false, corners, 4, indices, 6);
    return _upload(paper, made_serial);
}

// Takes over the surface: it is freed on failure and handed to the pixel store on success, so
// callers must not free it. They must also have checked pixels_, which is used here untested.
SDL_Texture* CopyCache::_upload(SDL_Surface* paper, std::uint64_t made_serial) {
    SDL_Texture* made = SDL_CreateTextureFromSurface(device_->renderer(), paper);
    if (!made) {
        SDL_FreeSurface(paper);
        return nullptr;
    }
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    // Its pixels stay at hand for copying it.
    pixels_->adopt(made_serial, paper);
    return made;
}

// Resizes an unturned copy in memory, choosing the filter by the texture's own scale mode. The
// smoothing one refuses a region under two texels a side, so a strip one texel wide ends in null
// and is drawn by the renderer instead.
SDL_Texture* CopyCache::_copy_in_memory(std::uint64_t serial, std::uint64_t made_serial, SDL_Texture* texture,
                                        const SDL_Rect& source, int width, int height) {
    if (!pixels_) return nullptr;
    const SDL_Surface* texels = pixels_->get(serial, texture);
    if (!texels) return nullptr;
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    if (SDL_GetTextureScaleMode(texture, &scale) != 0) return nullptr;
    SDL_Surface* paper = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!paper) return nullptr;
    const TriangleFiller::Target target = TriangleFiller::target_of(*paper);
    const TriangleFiller::Source from = TriangleFiller::source_of(*texels);
    const SDL_Rect whole{0, 0, width, height};
    const bool copied = scale == SDL_ScaleModeNearest
                            ? CopyBlitter::resize(target, whole, from, source, whole, WHITE, false)
                            : CopyBlitter::resize_smooth(target, whole, from, source, whole, WHITE, false);
    if (!copied) {
        SDL_FreeSurface(paper);
        return nullptr;
    }
    return _upload(paper, made_serial);
}

SDL_Texture* CopyCache::_make(std::uint64_t serial, std::uint64_t made_serial, SDL_Texture* texture,
                              const SDL_Rect& source, int width, int height, int turn) {
    SDL_Renderer* renderer = device_->renderer();
    int box_width = 0, box_height = 0, texture_width = 0, texture_height = 0;
    turned_box(width, height, turn, box_width, box_height);
    if (SDL_QueryTexture(texture, nullptr, nullptr, &texture_width, &texture_height) != 0) return nullptr;
    // A turned copy is two triangles turned about the box's centre, as the screen would fill them.
    SDL_Vertex vertices[4];
    if (turn != 0) {
        const double a = 2.0 * std::numbers::pi * turn / TURNS;
        const double c = std::cos(a), s = std::sin(a);
        const double hw = width / 2.0, hh = height / 2.0;
        const double cx = box_width / 2.0, cy = box_height / 2.0;
        const double corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
        // Texture coordinates are fractions of the whole texture, not of the region: texels 64 to
        // 128 of 256 become 0.25 to 0.5.
        const float u0 = static_cast<float>(source.x) / static_cast<float>(texture_width);
        const float v0 = static_cast<float>(source.y) / static_cast<float>(texture_height);
        const float u1 = static_cast<float>(source.x + source.w) / static_cast<float>(texture_width);
        const float v1 = static_cast<float>(source.y + source.h) / static_cast<float>(texture_height);
        const SDL_FPoint uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        for (int i = 0; i < 4; ++i) {
            // With y pointing down, a positive turn runs clockwise on screen. For 40 by 20 at a
            // quarter turn, the top left corner (-20, -10) lands at (10, -20) from the centre, at
            // the top right.
            vertices[i].position = {static_cast<float>(cx + corners[i][0] * c - corners[i][1] * s),
                                    static_cast<float>(cy + corners[i][0] * s + corners[i][1] * c)};
            vertices[i].color = WHITE;
            vertices[i].tex_coord = uvs[i];
        }
        if (SDL_Texture* filled = _fill_turned(serial, made_serial, texture, vertices, box_width, box_height)) {
            return filled;
        }
    } else if (SDL_Texture* copied = _copy_in_memory(serial, made_serial, texture, source, width, height)) {
        return copied;
    }
    SDL_Texture* made =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, box_width, box_height);
    if (!made) return nullptr;
    // The copy as the screen would take it (its texels as the picture's scale mode takes them,
    // alpha included), written unblended onto clear pixels.
    bool drawn = false;
    {
        // The inner block ends the scope before the new texture is destroyed or returned.
        const RenderTargetScope scope(renderer, made, texture);
        drawn = scope.entered();
        if (drawn) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
            SDL_RenderClear(renderer);
            // Blending onto clear pixels would multiply colour by alpha here and again when the
            // copy is drawn: white at alpha 128 would reach a black screen as about 64 instead of
            // 128. Tint is neutral because the key holds none, so one copy serves every tint.
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
            if (turn == 0) {
                // Unturned, the box is exactly width by height, so filling the whole target gives
                // the wanted size.
                drawn = SDL_RenderCopy(renderer, texture, &source, nullptr) == 0;
            } else {
                const int indices[6] = {0, 1, 2, 0, 2, 3};
                drawn = SDL_RenderGeometry(renderer, texture, vertices, 4, indices, 6) == 0;
            }
            SDL_RenderFlush(renderer);
        }
    }
    if (!drawn) {
        SDL_DestroyTexture(made);
        return nullptr;
    }
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    return made;
}

// Subtracts the same box size that get() added; a mismatch would make the unsigned total drift or
// wrap. The iterator is invalid afterwards.
void CopyCache::_drop(std::unordered_map<Key, Entry, KeyHash>::iterator it) {
    SDL_DestroyTexture(it->second.texture);
    if (pixels_) pixels_->drop(it->second.serial);
    int box_width = 0, box_height = 0;
    turned_box(it->first.width, it->first.height, it->first.turn, box_width, box_height);
    bytes_ -= static_cast<std::size_t>(box_width) * static_cast<std::size_t>(box_height) * 4;
    entries_.erase(it);
}

// Meant to run once a frame: it moves the clock that ages entries and renews the allowance of
// copies made per frame.
void CopyCache::next_frame() {
    ++frame_;
    made_this_frame_ = 0;
    if (frame_ % SWEEP_FRAMES == 0) {
        for (auto it = seen_.begin(); it != seen_.end();) {
            // A note's age counts from its first request, as later refusals do not refresh it.
            it = frame_ - it->second > MAX_IDLE_FRAMES ? seen_.erase(it) : std::next(it);
        }
        for (auto it = entries_.begin(); it != entries_.end();) {
            // Taken first because _drop() erases the current entry; erasing from an unordered_map
            // leaves other iterators valid.
            const auto next = std::next(it);
            if (frame_ - it->second.last_frame > MAX_IDLE_FRAMES) _drop(it);
            it = next;
        }
    }
    // Near the budget: the longest unused go first, leaving room for what comes next.
    const std::size_t room = MAX_BYTES / 4 * 3;
    if (bytes_ <= room) return;
    // Holds copies of the keys, so the list stays usable while entries are erased.
    std::vector<std::pair<std::uint64_t, Key>> by_age;
    by_age.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) by_age.emplace_back(entry.last_frame, key);
    std::sort(by_age.begin(), by_age.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [frame, key] : by_age) {
        // The counter has already advanced, so at 101 an entry last used in frame 100 ends the
        // loop, and those after it are as recent. Copies in current use therefore stay, even if
        // the total remains above the mark.
        if (bytes_ <= room || frame + 1 >= frame_) break;
        _drop(entries_.find(key));
    }
}

}  // namespace engine
