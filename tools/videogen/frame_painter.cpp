/*
 * Draws timed pictures of images and rings and converts each one to planar YUV. Opening a recipe
 * checks it, creates the offscreen device and canvas, and turns sizes into pixels. Painting then
 * needs just a time: it samples each layer's keys, draws the visible layers in order, reads the
 * pixels back and converts them. Errors are left in last_error_ and reported as false, and open
 * has to succeed before paint is used.
 */
#include "frame_painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/transform2d.h"
#include "engine/sdl/render_device.h"
#include "engine/sdl/screenshot.h"
#include "engine/sdl/sdl_canvas.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "engine/sdl/sdl_texture.h"

namespace game {

using engine::Json;
namespace fs = std::filesystem;

namespace {

constexpr double FULL_TURN = 6.283185307179586;

// The cases match the order of the ease names in open. Each curve runs from 0 to 1, so values meet
// at the keys; at t = 0.25 they give 0.0625, 0.4375 and 0.15625, against 0.25 for linear.
double eased(int ease, double t) {
    switch (ease) {
        case 1: return t * t;
        case 2: return 1.0 - (1.0 - t) * (1.0 - t);
        case 3: return t * t * (3.0 - 2.0 * t);
        default: return t;
    }
}

// A missing key succeeds with the fallback, but a key that is present must be a finite number.
bool number(const Json& object, const char* key, double fallback, double& out) {
    if (!object.contains(key)) {
        out = fallback;
        return true;
    }
    if (!object[key].is_number()) return false;
    out = object[key].get<double>();
    return std::isfinite(out);
}

}  // namespace

// Both are defined here because the header just forward-declares SdlCanvas, and unique_ptr needs
// the full type to delete it.
FramePainter::FramePainter() = default;
FramePainter::~FramePainter() = default;

// Returns false in every case, so a caller can record the message and leave in one statement.
bool FramePainter::_fail(std::string message) {
    last_error_ = std::move(message);
    return false;
}

bool FramePainter::open(const Json& recipe, const fs::path& root) {
    layers_.clear();
    width_ = recipe.value("width", 0);
    height_ = recipe.value("height", 0);
    // Even sides are needed because 4:2:0 stores colour at half the width and half the height.
    if (width_ <= 0 || height_ <= 0 || width_ % 2 != 0 || height_ % 2 != 0 || width_ > 4096 || height_ > 4096) {
        return _fail("width and height must be even, from 2 to 4096");
    }
    bool ok = false;
    background_ = engine::Color::from_hex(recipe.value("background", std::string()), &ok);
    if (!ok) return _fail("background must be #rrggbb");
    std::string error;
    device_ = engine::RenderDevice::create_offscreen(width_, height_, error);
    if (!device_) return _fail(error);
    canvas_ = std::make_unique<engine::SdlCanvas>(device_);
    canvas_->set_feather(1.5);  // as the game draws on the software renderer
    // Layer sizes are fractions of this: in a 1280 x 720 picture, 0.5 means 360 pixels.
    const double side = std::min(width_, height_);
    for (const Json& item : recipe.value("layers", Json::array())) {
        Layer layer;
        if (item.contains("image")) {
            const std::string path = item["image"].is_string() ? item["image"].get<std::string>() : std::string();
            const fs::path file = root / path;
            std::string load_error;
            SDL_Surface* surface = path.empty() ? nullptr : engine::SdlImageDecoder::load_file(file, load_error);
            if (!surface) return _fail("image " + path + " does not load" + (load_error.empty() ? "" : ": " + load_error));
            layer.image = engine::SdlTexture::from_surface(device_, surface, error);
            // Freed before the texture is checked, so the surface is released on failure too.
            SDL_FreeSurface(surface);
            if (!layer.image) return _fail(error);
            if (!number(item, "size", 1.0, layer.size) || layer.size <= 0.0) return _fail("image size must be above 0");
            layer.size *= side;
        } else if (item.contains("ring") && item["ring"].is_object()) {
            const Json& ring = item["ring"];
            layer.ring = true;
            layer.color = engine::Color::from_hex(ring.value("color", std::string()), &ok);
            if (!ok) return _fail("ring color must be #rrggbb");
            if (!number(ring, "radius", 0.0, layer.radius) || layer.radius <= 0.0 ||
                !number(ring, "width", 0.0, layer.ring_width) || layer.ring_width <= 0.0) {
                return _fail("ring radius and width must be above 0");
            }
            layer.radius *= side;
            layer.ring_width *= side;
        } else {
            return _fail("a layer is an image or a ring");
        }
        for (const Json& k : item.value("keys", Json::array())) {
            Key key;
            if (!k.is_object() || !number(k, "at", 0.0, key.at) || !number(k, "opacity", 1.0, key.opacity) ||
                !number(k, "scale", 1.0, key.scale)) {
                return _fail("keys need numbers for at, opacity and scale");
            }
            const std::string ease = k.value("ease", std::string("linear"));
            const char* names[] = {"linear", "in", "out", "inout"};
            // Stays -1 if no name matches, which is how an unknown ease is found.
            key.ease = -1;
            for (int i = 0; i < 4; ++i) {
                if (ease == names[i]) key.ease = i;
            }
            if (key.ease < 0) return _fail("unknown ease " + ease);
            // Strictly rising times keep the division by b.at - a.at in _sample above zero.
            if (!layer.keys.empty() && key.at <= layer.keys.back().at) return _fail("keys must go forward in time");
            // Scale is not clamped; paint skips a layer whose scale is zero or less.
            key.opacity = std::clamp(key.opacity, 0.0, 1.0);
            layer.keys.push_back(key);
        }
        layers_.push_back(std::move(layer));
    }
    return true;
}

// Between keys at 0 s and 2 s with opacity 0 and 1, a linear ease gives 0.25 at 0.5 s. A layer
// without keys stays fully opaque at scale 1.
void FramePainter::_sample(const std::vector<Key>& keys, double time, double& opacity, double& scale) {
    opacity = 1.0;
    scale = 1.0;
    if (keys.empty()) return;
    if (time <= keys.front().at) {
        opacity = keys.front().opacity;
        scale = keys.front().scale;
        return;
    }
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const Key& a = keys[i];
        const Key& b = keys[i + 1];
        // The first key later than time ends the search. Earlier keys were already passed, so t is
        // at least 0 and below 1.
        if (time < b.at) {
            const double t = eased(a.ease, (time - a.at) / (b.at - a.at));
            opacity = a.opacity + (b.opacity - a.opacity) * t;
            scale = a.scale + (b.scale - a.scale) * t;
            return;
        }
    }
    opacity = keys.back().opacity;
    scale = keys.back().scale;
}

