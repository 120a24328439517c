/*
 * Advances the state with three xor-shifts and scales the top 53 bits to a double, one step per
 * draw.
 */
#include "noise_source.h"

namespace game {

std::uint64_t NoiseSource::next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545f4914f6cdd1dULL;
}

double NoiseSource::uniform(double low, double high) {
    const double unit = static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
    return low + (high - low) * unit;
}

}  // namespace game
