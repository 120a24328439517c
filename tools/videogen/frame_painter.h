#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/json_reader.h"

namespace engine {
class RenderDevice;
class SdlCanvas;
class SdlTexture;
}  // namespace engine

namespace game {

// Draws the pictures of a video recipe with the game's own canvas on an offscreen software
// renderer and hands them over as planar YUV 4:2:0.
//
// A recipe has "width", "height", "background" ("#rrggbb") and "layers", drawn in order about
// the picture's centre. A layer is an "image" (a package path, fitted with its aspect kept into a
// square of "size" x the shorter side) or a "ring" {"color", "radius" and "width" as fractions of
// the shorter side}, with "keys": [{"at" seconds, "opacity", "scale", "ease"}]. Between two keys
// opacity and scale move from one to the next, shaped by the first one's ease ("linear", "in",
// "out" or "inout"); before the first key and after the last they hold.
class FramePainter {
public:
    FramePainter();
    ~FramePainter();
    FramePainter(const FramePainter&) = delete;
    FramePainter& operator=(const FramePainter&) = delete;

    // Reads the layers and loads their images from under `root`; false with `last_error`.
    bool open(const engine::Json& recipe, const std::filesystem::path& root);
    // The picture at `time` seconds, width x height x 3 / 2 bytes.
    bool paint(double time, std::vector<std::uint8_t>& iyuv);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& last_error() const { return last_error_; }

private:
    struct Key {
        double at = 0.0;
        double opacity = 1.0;
        double scale = 1.0;
        int ease = 0;
    };
    struct Layer {
        std::shared_ptr<engine::SdlTexture> image;
        double size = 1.0;
        bool ring = false;
        engine::Color color;
        double radius = 0.0;
        double ring_width = 0.0;
        std::vector<Key> keys;
    };

    bool _fail(std::string message);
    static void _sample(const std::vector<Key>& keys, double time, double& opacity, double& scale);

    std::shared_ptr<engine::RenderDevice> device_;
    std::unique_ptr<engine::SdlCanvas> canvas_;
    std::vector<Layer> layers_;
    engine::Color background_;
    int width_ = 0;
    int height_ = 0;
    std::string last_error_;
};

}  // namespace game
