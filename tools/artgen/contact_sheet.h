#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/sdl/image_writer.h"

namespace game {

// One PNG grid of pictures with their ids under them, for looking over the whole art set at once.
class ContactSheet {
public:
    struct Entry {
        std::string label;
        std::string path;  // package path
    };

    static constexpr int CELL = 132;
    static constexpr int PICTURE = 120;
    static constexpr int LABEL_LINES = 2;

    // Pictures that cannot be read get a red cell; `missing` counts them. False only when the
    // sheet itself cannot be written.
    bool render(const std::vector<Entry>& entries, const std::filesystem::path& root, const std::filesystem::path& out);

    int missing() const { return missing_; }
    const std::string& last_error() const { return last_error_; }

private:
    int missing_ = 0;
    std::string last_error_;
};

}  // namespace game
