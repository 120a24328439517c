/*
 * Lays the entries out on a near-square grid, draws them on an offscreen platform canvas and saves
 * the result as one PNG. A cell holds a checker, the picture scaled down to fit or a red square,
 * and up to two lines of text that are measured with the platform's fonts before they are drawn.
 * The platform lives for a single render call, so textures and fonts are used within it; the
 * missing count and last error outlast it.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/sdl/screenshot.h"
#include "engine/sdl/sdl_platform.h"

namespace game {

namespace {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

const Color INK = Color::from_hex("171629");
const Color DARK = Color::from_hex("303452");
const Color MID = Color::from_hex("3b4163");
const Color PAPER = Color::from_hex("fff2d5");
const Color GREY = Color::from_hex("a9a7c4");
const Color RED = Color::from_hex("ff5c68");

engine::TextStyle label_style(double size, Color color) {
    engine::TextStyle style;
    style.font.families = {"Noto Sans CJK SC", "Microsoft YaHei", "sans-serif"};
    style.font.weight = 500;
    style.font.size = size;
    style.color = color;
    return style;
}

// As much of `text` as fits `width` on one line, cut after a '_' or '/' where one lies inside it;
// the rest is returned in `rest`.
std::string first_line(engine::FontLibrary& fonts, const std::string& text, const engine::TextStyle& style,
                       double width, std::string& rest) {
    // `fit` counts the leading bytes whose measured width stays within the limit, growing by one
    // until the next would pass it.
    std::size_t fit = 0;
    while (fit < text.size() && fonts.line_width(text.substr(0, fit + 1), style) <= width) ++fit;
    if (fit == text.size()) {
        rest.clear();
        return text;
    }
    // The search stops at the last byte that fits. For oak_tree_big with 10 bytes fitting, it
    // finds the '_' at index 8, giving "oak_tree_" and leaving "big".
    const std::size_t cut = text.find_last_of("_/", fit == 0 ? 0 : fit - 1);
    // A separator at index 0 is ignored, as cutting there would leave a lone mark on the line.
    // Without a usable separator the cut falls at `fit`, but at least one byte is taken even when
    // none fits.
    const std::size_t end = cut != std::string::npos && cut > 0 ? cut + 1 : std::max<std::size_t>(fit, 1);
    rest = text.substr(end);
    return text.substr(0, end);
}

// `text` on one line of `width`, its end replaced by "…" when it does not fit; cut between
// whole characters.
std::string shortened(engine::FontLibrary& fonts, const std::string& text, const engine::TextStyle& style,
                      double width) {
    if (fonts.line_width(text, style) <= width) return text;
    std::size_t end = 0;
    while (end < text.size()) {
        // UTF-8 continuation bytes have the top bits 10, so `next` steps past them to the end of
        // the character; a three-byte character moves it by 3.
        std::size_t next = end + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
        // Measured with the ellipsis attached, so the returned text fits as a whole. If not even
        // one character fits beside it, the ellipsis is returned alone.
        if (fonts.line_width(text.substr(0, next) + "…", style) > width) break;
        end = next;
    }
    return text.substr(0, end) + "…";
}

}  // namespace

bool ContactSheet::render(const std::vector<Entry>& entries, const std::filesystem::path& root,
                          const std::filesystem::path& out) {
    // Reset here so that missing() speaks of the latest render when a sheet object is used again.
    missing_ = 0;
    // Drawn into memory; no display is needed.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // 20 entries give sqrt(32), rounded up to 6 columns, and (20 + 5) / 6 = 4 rows. Twelve columns
    // is the ceiling. The lower bounds of 1 keep an empty list from asking for a surface of zero
    // size or dividing by zero.
    const int columns = std::max(1, std::min<int>(12, static_cast<int>(std::ceil(std::sqrt(entries.size() * 1.6)))));
    const int rows = std::max<int>(1, static_cast<int>((entries.size() + columns - 1) / columns));
    const int cell_height = CELL + LABEL_HEIGHT;

    engine::SdlPlatform platform;
    engine::SdlPlatform::Options options;
    options.offscreen = true;
    options.audio = false;
    options.width = columns * CELL;
    options.height = rows * cell_height;
    options.package_root = root;
    if (!platform.open(options)) {
        last_error_ = platform.last_error();
        return false;
    }
    engine::SdlCanvas& canvas = platform.canvas();
    const engine::TextStyle name_style = label_style(NAME_SIZE, PAPER);
    const engine::TextStyle id_style = label_style(LABEL_SIZE, GREY);
    const double text_width = CELL - 6;

    canvas.begin_frame(engine::Transform2D{}, INK);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Cells fill left to right, then down: with 6 columns, entry 7 starts at x 132 and y 170,
        // one cell across and one row down.
        const double left = static_cast<double>(i % columns) * CELL;
        const double top = static_cast<double>(i / columns) * cell_height;
        const double inset = (CELL - PICTURE) / 2.0;
        // A checker shows what is transparent.
        for (int cy = 0; cy < PICTURE; cy += 12) {
            for (int cx = 0; cx < PICTURE; cx += 12) {
                // The min calls trim the last tiles to the picture square. At 120 pixels the
                // 12-pixel tiles fit exactly, so they matter if PICTURE changes.
                canvas.draw_rect({left + inset + cx, top + inset + cy, std::min(12.0, PICTURE - cx * 1.0),
                                  std::min(12.0, PICTURE - cy * 1.0)},
                                 ((cx + cy) / 12) % 2 ? DARK : MID);
            }
        }
        // A path the cache does not have gives a null texture and a zero size, which leads to the
        // red cell below.
        const auto texture = platform.textures().has(entries[i].path) ? platform.textures().get(entries[i].path)
                                                                       : nullptr;
        const Vector2 size = texture ? texture->size() : Vector2{};
        if (size.x > 0.0 && size.y > 0.0) {
            // Shrunk to the cell, never grown: small icons show at their own size.
            const double scale = std::min({1.0, PICTURE / size.x, PICTURE / size.y});
            // A 240 by 60 picture gets scale 0.5, is drawn 120 by 30 and sits 45 pixels down,
            // centred in the square.
            const Vector2 drawn = size * scale;
            const Vector2 at{left + inset + (PICTURE - drawn.x) / 2.0, top + inset + (PICTURE - drawn.y) / 2.0};
            canvas.draw_texture(texture, Rect2{at, drawn}, Rect2{}, Color{});
        } else {
            ++missing_;
            canvas.draw_rect({left + inset, top + inset, PICTURE, PICTURE}, RED);
        }

        // The clip keeps text inside its own cell; it must be popped before the next entry is
        // drawn.
        canvas.push_clip_rect({left + 2, top + CELL - 4, CELL - 4.0, LABEL_HEIGHT + 2.0});
        const Vector2 first{left + 3, top + CELL - 3};
        const Vector2 second{left + 3, top + CELL + 16};
        std::string rest;
        if (!entries[i].name.empty()) {
            canvas.draw_text(shortened(platform.fonts(), entries[i].name, name_style, text_width), first, name_style);
            canvas.draw_text(shortened(platform.fonts(), entries[i].label, id_style, text_width), second, id_style);
        } else {
            canvas.draw_text(first_line(platform.fonts(), entries[i].label, id_style, text_width, rest), first,
                             id_style);
            // The label's first line may break after a separator, so the remainder can still be
            // too long and is shortened.
            if (!rest.empty()) canvas.draw_text(shortened(platform.fonts(), rest, id_style, text_width), second, id_style);
        }
        canvas.pop_clip_rect();
    }
    canvas.end_frame();

    std::string error;
    // The renderer belongs to the platform's window, so the picture is saved after end_frame and
    // while `platform` is still open.
    if (!engine::Screenshot::save_png(platform.window().device()->renderer(), out.string(), error)) {
        last_error_ = error;
        return false;
    }
    return true;
}

}  // namespace game
