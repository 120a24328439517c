#pragma once

#include <ostream>

#include "shell/page_kind.h"
#include "shell/window_kind.h"

namespace game {

// Page and window kinds by name in test failures.
inline void PrintTo(PageKind kind, std::ostream* out) { *out << "PageKind(" << to_string(kind) << ")"; }
inline void PrintTo(WindowKind kind, std::ostream* out) { *out << "WindowKind(" << to_string(kind) << ")"; }

}  // namespace game
