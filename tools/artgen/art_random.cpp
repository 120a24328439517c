/*
 * Advances one 64-bit state and scrambles it into the drawn numbers, so the order of calls decides
 * each result.
 */
#include "art_random.h"

namespace game {

std::uint64_t ArtRandom::next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double ArtRandom::uniform(double low, double high) {
    // 53 bits make an exact double in [0, 1).
    const double unit = static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
    return low + (high - low) * unit;
}

std::uint64_t ArtRandom::below(std::uint64_t count) {
    // A count of 0 returns before next runs, so the stream does not move.
    return count == 0 ? 0 : next() % count;
}

}  // namespace game
