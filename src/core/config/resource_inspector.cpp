#include "core/config/resource_inspector.h"

namespace game {

std::string_view ResourceInspector::kind_name(ResourceKind kind) {
    switch (kind) {
        case ResourceKind::texture: return "texture";
        case ResourceKind::scene: return "scene";
        case ResourceKind::audio: return "audio";
        case ResourceKind::none: return "none";
    }
    return "none";
}

}  // namespace game
