/*
 * Turns the recipe folder into files: textures are painted as SVG text, which is kept as it is or
 * rasterized to PNG, then the manifests gathered from those textures and the scenes follow. The
 * same loops serve check mode, which compares with the files under `root`, collects the paths that
 * differ and writes nothing. Another route, taken when a contact sheet path is set, lists pictures
 * from the asset table, and from the recipes on request, and hands them to ContactSheet. Errors go
 * to stderr, and the result is the process exit status.
 */
#include "art_generator.h"

#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <vector>

#include "contact_sheet.h"
#include "engine/core/json_reader.h"
#include "engine/core/json_writer.h"
#include "engine/core/package_files.h"
#include "engine/sdl/image_writer.h"
#include "recipe_book.h"
#include "scene_maker.h"
#include "svg_painter.h"

namespace game {

using engine::Json;
namespace fs = std::filesystem;

namespace {

bool write_text(const fs::path& path, const std::string& text, std::string& error) {
    // Without the exists test an empty text would match a missing file read as empty, and the file
    // would not be made.
    if (engine::PackageFiles::read_file_or_empty(path) == text && fs::exists(path)) return true;
    return engine::PackageFiles::write_file(path, text, error);
}

// Rasters may differ by a rounding step between library builds; a picture is stale only when
// some channel is off by more than that.
bool same_pixels(const engine::ImageWriter::Image& a, const engine::ImageWriter::Image& b) {
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return false;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) {
        // The limit applies to each byte by itself: 200 against 203 still matches, 200 against 204
        // does not.
        if (std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i])) > 3) return false;
    }
    return true;
}

// What the game calls the thing each picture shows, by asset id: a row that points at the
// asset through a field ending in "asset_id" lends its own localized name, or that of the first
// row its other id fields name (an enemy's visuals take the monster's). Tables in name order,
// rows in file order; the first name found stays.
std::map<std::string, std::string> asset_names(const fs::path& tables) {
    // Keyed by file stem in a sorted map, so which name wins below does not depend on the order in
    // which the directory lists its files.
    std::map<std::string, Json> rows_by_table;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and the result is an empty map.
    std::error_code error;
    for (const auto& file : fs::directory_iterator(tables, error)) {
        if (file.path().extension() != ".json") continue;
        engine::JsonReader reader;
        Json rows;
        // A table that does not parse or is not an array is left out without a message; the
        // pictures it would have named just stay unnamed.
        if (reader.parse(engine::PackageFiles::read_file_or_empty(file.path()), file.path().string(), rows) && rows.is_array()) {
            rows_by_table[file.path().stem().string()] = std::move(rows);
        }
    }
    std::map<std::string, std::string> texts;
    // Without a localization table this lookup inserts a null value, which iterates as empty, so
    // no texts and hence no names are found.
    for (const Json& row : rows_by_table["localization"]) {
        if (row.is_object()) texts[row.value("id", std::string())] = row.value("zh_cn", std::string());
    }
    std::map<std::string, std::string> names;  // row id -> localized name
    for (const auto& [table, rows] : rows_by_table) {
        for (const Json& row : rows) {
            if (!row.is_object() || !row.contains("name_key") || !row["name_key"].is_string()) continue;
            const auto text = texts.find(row["name_key"].get<std::string>());
            // Empty translations are passed over, so another row with the same id can still supply
            // the name. Row ids of all tables share this one map.
            if (text != texts.end() && !text->second.empty()) names.emplace(row.value("id", std::string()), text->second);
        }
    }
    std::map<std::string, std::string> out;
    for (const auto& [table, rows] : rows_by_table) {
        for (const Json& row : rows) {
            if (!row.is_object()) continue;
            std::string name;
            if (const auto own = names.find(row.value("id", std::string())); own != names.end()) name = own->second;
            for (const auto& [key, value] : row.items()) {
                if (!name.empty()) break;
                // The row's own id was tried above, and the asset fields name pictures rather than
                // things, so neither may lend a name here.
                if (key == "id" || !key.ends_with("_id") || key.ends_with("asset_id") || !value.is_string()) continue;
                if (const auto named = names.find(value.get<std::string>()); named != names.end()) name = named->second;
            }
            if (name.empty()) continue;
            // A row with id e1, monster_id m1 and icon_asset_id a1 that has no name of its own
            // takes the name of m1, and `out` gains a1 with that name. emplace keeps an entry made
            // by an earlier row.
            for (const auto& [key, value] : row.items()) {
                if (key.ends_with("asset_id") && value.is_string()) out.emplace(value.get<std::string>(), name);
            }
        }
    }
    return out;
}

}  // namespace

