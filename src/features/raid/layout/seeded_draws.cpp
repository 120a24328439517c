/*
 * Opens the named random streams and sums weights for the weighted pick.
 */
#include "features/raid/layout/seeded_draws.h"

#include <limits>

namespace game {

engine::SeededStream SeededDraws::stream(std::string_view seed_text, std::string_view purpose) {
    return engine::SeededStream::from_text(seed_text, purpose);
}

// Needs b of at least 0, which weight_of guarantees; otherwise the subtraction could overflow.
std::int64_t SeededDraws::_saturating_add(std::int64_t a, std::int64_t b) {
    return a > std::numeric_limits<std::int64_t>::max() - b ? std::numeric_limits<std::int64_t>::max()
                                                            : a + b;
}

}  // namespace game
