#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/package_files.h"
#include "engine/core/texture_source.h"
#include "engine/sdl/render_device.h"
#include "engine/sdl/sdl_texture.h"

namespace engine {

// Pictures of the game package by package path, loaded once. PNG is decoded at once; SVG is
// rasterised at the size it is drawn. A missing, invalid or unreadable path gives the shared empty
// texture (size zero, draws nothing) and leaves the reason in `last_error`; the miss is
// remembered so it costs nothing the next frame.
class TextureCache : public TextureSource {
public:
    TextureCache(std::shared_ptr<RenderDevice> device, PackageFiles files);

    std::shared_ptr<Texture> get(std::string_view path) override;
    // A loaded, non-empty picture exists at the path.
    bool has(std::string_view path) override;
    // Forgets every picture (textures still held elsewhere stay valid).
    void clear();

    std::size_t size() const { return entries_.size(); }
    const std::string& last_error() const { return last_error_; }
    const std::shared_ptr<SdlTexture>& empty_texture() const { return empty_; }

private:
    std::shared_ptr<SdlTexture> _load(const std::string& path);

    std::shared_ptr<RenderDevice> device_;
    PackageFiles files_;
    std::map<std::string, std::shared_ptr<SdlTexture>, std::less<>> entries_;
    std::shared_ptr<SdlTexture> empty_;
    std::string last_error_;
};

}  // namespace engine
