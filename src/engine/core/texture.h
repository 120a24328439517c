#pragma once

#include "engine/core/vector2.h"

namespace engine {

// A picture a canvas can draw. Sizes and regions are in texture pixels. An empty texture (a
// missing or unreadable image) has size zero and draws nothing, so callers need no special case.
class Texture {
public:
    virtual ~Texture() = default;

    virtual Vector2 size() const = 0;
    bool is_empty() const {
        const Vector2 s = size();
        return s.x <= 0.0 || s.y <= 0.0;
    }
};

}  // namespace engine
