/*
 * Turns #rrggbb text into three doubles from 0 to 1 and back, and blends two colours channel by
 * channel.
 */
#include "art_color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int channel(double value) {
    // Clamping comes first so that a channel outside 0 to 1 still prints as two hex digits. 0.5
    // gives 127.5, which lround takes to 128, printed as 80.
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

}  // namespace

bool ArtColor::parse_hex(std::string_view text, ArtColor& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    double parts[3];
    for (int i = 0; i < 3; ++i) {
        const int hi = hex_digit(text[1 + i * 2]);
        const int lo = hex_digit(text[2 + i * 2]);
        // `out` is assigned after all three pairs decode, so a failed parse leaves it as it was.
        if (hi < 0 || lo < 0) return false;
        parts[i] = (hi * 16 + lo) / 255.0;
    }
    out = ArtColor{parts[0], parts[1], parts[2]};
    return true;
}

std::string ArtColor::hex() const {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(r), channel(g), channel(b));
    return text;
}

ArtColor ArtColor::mix(const ArtColor& other, double amount) const {
    const double a = std::clamp(amount, 0.0, 1.0);
    return ArtColor{r + (other.r - r) * a, g + (other.g - g) * a, b + (other.b - b) * a};
}

}  // namespace game
