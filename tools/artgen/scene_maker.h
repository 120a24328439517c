#pragma once

#include <string>

#include "engine/core/json_reader.h"
#include "recipe_book.h"

namespace game {

// Writes the scene files of the recipes (*.scene.json) and refuses a forest room that breaks
// the chunk contract the pack loader checks, so a bad room is caught when it is drawn.
//
// Recipe forms: "chunk" {"size": [w, h], "slots": [[x, y] x 7], "blocks": [[x, y]...],
// "corners": [columns, rows]} (cell offsets from the centre cell; "corners" fills that many
// cells inward from each corner with blocks); "markers" {"key": [x, y]...} (a static map, with
// optional "walls" [[x, y, w, h]...]); "sprite" "path" (a plain body scene); or "node" {...}
// (a node tree written as it is).
class SceneMaker {
public:
    static constexpr double CELL = 64.0;

    bool make(const RecipeBook::Scene& scene, std::string& text);
    // The chunk rules of the pack loader on a built root node.
    static bool chunk_is_valid(const engine::Json& root, std::string& why);

    const std::string& last_error() const { return last_error_; }

private:
    bool _chunk(const engine::Json& plan, const std::string& name, engine::Json& root);
    bool _fail(const RecipeBook::Scene& scene, const std::string& message);

    std::string last_error_;
};

}  // namespace game
