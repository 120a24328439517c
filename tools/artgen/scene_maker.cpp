/*
 * Turns a scene recipe into the text of a scene file and checks that text before reporting
 * success. `make` picks the recipe form, builds a tree of JSON nodes, lays the recipe's own
 * metadata over the root and parses the written text back, so the text that was checked is the
 * text the caller gets. Room recipes pass through `_chunk`, which turns cell offsets into
 * positions and puts the built root before `chunk_is_valid`. A failure returns false, and
 * last_error_ then names the recipe file and the output path.
 */
#include "scene_maker.h"

#include <cmath>
#include <set>
#include <utility>

#include "engine/core/json_writer.h"
#include "engine/core/scene_document.h"

namespace game {

using engine::Json;

namespace {

// Appends to `out` without clearing it and stops at the first malformed cell, so after false the
// list may hold the cells before it. Fractions are cut toward zero: [2.7, -1.2] becomes (2, -1).
bool cell_list(const Json& value, std::vector<std::pair<int, int>>& out) {
    if (!value.is_array()) return false;
    for (const Json& cell : value) {
        if (!cell.is_array() || cell.size() != 2 || !cell[0].is_number() || !cell[1].is_number()) return false;
        out.emplace_back(static_cast<int>(cell[0].get<double>()), static_cast<int>(cell[1].get<double>()));
    }
    return true;
}

// Empty metadata leaves the key out, so the markers of a static map carry none while slots and
// blocks carry their kind.
Json marker(const std::string& name, double x, double y, Json metadata) {
    Json node = {{"type", "marker"}, {"name", name}, {"position", Json::array({x, y})}};
    if (!metadata.empty()) node["metadata"] = std::move(metadata);
    return node;
}

}  // namespace

bool SceneMaker::_fail(const RecipeBook::Scene& scene, const std::string& message) {
    // `message` may be last_error_ itself, as when `make` passes on a failure of `_chunk`. The
    // whole text is built as a new string before the assignment, so the alias does no harm.
    last_error_ = scene.source + ": " + scene.out + ": " + message;
    return false;
}

// `why` is written only on failure: the comma operator assigns the reason and then yields false.
// The first broken rule ends the check.
bool SceneMaker::chunk_is_valid(const Json& root, std::string& why) {
    const Json& meta = root.value("metadata", Json::object());
    const Json size = meta.value("size_cells", Json::array());
    if (!size.is_array() || size.size() != 2) return why = "size_cells must be [w, h]", false;
    const double w = size[0].get<double>();
    const double h = size[1].get<double>();
    if (!(w == 9 || w == 11 || w == 13) || !(h == 7 || h == 9)) return why = "size must be 9, 11 or 13 by 7 or 9", false;
    if (meta.value("ports", std::string()) != "nesw") return why = "ports must be nesw", false;
    std::set<std::pair<long, long>> taken;
    int slots = 0;
    for (const Json& child : root.value("children", Json::array())) {
        if (child.value("type", std::string()) != "marker") return why = "every child must be a marker", false;
        const Json p = child.value("position", Json::array({0, 0}));
        // Positions are turned back into cells: 128 gives 2 and passes, 100 gives 1.5625 and is
        // off the grid.
        const double fx = p[0].get<double>() / CELL;
        const double fy = p[1].get<double>() / CELL;
        if (fx != std::floor(fx) || fy != std::floor(fy)) return why = child["name"].get<std::string>() + " is off the cell grid", false;
        const long x = static_cast<long>(fx);
        const long y = static_cast<long>(fy);
        // Slots and blocks share this one set, so a block may not lie on a slot either.
        if (!taken.insert({x, y}).second) return why = child["name"].get<std::string>() + " shares its cell", false;
        // The footprint reaches half its size from the centre: a width of 11 gives 5.5, so x may
        // run from -5 to 5; a height of 7 gives 3.5, so y may run from -3 to 3.
        if (std::abs(static_cast<double>(x)) >= w / 2 || std::abs(static_cast<double>(y)) >= h / 2) {
            return why = child["name"].get<std::string>() + " lies outside the footprint", false;
        }
        const std::string kind = child.value("metadata", Json::object()).value("kind", std::string());
        if (kind == "slot") {
            ++slots;
        } else if (kind == "block") {
            // Columns -2 to 2 and rows -1 to 1 form the cross, and a block must keep out of both:
            // (3, 2) passes, (3, 1) lies in the horizontal arm. Slots may stand in the cross.
            if (std::abs(x) < 3 || std::abs(y) < 2) return why = child["name"].get<std::string>() + " blocks the central cross", false;
        } else {
            return why = child["name"].get<std::string>() + " has no slot or block kind", false;
        }
    }
    if (slots != 7) return why = "needs exactly 7 slots, has " + std::to_string(slots), false;
    return true;
}

bool SceneMaker::_chunk(const Json& plan, const std::string& name, Json& root) {
    // A missing or malformed size stays 0 by 0, which `chunk_is_valid` refuses.
    int w = 0, h = 0;
    if (plan.contains("size") && plan["size"].is_array() && plan["size"].size() == 2) {
        w = static_cast<int>(plan["size"][0].get<double>());
        h = static_cast<int>(plan["size"][1].get<double>());
    }
    std::vector<std::pair<int, int>> slots;
    std::vector<std::pair<int, int>> blocks;
    if (!cell_list(plan.value("slots", Json::array()), slots) || !cell_list(plan.value("blocks", Json::array()), blocks)) {
        last_error_ = "slots and blocks must be lists of [x, y] cells";
        return false;
    }
    if (plan.contains("corners")) {
        const Json& c = plan["corners"];
        const int columns = static_cast<int>(c[0].get<double>());
        const int rows = static_cast<int>(c[1].get<double>());
        // Offset of the outermost cells: 11 by 7 gives hx 5 and hy 3. Corners [3, 2] then block x
        // 5, 4, 3 and y 3, 2 with both signs, 24 cells; a fourth column would reach x 2 and enter
        // the cross. A cell also listed in "blocks" appears twice and is refused as shared.
        const int hx = (w - 1) / 2;
        const int hy = (h - 1) / 2;
        for (const int sy : {-1, 1}) {
            for (int row = 0; row < rows; ++row) {
                for (const int sx : {-1, 1}) {
                    for (int column = 0; column < columns; ++column) blocks.emplace_back(sx * (hx - column), sy * (hy - row));
                }
            }
        }
    }
    root = {{"type", "node2d"},
            {"name", name},
            {"metadata", {{"size_cells", Json::array({w, h})}, {"ports", "nesw"}}},
            {"children", Json::array()}};
    // Slot order is meaningful to the generator: slot 1 takes the container, 2 to 4 the enemies.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        root["children"].push_back(marker("slot_" + std::to_string(i), slots[i].first * CELL, slots[i].second * CELL, {{"kind", "slot"}}));
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        root["children"].push_back(marker("block_" + std::to_string(i), blocks[i].first * CELL, blocks[i].second * CELL, {{"kind", "block"}}));
    }
    std::string why;
    if (!chunk_is_valid(root, why)) {
        last_error_ = "breaks the room contract: " + why;
        return false;
    }
    return true;
}

