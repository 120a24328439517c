#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace game {

// One PNG grid of pictures with their names under them, for looking over the whole art set at
// once. Drawn offscreen by the engine's own canvas: pictures as the game's texture cache loads
// them, labels by its text renderer (Chinese names included).
class ContactSheet {
public:
    struct Entry {
        std::string label;  // asset id or package path
        std::string path;   // package path
        std::string name;   // what the game calls the thing the picture shows; may be empty
    };

    static constexpr int CELL = 132;
    static constexpr int PICTURE = 120;
    static constexpr double NAME_SIZE = 13.0;
    static constexpr double LABEL_SIZE = 11.0;
    static constexpr int LABEL_HEIGHT = 38;

    // Pictures that cannot be read get a red cell; `missing` counts them. False only when the
    // sheet itself cannot be drawn or written.
    bool render(const std::vector<Entry>& entries, const std::filesystem::path& root, const std::filesystem::path& out);

    int missing() const { return missing_; }
    const std::string& last_error() const { return last_error_; }

private:
    int missing_ = 0;
    std::string last_error_;
};

}  // namespace game
