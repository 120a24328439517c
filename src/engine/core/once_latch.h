#pragma once

#include <memory>

namespace engine {

// Lets an action through once, however often a button or callback is reached (a double tap, a
// press that arrives after its window left): the first `take` wins, later ones answer false until
// `release` (an action that failed and may be tried again). Copies share one latch, so lambdas
// capture it by value.
class OnceLatch {
public:
    // True for the first call since the latch was made or released.
    bool take() {
        if (*taken_) return false;
        *taken_ = true;
        return true;
    }
    void release() { *taken_ = false; }
    bool taken() const { return *taken_; }

private:
    std::shared_ptr<bool> taken_ = std::make_shared<bool>(false);
};

}  // namespace engine
