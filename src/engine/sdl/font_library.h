#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/package_files.h"
#include "engine/core/text_measure.h"
#include "engine/sdl/font_face.h"
#include "engine/sdl/font_locator.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The fonts of the game: resolves a font description to an installed face (the packaged file,
// then the family list, then any font for Chinese), opens it at pixel sizes with SDL_ttf
// (HarfBuzz shaping) and measures text with it. Needs no display, so layout code can use it as
// its TextMeasure headless.
class FontLibrary : public TextMeasure {
public:
    explicit FontLibrary(PackageFiles files);
    ~FontLibrary() override;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // False when SDL_ttf could not start; measuring then returns zero sizes.
    bool is_ready() const { return ready_; }
    const std::string& last_error() const { return last_error_; }

    // The face serving a description (cached); false when no font at all is installed.
    bool face_for(const FontDescription& font, FontFace& out);
    // The face opened at a pixel size, with an outline of `outline` pixels (0 for none), shaped
    // for the script of `sample` text. Valid until the next call that opens a font.
    TTF_Font* font(const FontDescription& description, int pixel_size, int outline = 0, std::string_view sample = {});

    std::vector<std::string> wrap_lines(std::string_view text, const TextStyle& style) override;
    double line_width(std::string_view line, const TextStyle& style) override;
    double line_height(const TextStyle& style) override;
    Vector2 measure(std::string_view text, const TextStyle& style) override;

    // The pixel size a logical size renders at on a screen scale (at least 1).
    static int pixel_size(double logical_size, double scale);
    // The width of a shaped line at a pixel size; 0 for an empty line.
    int shaped_width(const FontDescription& description, int pixel_size, std::string_view line);

    static constexpr std::size_t MAX_OPEN_FONTS = 48;
    static constexpr std::size_t MAX_CACHED_WIDTHS = 8192;

private:
    struct OpenFont {
        std::string key;
        TTF_Font* font = nullptr;
    };

    std::string _face_key(const FontFace& face, int pixel_size, int outline) const;

    PackageFiles files_;
    FontLocator locator_;
    bool ready_ = false;
    std::string last_error_;
    std::map<std::string, FontFace> faces_;   // description key -> face
    std::list<OpenFont> open_;                 // most recently used first
    std::map<std::string, double> widths_;     // face, size and text -> width
};

}  // namespace engine
