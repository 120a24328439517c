#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// The 32-bit hash that seeds every reproducible stream and the per-cell art variation.
// FROZEN: a change here changes every generated map.
class TextHash {
public:
    // FNV-1a 32-bit over the bytes, then the murmur3 32-bit finaliser.
    static std::uint32_t hash32(std::string_view bytes);
};

}  // namespace engine
