#pragma once

#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace game {

// The parsed rows of every table as the loader read them: table name -> JSON array of row
// objects in file order. The cross-table rules read these, not the records. (Include
// nlohmann/json.hpp to use one; naming the type needs only the declaration.)
using RawTables = std::map<std::string, nlohmann::json, std::less<>>;

}  // namespace game
