/*
 * Looks a text up by a byte key of its content, style and rounded scale. On a miss it renders each
 * line with SDL_ttf into fill, outline and shadow surfaces, places them in a common box and
 * composites them on the CPU into one surface that becomes a texture. A list holds the blocks in
 * order of use and a map points into it, so the two and the byte total must change together.
 * Rasterising works in pixels; offset and size are divided by the scale to give logical units.
 */
#include "engine/sdl/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include "engine/sdl/line_breaker.h"

namespace engine {

namespace {

SDL_Color to_sdl(const Color& c) {
    auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

void append_bytes(std::string& key, const void* data, std::size_t size) {
    key.append(static_cast<const char*>(data), size);
}

// Raw bytes go into the key, so values match only bit for bit: 0.0 and -0.0 give two keys, which
// costs an extra raster, not a wrong picture.
void append_double(std::string& key, double v) { append_bytes(key, &v, sizeof v); }
void append_color(std::string& key, const Color& c) { append_bytes(key, &c, sizeof c); }

// One rendered line and the pixel position of its top-left corner. It does not free its surface;
// _rasterise does so at its end.
struct Placed {
    SDL_Surface* surface = nullptr;
    int x = 0;
    int y = 0;
};

// Takes over `s` and returns a surface the caller must free: the same one if it is already
// ARGB8888, otherwise a converted copy. If the conversion fails the result is null and `s` is
// freed all the same.
SDL_Surface* as_argb(SDL_Surface* s) {
    if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return converted;
}

}  // namespace

TextRenderer::TextRenderer(std::shared_ptr<RenderDevice> device, FontLibrary& fonts)
    : device_(std::move(device)), fonts_(fonts) {}

void TextRenderer::set_budget(std::size_t max_entries, std::size_t max_bytes) {
    // At least one entry must fit, because render returns a reference to the front one. Nothing is
    // evicted here; the new limits apply when the next block is stored.
    max_entries_ = std::max<std::size_t>(1, max_entries);
    max_bytes_ = max_bytes;
}

void TextRenderer::clear() {
    lru_.clear();
    entries_.clear();
    bytes_ = 0;
}

std::string TextRenderer::_key(std::string_view text, const TextStyle& style, double scale) {
    std::string key;
    key.reserve(text.size() + 160);
    key.append(text);
    key.push_back('\0');
    // The separators keep fields apart: without them the families "ab", "c" and "a", "bc" would
    // give the same key.
    for (const std::string& family : style.font.families) {
        key.append(family);
        key.push_back('\x1f');
    }
    key.push_back('\0');
    key.append(style.font.file);
    key.push_back('\0');
    append_bytes(key, &style.font.weight, sizeof style.font.weight);
    append_double(key, style.font.size);
    append_color(key, style.color);
    append_double(key, style.outline_size);
    append_color(key, style.outline_color);
    append_double(key, style.shadow_offset.x);
    append_double(key, style.shadow_offset.y);
    append_color(key, style.shadow_color);
    const int align = static_cast<int>(style.align);
    append_bytes(key, &align, sizeof align);
    append_double(key, style.wrap_width);
    append_double(key, style.line_spacing);
    // Scales within 1/64 of each other share a raster.
    const long long quantised = std::llround(scale * 64.0);
    append_bytes(key, &quantised, sizeof quantised);
    return key;
}

const TextRenderer::Block& TextRenderer::render(std::string_view text, const TextStyle& style, double scale) {
    // The negated > sends NaN to 1 along with zero and negative scales; isfinite catches infinity.
    if (!(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
    std::string key = _key(text, style, scale);
    auto found = entries_.find(key);
    if (found != entries_.end()) {
        ++hits_;
        // splice moves the node to the front without copying it, so the iterators held in entries_
        // stay valid.
        lru_.splice(lru_.begin(), lru_, found->second);
        return found->second->block;
    }
    ++misses_;
    Entry entry;
    // Rasterised at the scale the key names, not the one asked for: 1.505 * 64 = 96.32 rounds to
    // 96, so 1.505 and 1.5 share a raster made at 1.5, whichever comes first.
    entry.block = _rasterise(text, style, std::llround(scale * 64.0) / 64.0);
    // A block without a texture counts zero bytes but is stored as well, so asking for it again
    // costs only a lookup.
    if (entry.block.texture) {
        const Vector2 s = entry.block.texture->size();
        entry.bytes = static_cast<std::size_t>(s.x) * static_cast<std::size_t>(s.y) * 4u;
    }
    if (entry.bytes > max_bytes_) {
        // Too large to keep: hand it out once.
        scratch_ = entry.block;
        return scratch_;
    }
    // The list keeps its own copy of the key, because eviction starts at the tail and needs it to
    // find the map entry.
    entry.key = key;
    lru_.push_front(std::move(entry));
    entries_.emplace(std::move(key), lru_.begin());
    bytes_ += lru_.front().bytes;
    // The new block is at the front and the loop stops at one entry, so the block returned below
    // is not evicted.
    while (lru_.size() > 1 && (lru_.size() > max_entries_ || bytes_ > max_bytes_)) {
        bytes_ -= lru_.back().bytes;
        // The map entry goes first: its key is read from the node that pop_back destroys.
        entries_.erase(lru_.back().key);
        lru_.pop_back();
    }
    return lru_.front().block;
}

// Works in two passes. The loop renders the lines and finds the widest; then each line is aligned
// within that width, the union of all rectangles gives the texture's size, and the layers are
// blended into it.
TextRenderer::Block TextRenderer::_rasterise(std::string_view text, const TextStyle& style, double scale) {
    Block block;
    if (!fonts_.is_ready() || !device_) return block;
    const std::vector<std::string> lines = fonts_.wrap_lines(text, style);
    const int px = FontLibrary::pixel_size(style.font.size, scale);
    const double step = fonts_.line_height(style) * scale;
    // The reach on each side is half of outline_size, and at least one pixel: size 4 at scale 1.5
    // gives 3, while size 0.5 at scale 1 gives 0.25, which rounds to 0 and is raised to 1.
    const int outline = (style.outline_size > 0.0 && style.outline_color.a > 0.0f)
                            ? std::max(1, static_cast<int>(std::lround(style.outline_size * scale * 0.5)))
                            : 0;
    const bool shadow = style.shadow_color.a > 0.0f;
    const int shadow_x = shadow ? static_cast<int>(std::lround(style.shadow_offset.x * scale)) : 0;
    const int shadow_y = shadow ? static_cast<int>(std::lround(style.shadow_offset.y * scale)) : 0;

    std::vector<Placed> fills, outlines, shadows;
    std::vector<int> widths(lines.size(), 0);
    int box_width = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // An empty line makes no surface but keeps its row, because y is worked out from the line
        // index.
        if (lines[i].empty()) continue;
        TTF_Font* fill_font = fonts_.font(style.font, px, 0, lines[i]);
        // Counted before the null test, so a line that no font can draw is counted too.
        _count_missing(fill_font, lines[i]);
        if (!fill_font) continue;
        SDL_Surface* fill = as_argb(TTF_RenderUTF8_Blended(fill_font, lines[i].c_str(), to_sdl(style.color)));
        if (!fill) continue;
        SDL_Surface* shade = shadow ? as_argb(TTF_RenderUTF8_Blended(fill_font, lines[i].c_str(),
                                                                     to_sdl(style.shadow_color)))
                                    : nullptr;
        SDL_Surface* ring = nullptr;
        if (outline > 0) {
            if (TTF_Font* outline_font = fonts_.font(style.font, px, outline, lines[i])) {
                ring = as_argb(TTF_RenderUTF8_Blended(outline_font, lines[i].c_str(), to_sdl(style.outline_color)));
            }
        }
        widths[i] = fill->w;
        box_width = std::max(box_width, fill->w);
        const int y = static_cast<int>(std::lround(static_cast<double>(i) * step));
        fills.push_back({fill, static_cast<int>(i), y});
        // The outlined glyphs reach `outline` pixels further on each side, so their surface starts
        // that much higher and, once aligned, that much further left.
        if (ring) outlines.push_back({ring, static_cast<int>(i), y - outline});
        if (shade) shadows.push_back({shade, static_cast<int>(i), y + shadow_y});
    }
    if (fills.empty()) return block;
    // With a wrap width, centre and right refer to that width. A longer line still widens the box,
    // which keeps `free` from going negative.
    if (style.wrap_width > 0.0) box_width = std::max(box_width, static_cast<int>(std::lround(style.wrap_width * scale)));

    // The line number was parked in x; turn it into the aligned position.
    auto align_x = [&](int line) {
        const int free = box_width - widths[static_cast<std::size_t>(line)];
        switch (style.align) {
            case HorizontalAlignment::center: return free / 2;
            case HorizontalAlignment::right: return free;
            default: return 0;
        }
    };
    for (Placed& p : fills) p.x = align_x(p.x);
    for (Placed& p : outlines) p.x = align_x(p.x) - outline;
    for (Placed& p : shadows) p.x = align_x(p.x) + shadow_x;

    // Starting from the pixel at the origin keeps the extent positive and the text's own top-left
    // inside the box, so min_x and min_y are zero or less. An outline of 2 on a single
    // left-aligned line gives min_x = -2 and an offset of -2 / scale.
    int min_x = 0, min_y = 0, max_x = 1, max_y = 1;
    for (const auto* layer : {&shadows, &outlines, &fills}) {
        for (const Placed& p : *layer) {
            min_x = std::min(min_x, p.x);
            min_y = std::min(min_y, p.y);
            max_x = std::max(max_x, p.x + p.surface->w);
            max_y = std::max(max_y, p.y + p.surface->h);
        }
    }
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, max_x - min_x, max_y - min_y, 32,
                                                         SDL_PIXELFORMAT_ARGB8888);
    if (canvas) {
        SDL_FillRect(canvas, nullptr, 0);
        // Back to front over the whole block, so the shadow or outline of one line does not cover
        // the fill of its neighbour.
        for (const auto* layer : {&shadows, &outlines, &fills}) {
            for (const Placed& p : *layer) blend_over(canvas, p.surface, p.x - min_x, p.y - min_y);
        }
        std::string error;
        block.texture = SdlTexture::from_surface(device_, canvas, error);
        block.offset = {min_x / scale, min_y / scale};
        block.size = {canvas->w / scale, canvas->h / scale};
        SDL_FreeSurface(canvas);
    }
    for (const auto* layer : {&shadows, &outlines, &fills}) {
        for (const Placed& p : *layer) SDL_FreeSurface(p.surface);
    }
    return block;
}

void TextRenderer::_count_missing(TTF_Font* font, const std::string& line) {
    for (char32_t c : LineBreaker::characters(line)) {
        // With a null font, each character that needs a glyph counts as missing.
        if (!FontLibrary::needs_glyph(c) || (font && TTF_GlyphIsProvided32(font, c))) continue;
        ++missing_glyphs_;
        // The size test comes first, so once the limit is reached nothing more is stored or
        // printed, though the count goes on. insert gives false for a character already named,
        // which keeps it to one message.
        if (named_missing_.size() < MAX_NAMED_MISSING && named_missing_.insert(c).second) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            std::cerr << "text: no glyph for " << code << (font ? " in the font that draws it; it shows as a box\n"
                                                                 : ": no font is installed; it is not drawn\n");
        }
    }
}

void TextRenderer::blend_over(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
    if (!dst || !src) return;
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    // Clips the source to the destination: with x = -3, column 0 of dst takes column 3 of src.
    const int x1 = std::min(dst->w, x + src->w), y1 = std::min(dst->h, y + src->h);
    if (x0 >= x1 || y0 >= y1) return;
    SDL_LockSurface(dst);
    SDL_LockSurface(src);
    for (int row = y0; row < y1; ++row) {
        // Rows are stepped by the pitch in bytes, as SDL may pad a row beyond its pixels.
        auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + row * dst->pitch);
        const auto* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + (row - y) * src->pitch);
        for (int col = x0; col < x1; ++col) {
            const Uint32 sp = s[col - x];
            const Uint32 sa = sp >> 24;
            if (sa == 0) continue;
            Uint32& dp = d[col];
            const Uint32 da = dp >> 24;
            // In both cases the formula below would give back the source pixel. Past this point sa
            // is 1 to 254 and da at least 1, so out_a255 is above zero and can be divided by.
            if (sa == 255 || da == 0) {
                dp = sp;
                continue;
            }
            // Straight-alpha "over": out_a = sa + da (1 - sa); out_c = (sc sa + dc da (1 - sa)) / out_a.
            const Uint32 keep = da * (255 - sa);  // dst weight, scaled by 255
            // For sa = 128 over da = 255, keep is 32385 and the sum 65025, so out_a is 255; a
            // channel of 200 over 100 becomes 150. The sum is at most 65025, so the products in
            // mix stay below 2^24 and fit 32 bits.
            const Uint32 out_a255 = sa * 255 + keep;
            auto mix = [&](int shift) {
                const Uint32 sc = (sp >> shift) & 0xFF, dc = (dp >> shift) & 0xFF;
                return ((sc * sa * 255 + dc * keep) + out_a255 / 2) / out_a255;
            };
            const Uint32 out_a = (out_a255 + 127) / 255;
            dp = (out_a << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
        }
    }
    SDL_UnlockSurface(src);
    SDL_UnlockSurface(dst);
}

}  // namespace engine
