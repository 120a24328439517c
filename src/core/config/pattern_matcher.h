#pragma once

#include <string_view>

namespace game {

// Regular-expression search for the `pattern` attribute of a field (ECMAScript syntax).
// Compiled expressions are kept for the life of the process; the identifier pattern that
// nearly every field uses is matched by hand because a pack load tests it on every row.
class PatternMatcher {
public:
    static constexpr std::string_view ID_PATTERN = "^[a-z][a-z0-9_]*$";

    // True when `pattern` finds a match somewhere in `text`; false for an invalid pattern.
    static bool search(std::string_view pattern, std::string_view text);
    static bool is_valid(std::string_view pattern);
    // The whole text is a lower-case ASCII letter followed by lower-case letters, digits and '_'.
    static bool is_identifier(std::string_view text);
};

}  // namespace game
