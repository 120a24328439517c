#pragma once

#include <functional>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/config/config_record.h"

namespace game {

// The records of one table in file order with their id index, decoded from the table's
// parsed array with the loader's messages. The game and packgen decode through this one path.
class TableRows {
public:
    using Record = std::shared_ptr<const ConfigRecord>;
    // Turns one row object into a record, or null when the row is refused.
    using Decoder = std::function<Record(std::string_view table, const nlohmann::json& row)>;

    // Decodes every element of `rows` (a JSON array) in file order. Returns the empty text, or
    // the message of the first element that is not an object, does not decode or repeats an id.
    std::string decode_all(std::string_view table, const nlohmann::json& rows, const Decoder& decode);

    const std::vector<Record>& records() const { return records_; }
    // The record with that id, or null.
    const Record& find(std::string_view id) const;

private:
    std::vector<Record> records_;
    // (id, index into records_) sorted by id; the ids point into the records, which never change.
    std::vector<std::pair<std::string_view, std::size_t>> by_id_;
};

// Table name -> its decoded rows.
using PackTables = std::map<std::string, TableRows, std::less<>>;

}  // namespace game
