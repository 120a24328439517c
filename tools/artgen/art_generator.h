#pragma once

#include <filesystem>
#include <string>

namespace game {

// Makes every picture, prop manifest and scene of the recipes, or checks that the committed
// ones are current, or draws the contact sheet.
class ArtGenerator {
public:
    struct Options {
        std::filesystem::path root = ".";  // repository: content/art/ in, assets/ out
        std::filesystem::path out;         // where outputs go; the root when empty
        bool check = false;                // compare with the committed outputs, write nothing
        std::filesystem::path contact_sheet;  // when set: draw the sheet and do nothing else
        bool all = false;                  // the sheet shows every picture made, not only the asset table's
        std::string only;                  // make only outputs whose path starts with this
    };

    // Process exit status: 0 done, 1 a fault or (with check) stale outputs.
    int run(const Options& options);

private:
    int _contact_sheet(const Options& options);
};

}  // namespace game
