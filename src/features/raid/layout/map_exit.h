#pragma once

#include <memory>
#include <string>

#include "core/config/generated/config_types.h"
#include "features/raid/layout/cell.h"

namespace game {

// An exit as the generator places it.
struct MapExit {
    // "exit_north", "exit_south" or "exit_shortcut".
    std::string uid;
    Cell cell;
    int room = 0;
    // The map's extraction_point row with this marker key (the last one when several); null on
    // hand-built layouts.
    std::shared_ptr<const ExtractionPointDef> definition;
    bool locked = false;
    std::string name;
};

}  // namespace game