// A recipe book that does not load ends the run at once. After that, a failure in one output is
// printed and counted and the loops go on, so a single run can report many faults; any of them
// makes the status 1.
int ArtGenerator::run(const Options& options) {
    // The sheet path is tested before anything else, so `check` has no effect together with it.
    if (!options.contact_sheet.empty()) return _contact_sheet(options);
    // `out` is where files are written. Comparisons below read from options.root even when the two
    // differ.
    const fs::path out = options.out.empty() ? options.root : options.out;
    RecipeBook book;
    if (!book.load(options.root / "content/art")) {
        std::cerr << "artgen: " << book.last_error() << "\n";
        return 1;
    }
    SvgPainter painter(book);
    engine::ImageWriter images;
    std::vector<std::string> stale;
    int faults = 0;
    int made = 0;
    std::map<std::string, Json> manifests;
    // This is a plain text prefix, not a folder match: "assets/tree" selects assets/tree.svg and
    // assets/trees/a.svg alike.
    const auto wanted = [&](const std::string& path) { return options.only.empty() || path.starts_with(options.only); };
    for (const RecipeBook::Texture& texture : book.textures()) {
        // Manifest entries are gathered ahead of the `only` filter. A manifest rewritten by a
        // filtered run therefore still lists the pictures that were not selected, instead of
        // losing them.
        if (!texture.manifest.empty()) {
            manifests[texture.manifest]["assets"][texture.manifest_key] = {
                {"path", texture.out}, {"anchor", Json::array({texture.anchor[0], texture.anchor[1]})}};
        }
        if (!wanted(texture.out)) continue;
        std::string svg;
        if (!painter.paint(texture, svg)) {
            std::cerr << "artgen: " << painter.last_error() << "\n";
            ++faults;
            continue;
        }
        ++made;
        if (texture.out.ends_with(".svg")) {
            if (options.check) {
                // SVG and JSON outputs are compared as exact text; the tolerance of same_pixels is
                // for PNG files alone.
                if (engine::PackageFiles::read_file_or_empty(options.root / texture.out) != svg) stale.push_back(texture.out);
                continue;
            }
            std::string error;
            if (!write_text(out / texture.out, svg, error)) {
                std::cerr << "artgen: " << error << "\n";
                ++faults;
            }
            continue;
        }
        engine::ImageWriter::Image picture;
        if (!images.rasterize_svg(svg, picture)) {
            std::cerr << "artgen: " << texture.source << ": " << texture.out << ": " << images.last_error() << "\n";
            ++faults;
            continue;
        }
        engine::ImageWriter::Image committed;
        // A committed file that cannot be read counts as not current, so a missing PNG is reported
        // by check mode and written otherwise.
        const bool current = images.read(options.root / texture.out, committed) && same_pixels(picture, committed);
        if (options.check) {
            if (!current) stale.push_back(texture.out);
            continue;
        }
        // An unchanged picture is left alone, so regenerating never churns the committed bytes.
        if (current && out == options.root) continue;
        // Reached when the picture changed, or for unchanged ones too when output goes to another
        // folder, so that folder gets a full set.
        if (!images.write_png(picture, out / texture.out)) {
            std::cerr << "artgen: " << images.last_error() << "\n";
            ++faults;
        }
    }
    // Several textures can feed one manifest, so this loop has to wait until the texture loop is
    // done.
    for (const auto& [path, manifest] : manifests) {
        if (!wanted(path)) continue;
        const std::string text = engine::JsonWriter::write(manifest, 2) + "\n";
        if (options.check) {
            if (engine::PackageFiles::read_file_or_empty(options.root / path) != text) stale.push_back(path);
            continue;
        }
        std::string error;
        if (!write_text(out / path, text, error)) {
            std::cerr << "artgen: " << error << "\n";
            ++faults;
        }
    }
    SceneMaker scenes;
    for (const RecipeBook::Scene& scene : book.scenes()) {
        if (!wanted(scene.out)) continue;
        std::string text;
        if (!scenes.make(scene, text)) {
            std::cerr << "artgen: " << scenes.last_error() << "\n";
            ++faults;
            continue;
        }
        if (options.check) {
            if (engine::PackageFiles::read_file_or_empty(options.root / scene.out) != text) stale.push_back(scene.out);
            continue;
        }
        std::string error;
        if (!write_text(out / scene.out, text, error)) {
            std::cerr << "artgen: " << error << "\n";
            ++faults;
        }
    }
    for (const std::string& path : stale) std::cerr << "artgen: stale " << path << "\n";
    // `stale` is filled in check mode alone, so in a normal run `faults` decides the status.
    if (faults > 0 || !stale.empty()) {
        if (!stale.empty()) std::cerr << "artgen: run ./build/tools/artgen/artgen from the repository root to regenerate\n";
        return 1;
    }
    std::cout << "artgen: " << made << " pictures, " << manifests.size() << " manifests, " << book.scenes().size()
              << " scenes " << (options.check ? "current" : "made") << "\n";
    return 0;
}

