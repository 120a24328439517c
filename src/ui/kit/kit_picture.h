#pragma once

#include <memory>
#include <string>

namespace engine {
class Texture;
}

namespace game {

// A picture a kit control draws, by package path, looked up through the kit the first time it is
// asked for (a missing file is logged once then, and reads as null).
class KitPicture {
public:
    KitPicture() = default;
    explicit KitPicture(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    void set_path(std::string path);
    // Null when there is no path or no such picture.
    std::shared_ptr<engine::Texture> get() const;

    bool operator==(const KitPicture& other) const { return path_ == other.path_; }

private:
    std::string path_;
    mutable std::shared_ptr<engine::Texture> texture_;
    mutable bool resolved_ = false;
};

}  // namespace game
