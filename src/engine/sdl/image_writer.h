#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Pictures as plain pixels for the asset tools: SVG drawings rasterised and PNG files read
// through SDL_image (the same rasteriser the game draws SVG with, within the same picture bound),
// PNG files written.
class ImageWriter {
public:
    // Straight (not premultiplied) RGBA, 4 bytes a pixel, rows top to bottom.
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;

        bool empty() const { return width <= 0 || height <= 0; }
    };

    // At the drawing's own width and height.
    bool rasterize_svg(std::string_view svg, Image& out);
    // Scaled to fit width x height, as the game does for a drawn size.
    bool rasterize_svg(std::string_view svg, int width, int height, Image& out);
    // A .png or .svg file.
    bool read(const std::filesystem::path& path, Image& out);
    // Creates the folder when missing.
    bool write_png(const Image& image, const std::filesystem::path& path);

    const std::string& last_error() const { return last_error_; }

private:
    bool _fail(std::string message);

    std::string last_error_;
};

}  // namespace engine
