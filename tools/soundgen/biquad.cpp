/*
 * Turns a cutoff and a resonance into normalised filter coefficients, then filters one sample at a
 * time using the last two inputs and outputs. Retuning keeps that history, so the cutoff can move
 * between samples.
 */
#include "biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

bool Biquad::kind_from(std::string_view name, Kind& out) {
    if (name == "lowpass") return out = Kind::lowpass, true;
    if (name == "highpass") return out = Kind::highpass, true;
    if (name == "bandpass") return out = Kind::bandpass, true;
    return false;
}

void Biquad::tune(Kind kind, double cutoff, double q, double rate) {
    // Keeps the cutoff between 10 Hz and 45% of the rate, below the Nyquist limit: at 44100 Hz,
    // 30000 becomes 19845.
    const double f = std::clamp(cutoff, 10.0, rate * 0.45);
    const double w = 2.0 * std::numbers::pi * f / rate;
    const double alpha = std::sin(w) / (2.0 * std::max(q, 0.05));
    const double c = std::cos(w);
    double b0, b1, b2;
    switch (kind) {
        case Kind::lowpass: b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2; break;
        case Kind::highpass: b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2; break;
        default: b0 = alpha; b1 = 0; b2 = -alpha; break;
    }
    const double a0 = 1 + alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2 * c / a0;
    a2_ = (1 - alpha) / a0;
}

double Biquad::process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

}  // namespace game
