/*
 * Reads the recipe files of one folder and keeps their contents as palette, style, templates,
 * series, textures and scenes for the painter and the generator. load passes each file to add,
 * which sorts its sections; texture entries go through _add_texture, where a series entry unfolds
 * into one texture per variant before _push stores it. Textures and scenes share one record of
 * output paths, so no two recipes can make the same file. The first fault stops loading with a
 * message in last_error_, and what was added before it stays in the book.
 */
#include "recipe_book.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/package_files.h"

namespace game {

using engine::Json;

namespace {

// The sizes are assigned before the range test, so the caller may use them only after a true
// result.
bool read_size(const Json& value, int& width, int& height) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return false;
    width = static_cast<int>(value[0].get<double>());
    height = static_cast<int>(value[1].get<double>());
    return width > 0 && height > 0 && width <= 4096 && height <= 4096;
}

// Series and texture parameters: the later object wins key by key.
Json merged(const Json& base, const Json& over) {
    // The merge is one level deep: a nested object in `over` replaces the one in `base` whole.
    // Anything that is not an object counts as empty.
    Json out = base.is_object() ? base : Json::object();
    if (over.is_object()) {
        for (const auto& [key, value] : over.items()) out[key] = value;
    }
    return out;
}

}  // namespace

// Returns false so that a caller can record the message and leave in one statement.
bool RecipeBook::_fail(std::string message) {
    last_error_ = std::move(message);
    return false;
}

bool RecipeBook::load(const std::filesystem::path& folder) {
    std::error_code code;
    // The error code overload answers false instead of throwing when the folder cannot be
    // examined.
    if (!std::filesystem::is_directory(folder, code)) return _fail("no recipe folder " + folder.string());
    std::vector<std::filesystem::path> files;
    std::string error;
    // Only the folder itself: sound and video recipes live in subfolders of their own.
    if (!engine::PackageFiles::list_files(folder, ".json", files, error)) return _fail(error);
    for (const auto& file : files) {
        std::string text;
        if (!engine::PackageFiles::read_file(file, text, error)) return _fail(error);
        // The path relative to the folder becomes the source named in messages. add has already
        // set last_error_ when it returns false.
        if (!add(text, std::filesystem::relative(file, folder).generic_string())) return false;
    }
    return true;
}

