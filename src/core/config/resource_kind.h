#pragma once

namespace game {

enum class ResourceKind { none, texture, scene, audio };

}  // namespace game
