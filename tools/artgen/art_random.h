#pragma once

#include <cstdint>

namespace game {

// The drawings' own scatter stream (splitmix64): the same seed places the same leaves on every
// machine, which the committed outputs rely on.
class ArtRandom {
public:
    explicit ArtRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next();
    // Uniform in [low, high).
    double uniform(double low, double high);
    // Uniform in [0, count); 0 when count is 0.
    std::uint64_t below(std::uint64_t count);

private:
    std::uint64_t state_;
};

}  // namespace game
