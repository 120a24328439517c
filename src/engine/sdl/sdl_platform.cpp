/*
 * Builds the backend's parts on the one render device the window holds, then drives a scene tree
 * through them. A successful open must come before attach, which dereferences the canvas made
 * there. Without an open window run gives 1; otherwise it reuses or makes the tree's loop and
 * returns that loop's result.
 */
#include "engine/sdl/sdl_platform.h"

#include "engine/core/scene_tree.h"

namespace engine {

SdlPlatform::~SdlPlatform() {
    // Users go before what they use: the loop was given the canvas, and the canvas keeps a plain
    // pointer to the text renderer.
    loop_.reset();
    canvas_.reset();
    videos_.reset();
    textures_.reset();
    text_.reset();
    fonts_.reset();
    audio_.reset();
}

bool SdlPlatform::open(const Options& options) {
    if (window_.is_open()) {
        last_error_ = "already open";
        return false;
    }
    bool ok = false;
    if (options.offscreen) {
        std::string error;
        auto device = RenderDevice::create_offscreen(options.width, options.height, error);
        ok = device && window_.attach(device);
        if (!device) last_error_ = error;
    } else {
        ok = window_.open(options.title, options.width, options.height, options.software);
        if (!ok) last_error_ = window_.last_error();
        if (ok) window_.set_minimum_size(options.min_width, options.min_height);
    }
    if (!ok) return false;
    if (options.audio) {
        // A failure leaves audio_ null without failing open. This precedes the videos, which are
        // handed audio_.
        audio_ = AudioDevice::open(audio_error_);
    }
    fonts_ = std::make_unique<FontLibrary>(PackageFiles(options.package_root));
    text_ = std::make_unique<TextRenderer>(window_.device(), *fonts_);
    textures_ = std::make_unique<TextureCache>(window_.device(), PackageFiles(options.package_root));
    videos_ = std::make_unique<TheoraVideoSource>(window_.device(), audio_, PackageFiles(options.package_root));
    canvas_ = std::make_unique<SdlCanvas>(window_.device(), text_.get());
    // The software rasteriser snaps vertices to whole pixels; a wider fade hides the steps.
    canvas_->set_feather(window_.device()->is_software() ? 1.5 : 1.0);
    return true;
}

FrameLoop& SdlPlatform::attach(SceneTree& tree) {
    // Destroys any earlier loop, so a reference from a previous attach is dead afterwards.
    loop_ = std::make_unique<FrameLoop>(window_, *canvas_, tree);
    return *loop_;
}

int SdlPlatform::run(SceneTree& tree) {
    if (!window_.is_open()) return 1;
    if (!loop_ || &loop_->tree() != &tree) attach(tree);
    return loop_->run();
}

}  // namespace engine
