/*
 * Turns the manifest text into a map of usable prop entries, checking each known key on its own so
 * that one bad entry costs only that prop, and gathers what went wrong into one message.
 */
#include "features/raid/views/forest_prop_manifest.h"

#include <cmath>

#include "engine/core/json_reader.h"
#include "engine/core/package_files.h"

namespace game {

bool ForestPropManifest::parse(std::string_view text) {
    entries.clear();
    last_error.clear();
    engine::Json root;
    engine::JsonReader reader;
    if (!reader.parse(text, PATH, root)) {
        last_error = "forest prop manifest unreadable: " + reader.last_error();
        return false;
    }
    if (!root.is_object() || !root.contains("assets") || !root["assets"].is_object()) {
        last_error = std::string("forest prop manifest has no \"assets\" object: ") + std::string(PATH);
        return false;
    }
    const engine::Json& assets = root["assets"];
    std::string faulty;
    // Walks the known keys, not the object's own, so an unknown key in the text is ignored and the
    // faulty ones are listed in KEYS order.
    for (const std::string_view key : KEYS) {
        const auto found = assets.find(std::string(key));
        bool good = found != assets.end() && found->is_object();
        Entry entry;
        if (good) {
            const auto path = found->find("path");
            const auto anchor = found->find("anchor");
            // Checks the path's form only; whether a picture loads from it is found out later, in
            // ForestArt::setup.
            good = path != found->end() && path->is_string() && engine::PackageFiles::is_valid_path(path->get<std::string>()) &&
                   anchor != found->end() && anchor->is_array() && anchor->size() == 2 && (*anchor)[0].is_number() &&
                   (*anchor)[1].is_number();
            if (good) {
                entry.path = path->get<std::string>();
                entry.anchor = {(*anchor)[0].get<double>(), (*anchor)[1].get<double>()};
                good = entry.anchor.is_finite();
            }
        }
        if (good) {
            entries.emplace(std::string(key), std::move(entry));
        } else {
            // Joins the keys with commas: fern and tent both bad give "fern, tent".
            faulty += faulty.empty() ? "" : ", ";
            faulty += key;
        }
    }
    if (!faulty.empty()) {
        last_error = "forest prop manifest: missing or malformed entries (no props placed for them): " + faulty;
        // The good entries stay in place, and ForestArt::setup uses them despite the false.
        return false;
    }
    return true;
}

}  // namespace game
