/*
 * Finds the font that draws a text and measures lines with it. A description's key leads to its
 * chain of faces, which face_for walks, testing glyphs with fonts opened at PROBE_SIZE and asking
 * the locator for more when the faces found so far do not hold the text. font() then opens the
 * chosen face at the real size from a bounded list, and the measuring methods rest on it. Even
 * plain queries fill caches without a lock, so an instance must not be used from two threads at
 * once.
 */
#include "engine/sdl/font_library.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>

#include "engine/sdl/line_breaker.h"

namespace engine {

namespace {

// Han ideographs, CJK punctuation and full-width forms shape with the Han script; anything else
// with Latin rules.
bool has_han(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0xE3 && c <= 0xEF && c != 0xEF) return true;  // U+3000..U+EFFF
        // 0xEF leads U+F000..U+FFFF, and a second byte of 0xBC starts at U+FF00: the full-width
        // comma (EF BC 8C) counts, the byte-order mark (EF BB BF) does not.
        if (c == 0xEF && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0xBC) return true;
    }
    return false;
}

// Each family is ended by a separator so that {"ab", "c"} and {"a", "bc"} get different keys. The
// size is left out because the choice of face does not depend on it; shaped_width adds the pixel
// size itself.
std::string description_key(const FontDescription& font) {
    std::string key;
    for (const std::string& family : font.families) {
        key += family;
        key += '\x1f';
    }
    key += '|';
    key += std::to_string(font.weight);
    key += '|';
    key += font.file;
    return key;
}

}  // namespace

FontLibrary::FontLibrary(PackageFiles files) : files_(std::move(files)) {
    if (TTF_Init() != 0) {
        last_error_ = std::string("SDL_ttf init failed: ") + TTF_GetError();
        return;
    }
    ready_ = true;
}

// Fonts must be closed while SDL_ttf is still running, so TTF_Quit comes last. A probe is null for
// a face that could not be opened.
FontLibrary::~FontLibrary() {
    for (OpenFont& f : open_) TTF_CloseFont(f.font);
    open_.clear();
    for (auto& [key, font] : probes_) {
        if (font) TTF_CloseFont(font);
    }
    probes_.clear();
    if (ready_) TTF_Quit();
}

bool FontLibrary::needs_glyph(char32_t c) {
    return c >= 0x20 && c != 0x7F && (c < 0x80 || c >= 0xA0) && c != 0xFEFF;
}

int FontLibrary::pixel_size(double logical_size, double scale) {
    const double px = logical_size * scale;
    if (!std::isfinite(px) || px < 1.0) return 1;
    // The cap comes before rounding so the result fits an int; 13.5 at scale 1.5 is 20.25 and
    // gives 20.
    return static_cast<int>(std::lround(std::min(px, 2048.0)));
}

bool FontLibrary::face_for(const FontDescription& font, FontFace& out, std::string_view sample) {
    Chain& chain = chains_[description_key(font)];
    // Walk the faces found so far, looking up further sources only when none of them holds the text.
    std::size_t chosen = 0;
    bool held = false;
    for (std::size_t i = 0; !held;) {
        // A source may add no face, so the loop comes back here until one does or the sources run
        // out. When no face holds the text, `chosen` stays 0.
        if (i == chain.faces.size()) {
            if (!_try_next_source(font, chain)) break;
            continue;
        }
        held = _holds(chain.faces[i], sample);
        if (held) chosen = i;
        ++i;
    }
    if (chain.faces.empty()) {
        last_error_ = "no font installed: " + locator_.last_error();
        out = {};
        return false;
    }
    out = chain.faces[chosen];
    if (chosen > 0 || !chain.packaged_first) _announce(out, !font.file.empty());
    return true;
}

bool FontLibrary::_try_next_source(const FontDescription& font, Chain& chain) {
    // With two families, source 0 is the file, 1 and 2 the families, 3 the generic font, and 4
    // ends the search. True means a source was used up, whether or not it gave a face.
    const std::size_t source = chain.sources_tried;
    const std::size_t families = font.families.size();
    if (source > families + 1) return false;
    ++chain.sources_tried;
    FontFace face;
    bool found = false;
    if (source == 0) {
        if (font.file.empty() || !PackageFiles::is_valid_path(font.file) || !files_.exists(font.file)) return true;
        // The file and its weights beside it: "<stem>-<style><ext>" in the same folder.
        const std::filesystem::path file = files_.resolve(font.file);
        const std::string stem = file.stem().string() + "-";
        const std::string ext = file.extension().string();
        std::vector<std::string> paths{file.string()};
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
            const std::string name = entry.path().filename().string();
            // The strict length test asks for at least one character of style and keeps stem and
            // extension from overlapping in a short name.
            if (name.size() > stem.size() + ext.size() && name.starts_with(stem) && name.ends_with(ext) &&
                entry.is_regular_file(error)) {
                paths.push_back(entry.path().string());
            }
        }
        // The asked file stays in front: it wins a tie in weight, and the locator's error names
        // it.
        std::sort(paths.begin() + 1, paths.end());  // the folder's order is the file system's
        found = locator_.find_in_files(paths, font.weight, face);
        chain.packaged_first = found;
    } else if (source <= families) {
        found = locator_.find_family(font.families[source - 1], font.weight, face);
    } else {
        found = locator_.find_family("sans-serif", font.weight, face);
    }
    if (found && std::find(chain.faces.begin(), chain.faces.end(), face) == chain.faces.end()) {
        chain.faces.push_back(face);
    }
    return true;
}

