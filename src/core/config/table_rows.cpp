#include "core/config/table_rows.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/config/value_text.h"

namespace game {

std::string TableRows::decode_all(std::string_view table, const nlohmann::json& rows, const Decoder& decode) {
    records_.clear();
    by_id_.clear();
    if (!rows.is_array()) return std::string(table) + ": expected JSON array";
    records_.reserve(rows.size());
    // Rows are decoded up to the first refusal; repeated ids among them are found afterwards
    // with one sort, and the earliest repeat in file order is reported before that refusal.
    std::string refusal;
    for (const nlohmann::json& row : rows) {
        if (!row.is_object()) {
            refusal = std::string(table) + ": row is not an object";
            break;
        }
        Record record = decode(table, row);
        if (!record) {
            const auto id = row.find("id");
            const std::string id_text = id == row.end() ? std::string("?") : ValueText::of(*id);
            refusal = std::string(table) + "/" + id_text + ": invalid fields or types";
            break;
        }
        records_.push_back(std::move(record));
    }
    by_id_.reserve(records_.size());
    for (std::size_t i = 0; i < records_.size(); ++i) by_id_.emplace_back(records_[i]->id(), i);
    std::sort(by_id_.begin(), by_id_.end());
    std::size_t first_repeat = records_.size();
    for (std::size_t i = 1; i < by_id_.size(); ++i) {
        // Within equal ids the pairs are ordered by index, so each later one is a repeat.
        if (by_id_[i].first == by_id_[i - 1].first) first_repeat = std::min(first_repeat, by_id_[i].second);
    }
    if (first_repeat < records_.size()) {
        const std::string message = std::string(table) + "/" + records_[first_repeat]->id() + ": duplicate id";
        records_.clear();
        by_id_.clear();
        return message;
    }
    if (!refusal.empty()) {
        records_.clear();
        by_id_.clear();
    }
    return refusal;
}

const TableRows::Record& TableRows::find(std::string_view id) const {
    static const Record none;
    const auto found = std::lower_bound(by_id_.begin(), by_id_.end(), id,
                                        [](const auto& entry, std::string_view key) { return entry.first < key; });
    return found != by_id_.end() && found->first == id ? records_[found->second] : none;
}

}  // namespace game
