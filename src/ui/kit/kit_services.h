#pragma once

#include <functional>
#include <string_view>

#include "engine/core/text_style.h"

namespace engine {
class TextMeasure;
class TextureSource;
}  // namespace engine

namespace game {

// What the kit's controls draw and lay out with, installed once on the kit (`Kit::install`) by
// the application shell at start-up, or by a test. Nothing here is owned: the installer keeps
// the objects alive while kit controls exist. With the SDL backend:
//
//     KitServices services;
//     services.textures = &platform.textures();  // engine::TextureCache
//     services.text = &platform.fonts();         // engine::FontLibrary
//     Kit::install(services);
//
// Controls look their pictures up when they first draw, so install before the first frame.
struct KitServices {
    // Pictures by package path; without one every picture is missing.
    engine::TextureSource* textures = nullptr;
    // Text metrics for alignment; without one text is laid out as if it had no width.
    engine::TextMeasure* text = nullptr;
    // The interface's face: the packaged font when present, else the first installed family.
    // Every kit control takes this description and sets its own size.
    engine::FontDescription font{{"Microsoft YaHei", "Noto Sans CJK SC", "sans-serif"}, 650, 18.0,
                                 "assets/fonts/NotoSansSC.ttf"};
    // Where the one line about each missing picture goes; standard error when empty.
    std::function<void(std::string_view line)> log;
};

}  // namespace game