TTF_Font* FontLibrary::_probe(const FontFace& face) {
    const std::string key = _face_key(face, PROBE_SIZE, 0);
    auto found = probes_.find(key);
    if (found != probes_.end()) return found->second;
    TTF_Font* font = ready_ ? TTF_OpenFontIndex(face.path.c_str(), PROBE_SIZE, face.index) : nullptr;
    probes_.emplace(key, font);  // a face that cannot be opened is not tried again
    return font;
}

bool FontLibrary::_holds(const FontFace& face, std::string_view text) {
    if (!ready_) return true;  // nothing to look glyphs up with; the first face serves
    TTF_Font* font = nullptr;
    for (char32_t c : LineBreaker::characters(text)) {
        if (!needs_glyph(c)) continue;
        // The probe opens at the first drawable character, so an empty text is held by whatever
        // face comes first, unopened.
        if (!font && !(font = _probe(face))) return false;
        if (!TTF_GlyphIsProvided32(font, c)) return false;
    }
    return true;
}

std::vector<char32_t> FontLibrary::missing_glyphs(const FontFace& face, const std::vector<char32_t>& characters) {
    TTF_Font* font = _probe(face);
    std::vector<char32_t> missing;
    for (char32_t c : characters) {
        if (!font || !TTF_GlyphIsProvided32(font, c)) missing.push_back(c);
    }
    return missing;
}

void FontLibrary::_announce(const FontFace& face, bool packaged_asked) {
    if (!announced_.insert(_face_key(face, 0, 0)).second) return;
    std::cerr << "font: drawing with " << face.family << " weight " << face.weight << " (" << face.path << " face "
              << face.index << ")" << (packaged_asked ? ", not the packaged font" : "") << "\n";
}

std::string FontLibrary::_face_key(const FontFace& face, int pixel_size, int outline) const {
    return face.path + '#' + std::to_string(face.index) + '@' + std::to_string(pixel_size) + '/' +
           std::to_string(outline);
}

TTF_Font* FontLibrary::font(const FontDescription& description, int pixel_size, int outline,
                            std::string_view sample) {
    if (!ready_) return nullptr;
    FontFace face;
    if (!face_for(description, face, sample)) return nullptr;
    const std::string key = _face_key(face, pixel_size, outline);
    TTF_Font* font = nullptr;
    auto it = std::find_if(open_.begin(), open_.end(), [&](const OpenFont& f) { return f.key == key; });
    if (it != open_.end()) {
        // Moving the entry leaves `it` valid and keeps the least recently used font at the back,
        // where the loop below closes it.
        open_.splice(open_.begin(), open_, it);
        font = it->font;
    } else {
        font = TTF_OpenFontIndex(face.path.c_str(), pixel_size, face.index);
        if (!font) {
            last_error_ = face.path + ": " + TTF_GetError();
            return nullptr;
        }
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        TTF_SetFontKerning(font, 1);
        TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
        if (outline > 0) TTF_SetFontOutline(font, outline);
        open_.push_front({key, font});
        while (open_.size() > MAX_OPEN_FONTS) {
            TTF_CloseFont(open_.back().font);
            open_.pop_back();
        }
    }
    // Set on each call, since one open font serves texts of both scripts and may come from the
    // list with the other one set.
    TTF_SetFontScriptName(font, has_han(sample) ? "Hani" : "Latn");
    return font;
}

int FontLibrary::shaped_width(const FontDescription& description, int pixel_size, std::string_view line) {
    if (line.empty()) return 0;
    // The face a line takes follows from the description and the line alone.
    std::string key = description_key(description);
    key += '@';
    key += std::to_string(pixel_size);
    key += '\x1e';
    key += line;
    auto found = widths_.find(key);
    if (found != widths_.end()) return static_cast<int>(found->second);
    TTF_Font* f = font(description, pixel_size, 0, line);
    // A missing font returns before the cache is filled, so it is tried again next time, while a
    // text SDL_ttf cannot size is remembered as 0.
    if (!f) return 0;
    const std::string text(line);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) w = 0;
    if (widths_.size() >= MAX_CACHED_WIDTHS) widths_.clear();
    widths_.emplace(std::move(key), w);
    return w;
}

// Shaped at a whole pixel size and scaled back: at size 13.5 the font opens at 14 pixels, and a
// shaped width of 70 becomes 70 * 13.5 / 14 = 67.5.
double FontLibrary::line_width(std::string_view line, const TextStyle& style) {
    const int px = pixel_size(style.font.size, 1.0);
    return shaped_width(style.font, px, line) * (style.font.size / px);
}

double FontLibrary::line_height(const TextStyle& style) {
    const int px = pixel_size(style.font.size, 1.0);
    // No sample is given, so the height comes from the first face of the chain, even for a line
    // whose text falls to another face.
    TTF_Font* f = font(style.font, px);
    const double skip = f ? TTF_FontHeight(f) * (style.font.size / px) : 0.0;
    return skip + style.line_spacing;
}

std::vector<std::string> FontLibrary::wrap_lines(std::string_view text, const TextStyle& style) {
    return LineBreaker::wrap(text, style.wrap_width,
                             [&](std::string_view line) { return line_width(line, style); });
}

Vector2 FontLibrary::measure(std::string_view text, const TextStyle& style) {
    const std::vector<std::string> lines = wrap_lines(text, style);
    double width = 0.0;
    for (const std::string& line : lines) width = std::max(width, line_width(line, style));
    // Spacing lies between lines, so one is taken off: three lines of 20 with a spacing of 4 give
    // 3 * 24 - 4 = 68. No lines would give -4, which the clamp turns into 0.
    const double height = lines.size() * line_height(style) - style.line_spacing;
    return {width, std::max(0.0, height)};
}

}  // namespace engine
