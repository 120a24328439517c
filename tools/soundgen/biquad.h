#pragma once

#include <string_view>

namespace game {

// One second-order filter section (the usual cookbook forms), re-tuned as the cutoff moves.
class Biquad {
public:
    enum class Kind { lowpass, highpass, bandpass };

    // False for an unknown kind name.
    static bool kind_from(std::string_view name, Kind& out);

    void tune(Kind kind, double cutoff, double q, double rate);
    double process(double x);

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace game
