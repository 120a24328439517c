#pragma once

#include <string>
#include <string_view>

namespace engine {

// Text from the pack or a profile made safe to quote in a message: control characters (C0, DEL
// and C1) and bytes that are not UTF-8 become \u escapes of their value ("\u0000", "\u001b", a
// stray 0xFF as "\u00ff"), so no message writes a raw NUL or a terminal escape, and a message line
// stays one line. Everything else, Chinese included, is kept as it is.
class PrintableText {
public:
    static std::string of(std::string_view text);
};

}  // namespace engine
