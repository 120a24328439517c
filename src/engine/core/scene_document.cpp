/*
 * Turns scene text into a tree of nodes, checking each JSON object on the way. parse runs the JSON
 * reader and hands the value to _read_node, which descends recursively and fills a local root that
 * replaces the stored tree only once the whole text was accepted. The first problem ends the
 * descent: its message goes into last_error_ and each level returns false. Marker counting then
 * walks the stored tree.
 */
#include "engine/core/scene_document.h"

#include <cmath>
#include <set>

namespace engine {

namespace {

// Checks the form only, not whether the type is known: "wall_rect" and "x9_" pass, while "2d",
// "_a" and "Node" fail on their first character.
bool is_type_name(const std::string& text) {
    if (text.empty() || text[0] < 'a' || text[0] > 'z') return false;
    for (const char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

std::size_t count_in(const SceneDocument::Node& node, std::string_view key) {
    std::size_t count = node.is_marker() && node.marker_key() == key ? 1 : 0;
    // The descent does not stop at a match, so a marker nested below another with the same key
    // adds to the count.
    for (const SceneDocument::Node& child : node.children) count += count_in(child, key);
    return count;
}

}  // namespace

const Json* SceneDocument::Node::meta(std::string_view key) const {
    if (!metadata.is_object()) return nullptr;
    const auto found = metadata.find(key);
    return found == metadata.end() ? nullptr : &*found;
}

const std::string& SceneDocument::Node::marker_key() const {
    const Json* key = meta("marker_key");
    // Returns a reference into the metadata or to name, not a copy, so it must not outlive the
    // node or a change to either.
    return key && key->is_string() ? key->get_ref<const std::string&>() : name;
}

bool SceneDocument::Node::is_2d() const {
    return type == "node2d" || type == "marker" || type == "sprite" || type == "wall_rect";
}

bool SceneDocument::_read_node(const Json& value, const std::string& parent, Node& out) {
    // Messages name the node by its path of names from the root.
    const std::string where = source_ + ": " + (parent.empty() ? std::string("root") : parent);
    if (!value.is_object()) {
        last_error_ = where + ": a node must be an object";
        return false;
    }
    for (const auto& [key, item] : value.items()) {
        if (key != "type" && key != "name" && key != "position" && key != "metadata" && key != "children") {
            last_error_ = where + ": unknown key " + key;
            return false;
        }
    }
    const auto name = value.find("name");
    // A '/' inside a name would make paths ambiguous: child "b/c" of "a" would read the same as
    // "c" below "b" below "a". The string test must precede get_ref, which needs a string.
    if (name == value.end() || !name->is_string() || name->get_ref<const std::string&>().empty() ||
        name->get_ref<const std::string&>().find('/') != std::string::npos) {
        last_error_ = where + ": name must be a non-empty text without '/'";
        return false;
    }
    out.name = name->get<std::string>();
    const std::string path = parent.empty() ? out.name : parent + "/" + out.name;
    const std::string here = source_ + ": " + path;
    const auto type = value.find("type");
    if (type == value.end() || !type->is_string() || !is_type_name(type->get<std::string>())) {
        last_error_ = here + ": type must be a lower-case type name";
        return false;
    }
    out.type = type->get<std::string>();
    if (const auto position = value.find("position"); position != value.end()) {
        if (!position->is_array() || position->size() != 2 || !(*position)[0].is_number() ||
            !(*position)[1].is_number() || !std::isfinite((*position)[0].get<double>()) ||
            !std::isfinite((*position)[1].get<double>())) {
            last_error_ = here + ": position must be two finite numbers";
            return false;
        }
        out.position = Vector2((*position)[0].get<double>(), (*position)[1].get<double>());
    }
    if (const auto metadata = value.find("metadata"); metadata != value.end()) {
        if (!metadata->is_object()) {
            last_error_ = here + ": metadata must be an object";
            return false;
        }
        out.metadata = *metadata;
        // Checked whatever the node's type is. meta() reads out.metadata, so the assignment above
        // has to come first.
        const Json* key = out.meta("marker_key");
        if (key && (!key->is_string() || key->get_ref<const std::string&>().empty())) {
            last_error_ = here + ": marker_key must be a non-empty text";
            return false;
        }
    }
    if (const auto children = value.find("children"); children != value.end()) {
        if (!children->is_array()) {
            last_error_ = here + ": children must be an array";
            return false;
        }
        // Nodes are found by name paths, so siblings need distinct names.
        std::set<std::string> names;
        out.children.reserve(children->size());
        for (const Json& child_value : *children) {
            Node child;
            if (!_read_node(child_value, path, child)) return false;
            // The set refuses a name it already holds. The child has been read in full by now, so
            // an error inside a duplicate is reported before the duplication itself.
            if (!names.insert(child.name).second) {
                last_error_ = here + ": two children named " + child.name;
                return false;
            }
            out.children.push_back(std::move(child));
        }
    }
    return true;
}

bool SceneDocument::parse(std::string_view text, std::string_view source) {
    JsonReader reader;
    Json value;
    if (!reader.parse(text, source, value)) {
        last_error_ = reader.last_error();
        return false;
    }
    // Must be set before _read_node, which starts its messages with it.
    source_ = std::string(source);
    Node root;
    if (!_read_node(value, "", root)) return false;
    root_ = std::move(root);
    last_error_.clear();
    return true;
}

std::size_t SceneDocument::count_markers(std::string_view key) const {
    return count_in(root_, key);
}

}  // namespace engine
