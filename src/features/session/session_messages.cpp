/*
 * Puts a value into the placeholder of a message pattern; numbers become text first and take the
 * same path.
 */
#include "features/session/session_messages.h"

namespace game {

std::string SessionMessages::filled(std::string_view pattern, std::string_view value) {
    std::string out(pattern);
    const auto at = out.find('%');
    // Only the first '%' is looked at; another character after it leaves the pattern unchanged.
    if (at != std::string::npos && at + 1 < out.size() && (out[at + 1] == 's' || out[at + 1] == 'd')) {
        out.replace(at, 2, value);
    }
    return out;
}

std::string SessionMessages::filled(std::string_view pattern, std::int64_t value) {
    return filled(pattern, std::string_view(std::to_string(value)));
}

}  // namespace game
