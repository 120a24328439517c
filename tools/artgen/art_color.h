#pragma once

#include <string>
#include <string_view>

namespace game {

// An opaque colour of the drawings, with the two mixes the shading is made of.
class ArtColor {
public:
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;

    // "#rrggbb"; false for anything else.
    static bool parse_hex(std::string_view text, ArtColor& out);
    std::string hex() const;
    // This colour moved toward `other` by `amount` (0 keeps it, 1 gives `other`).
    ArtColor mix(const ArtColor& other, double amount) const;

    bool operator==(const ArtColor&) const = default;
};

}  // namespace game