bool FramePainter::paint(double time, std::vector<std::uint8_t>& iyuv) {
    if (!canvas_) return _fail("no recipe open");
    canvas_->begin_frame(engine::Transform2D(), background_);
    const engine::Vector2 centre{width_ / 2.0, height_ / 2.0};
    for (const Layer& layer : layers_) {
        double opacity = 1.0, scale = 1.0;
        _sample(layer.keys, time, opacity, scale);
        if (opacity <= 0.0 || scale <= 0.0) continue;
        if (layer.ring) {
            // Scale changes the radius alone; the line keeps its width.
            canvas_->draw_arc(centre, layer.radius * scale, 0.0, FULL_TURN,
                              layer.color.with_alpha(static_cast<float>(opacity)), layer.ring_width);
            continue;
        }
        const engine::Vector2 size = layer.image->size();
        // The longer side fills the square: a 200 x 100 image with size 360 at scale 1 has fit 1.8
        // and is drawn 360 x 180.
        const double fit = layer.size * scale / std::max(size.x, size.y);
        const engine::Vector2 drawn{size.x * fit, size.y * fit};
        canvas_->draw_texture(layer.image, {centre - drawn * 0.5, drawn}, {},
                              engine::Color(1.0f, 1.0f, 1.0f, static_cast<float>(opacity)));
    }
    canvas_->end_frame();
    std::string error;
    SDL_Surface* drawn = engine::Screenshot::read_pixels(device_->renderer(), error);
    if (!drawn) return _fail(error);
    const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    // One brightness byte per pixel plus two colour planes of a quarter the size: 640 x 360 takes
    // 230400 * 3 / 2 = 345600 bytes.
    iyuv.resize(pixels * 3 / 2);
    // Theora pictures are BT.601 in video range, which is how the player reads them back.
    SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_BT601);
    // The last argument is the row length of the brightness plane; passing the width packs the
    // rows without gaps, which the buffer size relies on.
    const bool converted = SDL_ConvertPixels(width_, height_, SDL_PIXELFORMAT_ARGB8888, drawn->pixels, drawn->pitch,
                                             SDL_PIXELFORMAT_IYUV, iyuv.data(), width_) == 0;
    SDL_FreeSurface(drawn);
    if (!converted) return _fail(std::string("picture conversion failed: ") + SDL_GetError());
    return true;
}

}  // namespace game
