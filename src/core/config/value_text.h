#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace game {

// A JSON value turned into text for messages and keys: a text as it is, anything else as
// compact JSON (whole numbers without a fraction, so 3.0 gives "3"; null gives "null").
class ValueText {
public:
    static std::string of(const nlohmann::json& value);
};

}  // namespace game