// Sections are handled in the order items() yields them, and a texture looks its series up at
// once. A series must therefore be stored before the texture that names it is reached, from this
// file or one loaded earlier.
bool RecipeBook::add(std::string_view text, const std::string& source) {
    engine::JsonReader reader;
    Json root;
    if (!reader.parse(text, source, root)) return _fail(reader.last_error());
    if (!root.is_object()) return _fail(source + ": a recipe file is an object");
    for (const auto& [key, value] : root.items()) {
        if (key == "comment") continue;
        if (key == "palette") {
            if (!value.is_object()) return _fail(source + ": palette must be an object");
            for (const auto& [name, hex] : value.items()) {
                ArtColor color;
                if (!hex.is_string() || !ArtColor::parse_hex(hex.get<std::string>(), color)) {
                    return _fail(source + ": palette " + name + " must be #rrggbb");
                }
                // Palette, template and series names are shared by all files, and a repeat is
                // refused instead of replacing the first. Style numbers differ: a later value
                // overwrites the earlier one.
                if (palette_.count(name)) return _fail(source + ": palette " + name + " defined twice");
                palette_[name] = color;
            }
        } else if (key == "style") {
            if (!value.is_object()) return _fail(source + ": style must be an object");
            for (const auto& [name, number] : value.items()) {
                if (!number.is_number()) return _fail(source + ": style " + name + " must be a number");
                style_[name] = number.get<double>();
            }
        } else if (key == "templates") {
            if (!value.is_object()) return _fail(source + ": templates must be an object");
            for (const auto& [name, body] : value.items()) {
                if (!body.is_object() || !body.contains("layers") || !body["layers"].is_array()) {
                    return _fail(source + ": template " + name + " needs a layers array");
                }
                if (templates_.count(name)) return _fail(source + ": template " + name + " defined twice");
                templates_[name] = body;
            }
        } else if (key == "series") {
            if (!value.is_object()) return _fail(source + ": series must be an object");
            for (const auto& [name, list] : value.items()) {
                // An empty series would unfold to no textures at all, so it is reported here
                // rather than making an entry vanish.
                if (!list.is_array() || list.empty()) return _fail(source + ": series " + name + " must be a non-empty array");
                if (series_.count(name)) return _fail(source + ": series " + name + " defined twice");
                series_[name] = list;
            }
        } else if (key == "textures") {
            if (!value.is_array()) return _fail(source + ": textures must be an array");
            for (const Json& entry : value) {
                if (!_add_texture(entry, source)) return false;
            }
        } else if (key == "scenes") {
            if (!value.is_array()) return _fail(source + ": scenes must be an array");
            for (const Json& entry : value) {
                if (!entry.is_object() || !entry.contains("out") || !entry["out"].is_string()) {
                    return _fail(source + ": a scene needs an out path");
                }
                const std::string out = entry["out"].get<std::string>();
                if (!engine::PackageFiles::is_valid_path(out) || !out.ends_with(".scene.json")) {
                    return _fail(source + ": scene path " + out + " must be a package path ending in .scene.json");
                }
                // outputs_ keeps the source file of each path, so the message can name the recipe
                // that claimed it first.
                if (const auto seen = outputs_.find(out); seen != outputs_.end()) {
                    return _fail(source + ": " + out + " is also made by " + seen->second);
                }
                outputs_[out] = source;
                // The whole entry is kept with the scene; here only its out path is checked.
                scenes_.push_back(Scene{out, source, entry});
            }
        } else {
            // An unknown section is an error, so a misspelled key is noticed instead of its
            // contents being dropped. Notes belong under "comment".
            return _fail(source + ": unknown section " + key);
        }
    }
    return true;
}

