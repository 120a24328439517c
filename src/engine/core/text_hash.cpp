#include "engine/core/text_hash.h"

namespace engine {

std::uint32_t TextHash::hash32(std::string_view bytes) {
    std::uint32_t h = 2166136261u;
    for (const char c : bytes) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    // FNV-1a alone mixes the last bytes poorly; the finaliser spreads them over every bit.
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

}  // namespace engine
