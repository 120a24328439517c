#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json_reader.h"
#include "engine/core/vector2.h"

namespace engine {

// A scene file of our own format (*.scene.json) read into a plain tree. Each node is a JSON
// object with a `type` ("node", "node2d", "marker", "sprite", "wall_rect", ...), a `name`,
// and optionally a `position` [x, y] relative to its parent, a `metadata` object and `children`.
// Nothing else is allowed in a node, so a misspelt key is an error rather than silently lost.
class SceneDocument {
public:
    static constexpr std::string_view EXTENSION = ".scene.json";

    struct Node {
        std::string type;
        std::string name;
        Vector2 position;
        Json metadata = Json::object();
        std::vector<Node> children;

        // The metadata value under `key`, or null when absent.
        const Json* meta(std::string_view key) const;
        // A marker is known by its metadata "marker_key" when it has one, else by its name.
        const std::string& marker_key() const;
        bool is_marker() const { return type == "marker"; }
        // Nodes that carry a 2D position in the world.
        bool is_2d() const;
    };

    // Parses `text`; `source` names it in messages. On failure returns false, keeps the
    // previous tree and sets last_error().
    bool parse(std::string_view text, std::string_view source);

    const Node& root() const { return root_; }
    const std::string& last_error() const { return last_error_; }

    // Number of marker nodes with `key`, over the root and all its descendants.
    std::size_t count_markers(std::string_view key) const;

private:
    bool _read_node(const Json& value, const std::string& parent, Node& out);

    Node root_;
    std::string source_;
    std::string last_error_;
};

}  // namespace engine
