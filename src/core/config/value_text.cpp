/*
 * Copies a JSON string out without quotes and hands any other value to JsonWriter.
 */
#include "core/config/value_text.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_writer.h"

namespace game {

std::string ValueText::of(const nlohmann::json& value) {
    if (value.is_string()) return value.get_ref<const std::string&>();
    return engine::JsonWriter::write(value);
}

}  // namespace game