// Works in two ways: an entry with a series calls this method again for each variant, and an entry
// without one is checked and stored as a single texture.
bool RecipeBook::_add_texture(const Json& entry, const std::string& source) {
    if (!entry.is_object() || !entry.contains("out") || !entry["out"].is_string()) {
        return _fail(source + ": a texture needs an out path");
    }
    const std::string out = entry["out"].get<std::string>();
    if (entry.contains("series")) {
        const Json& name = entry["series"];
        // A series given as something other than text takes the same path as an unknown name; dump
        // prints it whatever its type.
        const auto found = name.is_string() ? series_.find(name.get<std::string>()) : series_.end();
        if (found == series_.end()) return _fail(source + ": " + out + ": unknown series " + name.dump());
        const std::string ext = entry.value("ext", std::string(".svg"));
        const std::string id = entry.value("id", out);
        for (const Json& variant : found->second) {
            if (!variant.is_object() || !variant.contains("suffix") || !variant["suffix"].is_string()) {
                return _fail(source + ": series " + found->first + " entries need a suffix");
            }
            // With out "assets/oak", id "oak" and a variant with suffix "_a" and ext ".png", the
            // result is out "assets/oak_a.png" and id "oak_a". Both are set after the merge, so a
            // variant's own out or id is replaced.
            Json one = merged(entry, variant);
            // Erased after the merge, so the call below sees a plain texture and the recursion
            // ends there, even if the variant carries this key too.
            one.erase("series");
            one.erase("suffix");
            one.erase("ext");
            const std::string suffix = variant["suffix"].get<std::string>();
            one["out"] = out + suffix + variant.value("ext", ext);
            one["id"] = id + suffix;
            // Merged separately because the merge above would have replaced the entry's parameters
            // whole. {h: 1, c: 2} with a variant's {h: 3} gives {h: 3, c: 2}.
            one["with"] = merged(entry.value("with", Json::object()), variant.value("with", Json::object()));
            if (!_add_texture(one, source)) return false;
        }
        return true;
    }
    Texture texture;
    texture.out = out;
    texture.source = source;
    texture.id = entry.value("id", out);
    if (!engine::PackageFiles::is_valid_path(out) || !(out.ends_with(".svg") || out.ends_with(".png"))) {
        return _fail(source + ": " + out + " must be a package path ending in .svg or .png");
    }
    if (!entry.contains("size") || !read_size(entry["size"], texture.width, texture.height)) {
        return _fail(source + ": " + out + ": size must be two whole numbers from 1 to 4096");
    }
    // The view's width and height stay equal to the picture's size unless the entry gives a view
    // of its own.
    texture.view[2] = texture.width;
    texture.view[3] = texture.height;
    if (entry.contains("view")) {
        const Json& view = entry["view"];
        if (!view.is_array() || view.size() != 4) return _fail(source + ": " + out + ": view must be [x, y, width, height]");
        for (int i = 0; i < 4; ++i) {
            if (!view[i].is_number()) return _fail(source + ": " + out + ": view must be [x, y, width, height]");
            texture.view[i] = view[i].get<double>();
        }
        if (texture.view[2] <= 0 || texture.view[3] <= 0) return _fail(source + ": " + out + ": empty view");
    }
    // `use` wins when both keys are present. Layers are wrapped as a group, so the body is a
    // single object in either case.
    if (entry.contains("use")) {
        texture.body = Json{{"use", entry["use"]}};
    } else if (entry.contains("layers")) {
        texture.body = Json{{"group", entry["layers"]}};
    } else {
        return _fail(source + ": " + out + ": needs use or layers");
    }
    texture.env = entry.value("with", Json::object());
    if (!texture.env.is_object()) return _fail(source + ": " + out + ": with must be an object");
    texture.mirror = entry.value("mirror", false);
    texture.stroke_scale = entry.value("stroke_scale", 1.0);
    // Without this section texture.manifest is not set here, and ArtGenerator::run skips textures
    // whose manifest is empty.
    if (entry.contains("manifest")) {
        const Json& manifest = entry["manifest"];
        if (!manifest.is_object() || !manifest.contains("file") || !manifest.contains("key") ||
            !manifest.contains("anchor") || !manifest["anchor"].is_array() || manifest["anchor"].size() != 2) {
            return _fail(source + ": " + out + ": manifest needs file, key and anchor [x, y]");
        }
        texture.manifest = manifest["file"].get<std::string>();
        texture.manifest_key = manifest["key"].get<std::string>();
        texture.anchor[0] = manifest["anchor"][0].get<double>();
        texture.anchor[1] = manifest["anchor"][1].get<double>();
    }
    return _push(std::move(texture));
}

bool RecipeBook::_push(Texture texture) {
    if (const auto seen = outputs_.find(texture.out); seen != outputs_.end()) {
        return _fail(texture.source + ": " + texture.out + " is also made by " + seen->second);
    }
    // Recorded before the move below, which leaves texture.out and texture.source unusable.
    outputs_[texture.out] = texture.source;
    textures_.push_back(std::move(texture));
    return true;
}

const Json* RecipeBook::find_template(std::string_view name) const {
    const auto found = templates_.find(name);
    // The pointer leads into the book's own storage, so it must not outlive the book; an unknown
    // name gives nullptr.
    return found == templates_.end() ? nullptr : &found->second;
}

bool RecipeBook::palette_color(std::string_view name, ArtColor& out) const {
    const auto found = palette_.find(name);
    // An unknown name leaves `out` untouched, so the caller has to test the result.
    if (found == palette_.end()) return false;
    out = found->second;
    return true;
}

double RecipeBook::style(std::string_view key, double fallback) const {
    const auto found = style_.find(key);
    // A style key that no recipe sets is not an error; the caller's fallback applies.
    return found == style_.end() ? fallback : found->second;
}

}  // namespace game
