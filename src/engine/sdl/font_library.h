#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/package_files.h"
#include "engine/core/text_measure.h"
#include "engine/sdl/font_face.h"
#include "engine/sdl/font_locator.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The fonts of the game: resolves a font description to an installed face, opens it at pixel
// sizes with SDL_ttf (HarfBuzz shaping) and measures text with it. Needs no display, so layout
// code can use it as its TextMeasure headless.
//
// The faces of a description, in order: the packaged file, or the weight beside it that is
// nearest ("NotoSansSC.ttf" with "NotoSansSC-Black.ttf" beside it: every "<stem>-*<ext>" file of
// the same folder); then each family by its installed name; then the best font for Chinese. A
// text takes the first of them holding a glyph for each of its characters, and the first face
// when none holds them all. The first time a face other than the packaged one draws, one line on
// stderr says which.
class FontLibrary : public TextMeasure {
public:
    explicit FontLibrary(PackageFiles files);
    ~FontLibrary() override;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // False when SDL_ttf could not start; measuring then returns zero sizes.
    bool is_ready() const { return ready_; }
    const std::string& last_error() const { return last_error_; }

    // The face serving a description for a text (empty: for any text); false when no font at all
    // is installed.
    bool face_for(const FontDescription& font, FontFace& out, std::string_view sample = {});
    // The characters `face` has no glyph for, in the order given; all of them when the face
    // cannot be opened.
    std::vector<char32_t> missing_glyphs(const FontFace& face, const std::vector<char32_t>& characters);
    // The face opened at a pixel size, with an outline of `outline` pixels (0 for none), shaped
    // for the script of `sample` text. Valid until the next call that opens a font.
    TTF_Font* font(const FontDescription& description, int pixel_size, int outline = 0, std::string_view sample = {});

    std::vector<std::string> wrap_lines(std::string_view text, const TextStyle& style) override;
    double line_width(std::string_view line, const TextStyle& style) override;
    double line_height(const TextStyle& style) override;
    Vector2 measure(std::string_view text, const TextStyle& style) override;

    // Whether a character draws anything: control characters and the byte-order mark do not.
    static bool needs_glyph(char32_t c);
    // The pixel size a logical size renders at on a screen scale (at least 1).
    static int pixel_size(double logical_size, double scale);
    // The width of a shaped line at a pixel size; 0 for an empty line.
    int shaped_width(const FontDescription& description, int pixel_size, std::string_view line);

    static constexpr std::size_t MAX_OPEN_FONTS = 48;
    static constexpr std::size_t MAX_CACHED_WIDTHS = 8192;
    static constexpr int PROBE_SIZE = 16;

private:
    struct OpenFont {
        std::string key;
        TTF_Font* font = nullptr;
    };
    // The faces of one description found so far, most preferred first.
    struct Chain {
        std::vector<FontFace> faces;
        std::size_t sources_tried = 0;  // the packaged file, then each family, then the generic
        bool packaged_first = false;    // faces[0] is the packaged file
    };

    std::string _face_key(const FontFace& face, int pixel_size, int outline) const;
    // Looks up the next source of the chain; false when every source was tried.
    bool _try_next_source(const FontDescription& font, Chain& chain);
    // Whether the face has a glyph for every drawable character of `text`.
    bool _holds(const FontFace& face, std::string_view text);
    // The face opened at a fixed size for glyph look-ups; null when it cannot be opened.
    TTF_Font* _probe(const FontFace& face);
    void _announce(const FontFace& face, bool packaged_asked);

    PackageFiles files_;
    FontLocator locator_;
    bool ready_ = false;
    std::string last_error_;
    std::map<std::string, Chain> chains_;      // description key -> its faces
    std::map<std::string, TTF_Font*> probes_;  // face key -> font for glyph look-ups
    std::set<std::string> announced_;          // faces already named on stderr
    std::list<OpenFont> open_;                 // most recently used first
    std::map<std::string, double> widths_;     // face, size and text -> width
};

}  // namespace engine
