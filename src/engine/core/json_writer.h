#pragma once

#include <string>

#include "engine/core/json_reader.h"

namespace engine {

// Writes Json as text with keys sorted. Whole floats within +-(2^53 - 1) are written as
// integers, so numbers read by JsonReader come back as "3", not "3.0". Non-finite numbers
// become null and invalid UTF-8 in texts is replaced by U+FFFD: JSON has no form for either,
// and writing must not throw.
class JsonWriter {
public:
    // Compact when indent < 0, else indented by that many blanks.
    static std::string write(const Json& value, int indent = -1);
};

}  // namespace engine