bool SceneMaker::make(const RecipeBook::Scene& scene, std::string& text) {
    const Json& plan = scene.recipe;
    const std::string name = plan.value("name", std::string("Root"));
    Json root;
    // The first form present wins, in the order chunk, markers, sprite, node.
    if (plan.contains("chunk")) {
        if (!_chunk(plan["chunk"], name, root)) return _fail(scene, last_error_);
    } else if (plan.contains("markers")) {
        root = {{"type", "node2d"}, {"name", name}, {"children", Json::array()}};
        if (!plan["markers"].is_object()) return _fail(scene, "markers must be an object of key: [x, y]");
        for (const auto& [key, at] : plan["markers"].items()) {
            if (!at.is_array() || at.size() != 2) return _fail(scene, "marker " + key + " needs [x, y]");
            root["children"].push_back(marker(key, at[0].get<double>(), at[1].get<double>(), Json::object()));
        }
        int index = 0;
        // Wall and marker coordinates are used as given, without the factor CELL that room cells
        // get.
        for (const Json& wall : plan.value("walls", Json::array())) {
            if (!wall.is_array() || wall.size() != 4) return _fail(scene, "walls need [x, y, w, h]");
            root["children"].push_back({{"type", "wall_rect"},
                                        {"name", "wall_" + std::to_string(index++)},
                                        {"position", Json::array({wall[0], wall[1]})},
                                        {"metadata", {{"size", Json::array({wall[2], wall[3]})}}}});
        }
    } else if (plan.contains("sprite")) {
        root = {{"type", "node2d"},
                {"name", name},
                {"children", Json::array({{{"type", "sprite"}, {"name", "Sprite"}, {"metadata", {{"texture", plan["sprite"]}}}}})}};
    } else if (plan.contains("node")) {
        root = plan["node"];
    } else {
        return _fail(scene, "needs chunk, markers, sprite or node");
    }
    // Merged key by key, so a room keeps its size_cells and ports unless the recipe names those
    // keys itself. A root without metadata gets the object with the first key.
    if (plan.contains("metadata") && plan["metadata"].is_object()) {
        for (const auto& [key, value] : plan["metadata"].items()) root["metadata"][key] = value;
    }
    // `text` is filled before the parse, so it holds the refused scene when the parse fails.
    text = engine::JsonWriter::write(root, 2) + "\n";
    engine::SceneDocument document;
    if (!document.parse(text, scene.out)) return _fail(scene, document.last_error());
    if (!document.root().is_2d()) return _fail(scene, "the root must be a 2D node");
    return true;
}

}  // namespace game
