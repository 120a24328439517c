#include "contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "bitmap_font.h"

namespace game {

using Image = engine::ImageWriter::Image;

namespace {

// Box-filtered resize: fine for shrinking, plain sampling when growing.
Image resized(const Image& source, int width, int height) {
    Image out;
    out.width = width;
    out.height = height;
    out.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    const double sx = static_cast<double>(source.width) / width;
    const double sy = static_cast<double>(source.height) / height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int x0 = static_cast<int>(x * sx);
            const int y0 = static_cast<int>(y * sy);
            const int x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
            const int y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
            double sum[4] = {0, 0, 0, 0};
            int count = 0;
            for (int yy = y0; yy < y1 && yy < source.height; ++yy) {
                for (int xx = x0; xx < x1 && xx < source.width; ++xx) {
                    const std::uint8_t* p = source.rgba.data() + (static_cast<std::size_t>(yy) * source.width + xx) * 4;
                    const double a = p[3] / 255.0;
                    sum[0] += p[0] * a;
                    sum[1] += p[1] * a;
                    sum[2] += p[2] * a;
                    sum[3] += p[3];
                    ++count;
                }
            }
            std::uint8_t* q = out.rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            if (count == 0 || sum[3] <= 0) continue;
            const double alpha = sum[3] / count;
            for (int c = 0; c < 3; ++c) q[c] = static_cast<std::uint8_t>(std::clamp(sum[c] / count / (alpha / 255.0), 0.0, 255.0));
            q[3] = static_cast<std::uint8_t>(std::clamp(alpha, 0.0, 255.0));
        }
    }
    return out;
}

void blend(Image& target, const Image& picture, int left, int top) {
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int tx = left + x;
            const int ty = top + y;
            if (tx < 0 || ty < 0 || tx >= target.width || ty >= target.height) continue;
            const std::uint8_t* p = picture.rgba.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
            std::uint8_t* q = target.rgba.data() + (static_cast<std::size_t>(ty) * target.width + tx) * 4;
            const double a = p[3] / 255.0;
            for (int c = 0; c < 3; ++c) q[c] = static_cast<std::uint8_t>(std::lround(p[c] * a + q[c] * (1 - a)));
            q[3] = 255;
        }
    }
}

void fill(Image& target, int left, int top, int width, int height, const unsigned char rgb[3]) {
    for (int y = top; y < top + height && y < target.height; ++y) {
        for (int x = left; x < left + width && x < target.width; ++x) {
            std::uint8_t* q = target.rgba.data() + (static_cast<std::size_t>(y) * target.width + x) * 4;
            q[0] = rgb[0];
            q[1] = rgb[1];
            q[2] = rgb[2];
            q[3] = 255;
        }
    }
}

}  // namespace

bool ContactSheet::render(const std::vector<Entry>& entries, const std::filesystem::path& root,
                          const std::filesystem::path& out) {
    missing_ = 0;
    const int columns = std::max(1, std::min<int>(12, static_cast<int>(std::ceil(std::sqrt(entries.size() * 1.6)))));
    const int rows = std::max<int>(1, static_cast<int>((entries.size() + columns - 1) / columns));
    const int label_height = LABEL_LINES * 9 + 4;
    const int cell_height = CELL + label_height;
    Image sheet;
    sheet.width = columns * CELL;
    sheet.height = rows * cell_height;
    sheet.rgba.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 4, 255);
    const unsigned char ink[3] = {0x17, 0x16, 0x29};
    const unsigned char dark[3] = {0x30, 0x34, 0x52};
    const unsigned char mid[3] = {0x3b, 0x41, 0x63};
    const unsigned char paper[3] = {0xff, 0xf2, 0xd5};
    const unsigned char red[3] = {0xff, 0x5c, 0x68};
    fill(sheet, 0, 0, sheet.width, sheet.height, ink);
    engine::ImageWriter reader;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int left = static_cast<int>(i % columns) * CELL;
        const int top = static_cast<int>(i / columns) * cell_height;
        const int inset = (CELL - PICTURE) / 2;
        // A checker shows what is transparent.
        for (int cy = 0; cy < PICTURE; cy += 12) {
            for (int cx = 0; cx < PICTURE; cx += 12) {
                fill(sheet, left + inset + cx, top + inset + cy, std::min(12, PICTURE - cx), std::min(12, PICTURE - cy),
                     ((cx + cy) / 12) % 2 ? dark : mid);
            }
        }
        const std::filesystem::path file = root / entries[i].path;
        Image picture;
        bool ok = false;
        if (file.extension() == ".svg") {
            std::ifstream stream(file, std::ios::binary);
            const std::string svg((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
            Image natural;
            if (stream.good() || !svg.empty()) ok = reader.rasterize_svg(svg, natural);
            if (ok) {
                const double scale = std::min(static_cast<double>(PICTURE) / natural.width, static_cast<double>(PICTURE) / natural.height);
                const int w = std::max(1, static_cast<int>(natural.width * scale));
                const int h = std::max(1, static_cast<int>(natural.height * scale));
                ok = reader.rasterize_svg(svg, w, h, picture);
            }
        } else {
            ok = reader.read(file, picture);
            if (ok) {
                const double scale = std::min(static_cast<double>(PICTURE) / picture.width, static_cast<double>(PICTURE) / picture.height);
                picture = resized(picture, std::max(1, static_cast<int>(picture.width * scale)), std::max(1, static_cast<int>(picture.height * scale)));
            }
        }
        if (ok && !picture.empty()) {
            blend(sheet, picture, left + inset + (PICTURE - picture.width) / 2, top + inset + (PICTURE - picture.height) / 2);
        } else {
            ++missing_;
            fill(sheet, left + inset, top + inset, PICTURE, PICTURE, red);
        }
        const std::string& label = entries[i].label;
        const std::size_t per_line = static_cast<std::size_t>((CELL - 4) / BitmapFont::ADVANCE);
        for (int line = 0; line < LABEL_LINES; ++line) {
            const std::size_t from = line * per_line;
            if (from >= label.size()) break;
            BitmapFont::draw(sheet, std::string_view(label).substr(from, per_line), left + 3, top + CELL + line * 9, 1, paper);
        }
    }
    if (!reader.write_png(sheet, out)) {
        last_error_ = reader.last_error();
        return false;
    }
    return true;
}

}  // namespace game
