#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/text_style.h"
#include "engine/core/vector2.h"
#include "engine/sdl/font_library.h"
#include "engine/sdl/render_device.h"
#include "engine/sdl/sdl_texture.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

// Rasterises laid-out text (shadow, outline under the fill, all lines of a block) into one texture
// and keeps the result by text, style and screen scale, so unchanged labels cost no rasterising.
// The cache is least-recently-used, bounded by entries and by pixel bytes.
class TextRenderer {
public:
    struct Block {
        std::shared_ptr<SdlTexture> texture;  // null for text that shows nothing
        Vector2 offset;  // the texture's top-left relative to the text's top-left, logical units
        Vector2 size;    // the texture's extent in logical units
    };

    TextRenderer(std::shared_ptr<RenderDevice> device, FontLibrary& fonts);

    // The block for a text drawn at `scale` pixels per logical unit. The reference stays valid
    // until the next call.
    const Block& render(std::string_view text, const TextStyle& style, double scale);

    void set_budget(std::size_t max_entries, std::size_t max_bytes);
    void clear();
    std::size_t entry_count() const { return entries_.size(); }
    std::size_t byte_count() const { return bytes_; }
    std::uint64_t hits() const { return hits_; }
    std::uint64_t misses() const { return misses_; }
    // Characters drawn so far with no glyph in the face that drew them (they show as boxes) or
    // with no face at all, counted once per rasterised line. The first few are named on stderr.
    std::uint64_t missing_glyphs() const { return missing_glyphs_; }
    static constexpr std::size_t MAX_NAMED_MISSING = 16;

    // Composites `src` over `dst` at (x, y) with straight alpha; both ARGB8888.
    static void blend_over(SDL_Surface* dst, SDL_Surface* src, int x, int y);

private:
    struct Entry {
        std::string key;
        Block block;
        std::size_t bytes = 0;
    };

    Block _rasterise(std::string_view text, const TextStyle& style, double scale);
    void _count_missing(TTF_Font* font, const std::string& line);
    static std::string _key(std::string_view text, const TextStyle& style, double scale);

    std::shared_ptr<RenderDevice> device_;
    FontLibrary& fonts_;
    std::list<Entry> lru_;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> entries_;
    std::size_t max_entries_ = 4096;
    std::size_t max_bytes_ = 48u << 20;
    std::size_t bytes_ = 0;
    std::uint64_t hits_ = 0;
    std::uint64_t misses_ = 0;
    std::uint64_t missing_glyphs_ = 0;
    std::set<char32_t> named_missing_;
    Block scratch_;
};

}  // namespace engine
