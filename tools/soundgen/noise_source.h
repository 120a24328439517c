#pragma once

#include <cstdint>

namespace game {

// The synthesiser's own random stream (xorshift64*): noise and scattered events come out the
// same on every machine, which the committed sounds rely on.
class NoiseSource {
public:
    explicit NoiseSource(std::uint64_t seed) : state_(seed ? seed : 0x9e3779b97f4a7c15ULL) {}

    std::uint64_t next();
    // Uniform in [low, high).
    double uniform(double low, double high);

private:
    std::uint64_t state_;
};

}  // namespace game
