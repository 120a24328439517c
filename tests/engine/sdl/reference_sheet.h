/*
 * Paints one fixed picture whose pixels a test can compare with a stored image, and builds the
 * small textures and text style it needs. The sheet function opens and closes the frame itself,
 * makes its textures on the device it is given, and puts the transform, modulate colour and clip
 * back after the group that changed them, so later coordinates are plain sheet pixels again. The
 * helpers don't depend on the sheet and can serve other tests. Positions are absolute numbers, so
 * moving or adding a shape changes the picture and calls for a new stored image.
 */
#pragma once

#include <SDL.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "engine/core/text_style.h"
#include "engine/sdl/sdl_canvas.h"
#include "engine/sdl/sdl_texture.h"

namespace engine::testing {

// The text band at the foot of the sheet is written with literal numbers that fill it exactly (392
// + 168 = 560 high, 720 wide), so a change of these sizes has to be carried over there by hand.
inline constexpr int SHEET_WIDTH = 720;
inline constexpr int SHEET_HEIGHT = 560;

// A small picture with a clear orientation: a gradient, a dark frame and a bright top-left mark,
// so flips, regions and rotation show.
inline std::shared_ptr<SdlTexture> make_marker_texture(const std::shared_ptr<RenderDevice>& device) {
    // ARGB8888 is defined on the 32-bit value, alpha in the top byte, so the shifts further down
    // pack a pixel correctly on either byte order.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The last column gives 31 * 8 = 248, so a channel stays inside its byte and can't
            // spill into its neighbour when shifted.
            Uint32 r = static_cast<Uint32>(x * 8), g = static_cast<Uint32>(y * 8), b = 160, a = 255;
            if (x < 2 || y < 2 || x > 29 || y > 29) r = g = b = 30;
            if (x >= 4 && x < 12 && y >= 4 && y < 12) r = g = b = 250;
            // Clears a round hole about (22, 22): (25, 22) gives 9 and turns transparent, (26, 22)
            // gives 16 and stays opaque. The colour is left in place, only alpha drops to 0.
            if ((x - 22) * (x - 22) + (y - 22) * (y - 22) < 16) a = 0;
            // The pitch is in bytes and may include padding at the end of a row, while px counts
            // four-byte pixels, hence the division.
            px[y * (s->pitch / 4) + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    std::string error;
    auto texture = SdlTexture::from_surface(device, s, error);
    SDL_FreeSurface(s);
    return texture;
}

// The picture declares 16 x 16 as its own size, so of the sheet's two copies one is at natural
// size and the other is enlarged four times.
inline std::shared_ptr<SdlTexture> make_svg_texture(const std::shared_ptr<RenderDevice>& device) {
    std::string error;
    return SdlTexture::from_svg(device,
                                "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>"
                                "<circle cx='8' cy='8' r='7' fill='#ffd34e' stroke='#171629' stroke-width='1.5'/>"
                                "<path d='M4 8 L7 11 L12 5' fill='none' stroke='#171629' stroke-width='1.5'/>"
                                "</svg>",
                                error);
}

// A weight of 650 falls between the usual 400 and 700 faces, so this style also exercises the
// choice of the nearest weight. An outline of 0 gives plain text.
inline TextStyle sheet_text_style(double size, double outline) {
    TextStyle style;
    style.font.families = {"Microsoft YaHei", "Noto Sans CJK SC", "sans-serif"};
    style.font.weight = 650;
    style.font.size = size;
    style.color = Color::from_hex("fff2d5");
    style.outline_size = outline;
    style.outline_color = Color::from_hex("171629");
    return style;
}

// Every primitive once or more, and Chinese text at 16, 18 and 32 with outlines.
inline void draw_reference_sheet(SdlCanvas& canvas, const std::shared_ptr<RenderDevice>& device) {
    const double pi = std::numbers::pi;
    const Color paper = Color::from_hex("fff2d5");
    const Color cyan = Color::from_hex("3dddd7");
    const Color yellow = Color::from_hex("ffd34e");
    const Color red = Color::from_hex("ff5c68");
    const Color green = Color::from_hex("b5f044");
    canvas.begin_frame(Transform2D{}, Color::from_hex("303452"));
    canvas.set_transform(Transform2D{});

    // Lines of several widths fanning out, a zigzag with sharp joins, a closed triangle.
    for (int i = 0; i < 7; ++i) {
        // Steps of 15 degrees from straight up (i = 0) to level right (i = 6), y growing downward;
        // the widths run from 1 to 7 along with them.
        const double a = -pi / 2 + i * pi / 12;
        const Vector2 from{40.0, 100.0};
        canvas.draw_line(from, from + Vector2::from_angle(a) * 80.0, paper, 1.0 + i);
    }
    canvas.draw_polyline({{150, 30}, {180, 100}, {200, 40}, {215, 100}, {230, 30}, {270, 90}}, cyan, 6.0);
    canvas.draw_polyline({{290, 95}, {330, 25}, {370, 95}}, yellow, 3.0, true);
    canvas.draw_line({390, 30}, {470, 40}, red, 0.5);
    canvas.draw_line({390, 50}, {470, 70}, red, 1.0);
    canvas.draw_line({390, 80}, {470, 110}, red, 2.0);
    canvas.draw_rect({{490, 30}, {80, 60}}, green, false, 2.0);
    canvas.draw_rect({{590, 30}, {100, 60}}, cyan.with_alpha(0.6f), true);
    // Overlaps the cyan box by 60 x 40, so both blending and drawing order show in the picture.
    canvas.draw_rect({{620, 50}, {60, 50}}, red.with_alpha(0.6f), true);

    // Circles, arcs, rings, and the same squashed by a transform (shadows and drop rings).
    canvas.draw_circle({40, 170}, 4.0, paper);
    canvas.draw_circle({75, 170}, 12.0, paper);
    canvas.draw_circle({130, 170}, 30.0, cyan);
    canvas.draw_arc({210, 170}, 30.0, pi, 2 * pi, yellow, 4.0);
    canvas.draw_arc({210, 170}, 20.0, -pi / 2, 0.0, red, 8.0);
    canvas.draw_arc({290, 170}, 30.0, 0.0, 2 * pi, green, 6.0);
    canvas.draw_arc({370, 170}, 30.0, 0.0, 2 * pi, paper, 1.0);
    // The three pairs are the x axis, the y axis and the origin. Scaling y by 0.36 turns the
    // radius of 40 into an ellipse 80 wide and 28.8 high about (460, 170), which is why the arcs
    // are drawn at (0, 0).
    canvas.set_transform(Transform2D{{1, 0}, {0, 0.36}, {460, 170}});
    canvas.draw_arc({0, 0}, 40.0, 0.0, 2 * pi, cyan, 2.0);
    canvas.draw_arc({0, 0}, 50.0, 0.0, 2 * pi, cyan.with_alpha(0.6f), 1.5);
    canvas.set_transform(Transform2D{{1, 0}, {0, 0.3}, {580, 175}});
    canvas.draw_circle({0, 0}, 60.0, Color{0.09f, 0.086f, 0.16f, 0.6f});
    canvas.set_transform(Transform2D{});

    // Filled convex and star-shaped polygons, a translucent overlap.
    std::vector<Vector2> hexagon, star;
    for (int i = 0; i < 6; ++i) hexagon.push_back(Vector2{60, 270} + Vector2::from_angle(i * pi / 3) * 35.0);
    for (int i = 0; i < 10; ++i) {
        // Even corners lie 38 from the centre and odd ones 15, so the inner corners are reflex and
        // a fill that copes only with convex outlines would show here.
        star.push_back(Vector2{150, 270} + Vector2::from_angle(-pi / 2 + i * pi / 5) * (i % 2 ? 15.0 : 38.0));
    }
    canvas.draw_polygon(hexagon, green);
    canvas.draw_polygon(star, yellow);
    canvas.draw_polygon({{210, 240}, {250, 235}, {270, 300}, {205, 290}}, red.with_alpha(0.7f));
    canvas.draw_polygon({{240, 250}, {300, 250}, {300, 300}}, cyan.with_alpha(0.5f));
    // A narrow beam written as offsets from (330, 270): 20 wide at the foot, 12 at the top, 54
    // high.
    canvas.draw_polygon({{-10 + 330, 0 + 270}, {-6 + 330, -54 + 270}, {6 + 330, -54 + 270}, {10 + 330, 270}},
                        yellow.with_alpha(0.5f));

    // Sprites: whole, atlas region, flipped both ways, rotated about a pivot, modulated, faded.
    auto marker = make_marker_texture(device);
    // An empty source rectangle means the whole texture. The next call takes a 16 x 16 corner to
    // 32 x 32, the same twofold enlargement as here.
    canvas.draw_texture(marker, {{380, 230}, {64, 64}}, {}, Color{});
    canvas.draw_texture(marker, {{450, 230}, {32, 32}}, {{0, 0}, {16, 16}}, Color{});
    canvas.draw_texture(marker, {{490, 230}, {64, 64}}, {}, Color{}, true, false);
    canvas.draw_texture(marker, {{560, 230}, {64, 64}}, {}, Color{}, false, true);
    canvas.set_transform(Transform2D::make({670, 262}, pi / 6, {1.0, 1.0}));
    // The rectangle is centred on the origin, so the 30 degree turn goes about the sprite's
    // middle, which the transform puts at (670, 262).
    canvas.draw_texture(marker, {{-32, -32}, {64, 64}}, {}, Color{});
    canvas.set_transform(Transform2D{});
    // Modulation is canvas state and tints what follows until it is reset, unlike the colour
    // passed with a single call.
    canvas.set_modulate(Color{1.0f, 0.5f, 0.5f, 1.0f});
    canvas.draw_texture(marker, {{450, 270}, {30, 30}}, {}, Color{});
    canvas.set_modulate(Color{});
    canvas.draw_texture(marker, {{380, 300}, {64, 32}}, {}, Color{1, 1, 1, 0.4f});

    // A textured polygon cut along a seam (per-vertex texture coordinates), and an SVG at two sizes.
    const std::vector<Vector2> seam_uv{{0, 0}, {32, 0}, {32, 15.4}, {26.9, 15.4}, {9.9, 21.1}, {5.1, 12.2}, {0, 12.2}};
    std::vector<Vector2> lid;
    // Texture coordinates are in texels of the 32 x 32 marker, not from 0 to 1. Each corner goes
    // to three times its texel, so (26.9, 15.4) lands at (120.7, 376.2) and the picture is
    // enlarged evenly. Corners and coordinates are paired by index.
    for (const Vector2& uv : seam_uv) lid.push_back(Vector2{40, 330} + uv * 3.0);
    canvas.draw_textured_polygon(lid, seam_uv, marker, Color{});
    auto svg = make_svg_texture(device);
    canvas.draw_texture(svg, {{160, 330}, {16, 16}}, {}, Color{});
    canvas.draw_texture(svg, {{190, 320}, {64, 64}}, {}, Color{});
    // Margins of 12 leave 8 x 8 texels in the middle, which stretch to 76 x 36 while the corners
    // keep their size.
    canvas.draw_nine_patch(marker, {{270, 320}, {100, 60}}, 12, 12, 12, 12, Color{});

    // Clipping: a circle cut by a clip rectangle.
    canvas.push_clip_rect({{390, 330}, {60, 40}});
    // The circle reaches from y = 320 to 380 and the clip from 330 to 370, so 10 are cut off above
    // and below; the sides just touch the clip.
    canvas.draw_circle({420, 350}, 30.0, red);
    canvas.pop_clip_rect();

    // Chinese text at 16, 18 and 32 with outlines, on a lighter band so the outlines show; a
    // shadow, wrapping with centred lines.
    canvas.draw_rect({{0, 392}, {720, 168}}, Color::from_hex("65758b"));
    canvas.draw_text("图鉴点亮：苔藓史莱姆 ×12", {20, 400}, sheet_text_style(16, 3));
    canvas.draw_text("营地商店 · 仓库 · 出发", {20, 425}, sheet_text_style(18, 4));
    canvas.draw_text("平安返回营地", {20, 455}, sheet_text_style(32, 6));
    TextStyle shadowed = sheet_text_style(18, 0);
    shadowed.shadow_color = Color{0.0f, 0.0f, 0.0f, 0.7f};
    shadowed.shadow_offset = {2, 2};
    shadowed.color = yellow;
    canvas.draw_text("广告暂不可用，请稍后再试", {20, 510}, shadowed);
    canvas.draw_text("配置读取失败", {250, 470}, sheet_text_style(16, 0));
    TextStyle wrapped = sheet_text_style(16, 3);
    wrapped.wrap_width = 220;
    wrapped.align = HorizontalAlignment::center;
    canvas.draw_text("同名物品已锁定，一键出售会保留。上次对局中断，携带物品已遗失。", {470, 400}, wrapped);
    // The text starts at (0, 0), so it turns about its own top-left corner, by roughly 11 degrees.
    canvas.set_transform(Transform2D::make({420, 520}, -0.2, {1.0, 1.0}));
    canvas.draw_text("旋转 ✓", {0, 0}, sheet_text_style(18, 4));
    canvas.set_transform(Transform2D{});
    // Drawing may wait in a batch until the frame ends, so pixels are to be read after this.
    canvas.end_frame();
}

}  // namespace engine::testing
