#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "art_color.h"
#include "engine/core/json_reader.h"

namespace game {

// Every drawing recipe of content/art/: the palette, the house style, the shape templates,
// and the list of pictures and scenes to make, with series (the facings and poses of a
// monster, say) already expanded into one entry per output file.
class RecipeBook {
public:
    struct Texture {
        std::string id;      // name on the contact sheet
        std::string out;     // package path of the output, .svg or .png
        std::string source;  // recipe file, for messages
        int width = 0;
        int height = 0;
        double view[4] = {0, 0, 0, 0};  // design coordinates shown: x, y, width, height
        engine::Json body;              // one shape: a "use" of a template or a "group" of layers
        engine::Json env = engine::Json::object();  // parameters the shapes read as "$name"
        bool mirror = false;                        // flipped left to right (a left facing from a right one)
        double stroke_scale = 1.0;
        std::string manifest;  // prop manifest this picture is listed in, or empty
        std::string manifest_key;
        double anchor[2] = {0.5, 1.0};
    };

    struct Scene {
        std::string out;
        std::string source;
        engine::Json recipe;
    };

    // Reads every *.json directly in `folder` in name order. False + last_error on the first fault.
    bool load(const std::filesystem::path& folder);
    // Reads one recipe text; `source` names it in messages.
    bool add(std::string_view text, const std::string& source);

    const std::vector<Texture>& textures() const { return textures_; }
    const std::vector<Scene>& scenes() const { return scenes_; }
    const engine::Json* find_template(std::string_view name) const;
    bool palette_color(std::string_view name, ArtColor& out) const;
    // House style numbers: "outline" (width in design units), "light" and "dark" (shading mixes).
    double style(std::string_view key, double fallback) const;

    const std::string& last_error() const { return last_error_; }

private:
    bool _add_texture(const engine::Json& entry, const std::string& source);
    bool _push(Texture texture);
    bool _fail(std::string message);

    std::map<std::string, ArtColor, std::less<>> palette_;
    std::map<std::string, double, std::less<>> style_;
    std::map<std::string, engine::Json, std::less<>> templates_;
    std::map<std::string, engine::Json, std::less<>> series_;
    std::vector<Texture> textures_;
    std::vector<Scene> scenes_;
    std::map<std::string, std::string, std::less<>> outputs_;  // out path -> recipe file
    std::string last_error_;
};

}  // namespace game