// Builds the entry list in table order, adds recipe pictures the table lacks when `all` is set,
// filters by `only`, then renders. The names come from asset_names, which reads the tables folder
// again, including the asset table.
int ArtGenerator::_contact_sheet(const Options& options) {
    std::vector<ContactSheet::Entry> entries;
    std::set<std::string> seen;
    std::string text;
    std::string error;
    const fs::path table = options.root / "content/tables/asset.json";
    if (!engine::PackageFiles::read_file(table, text, error)) {
        std::cerr << "artgen: " << error << "\n";
        return 1;
    }
    engine::JsonReader reader;
    Json rows;
    if (!reader.parse(text, table.string(), rows) || !rows.is_array()) {
        // An empty reader error means the text parsed but its top level was not an array, so that
        // message is made here.
        std::cerr << "artgen: " << (reader.last_error().empty() ? table.string() + ": not an array" : reader.last_error()) << "\n";
        return 1;
    }
    const std::map<std::string, std::string> names = asset_names(options.root / "content/tables");
    for (const Json& row : rows) {
        if (!row.is_object() || row.value("kind", std::string()) != "texture") continue;
        const std::string path = row.value("path", std::string());
        const std::string id = row.value("id", path);
        std::string label = id;
        // The label loses its prefix, asset_oak becoming oak, while the name lookup below uses the
        // full id.
        if (label.starts_with("asset_")) label.erase(0, 6);
        const auto name = names.find(id);
        entries.push_back({label, path, name == names.end() ? std::string() : name->second});
        // `seen` does not remove repeats among table rows: two assets sharing a path both get a
        // cell. It keeps the recipe loop below from adding that path again.
        seen.insert(path);
    }
    if (options.all) {
        RecipeBook book;
        if (!book.load(options.root / "content/art")) {
            std::cerr << "artgen: " << book.last_error() << "\n";
            return 1;
        }
        for (const RecipeBook::Texture& texture : book.textures()) {
            // insert both tests and marks the path; a false second means that the table already
            // supplied the picture.
            if (!seen.insert(texture.out).second) continue;
            if (!options.only.empty() && !texture.out.starts_with(options.only)) continue;
            std::string label = texture.out;
            if (label.starts_with("assets/")) label.erase(0, 7);
            // The empty name makes the sheet give both text lines to the label.
            entries.push_back({label, texture.out, {}});
        }
    }
    // Needed for the table rows, which were added unfiltered; the recipe pictures have passed the
    // same test already.
    if (!options.only.empty()) {
        std::vector<ContactSheet::Entry> kept;
        for (const auto& entry : entries) {
            if (entry.path.starts_with(options.only)) kept.push_back(entry);
        }
        entries = std::move(kept);
    }
    ContactSheet sheet;
    // Pictures are read from --out when given, so a trial run can be looked at before it is kept.
    if (!sheet.render(entries, options.out.empty() ? options.root : options.out, options.contact_sheet)) {
        std::cerr << "artgen: " << sheet.last_error() << "\n";
        return 1;
    }
    std::cout << "artgen: contact sheet of " << entries.size() << " pictures, " << sheet.missing() << " unreadable\n";
    // Unreadable pictures give status 1 although the sheet has been written, with red cells in
    // their places.
    return sheet.missing() == 0 ? 0 : 1;
}

}  // namespace game
