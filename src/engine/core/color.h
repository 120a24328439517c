/*
 * Holds a colour as four floats and works on it channel by channel, alpha included. Nothing is
 * clamped, so a product or a blend can leave 0..1. All of it is constexpr, so a hex literal can be
 * parsed at compile time.
 */
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// A colour with straight (not premultiplied) alpha, each channel 0..1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color& o) const = default;

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    // At `t` 0 this colour, at 1 `to`; a `t` outside 0..1 carries on past the ends.
    constexpr Color lerp(const Color& to, float t) const {
        return {r + (to.r - r) * t, g + (to.g - g) * t, b + (to.b - b) * t, a + (to.a - a) * t};
    }

    // "rrggbb" or "rrggbbaa", with or without a leading '#'; anything else gives opaque white
    // and `ok` false.
    static constexpr Color from_hex(std::string_view text, bool* ok = nullptr) {
        if (!text.empty() && text.front() == '#') text.remove_prefix(1);
        if (text.size() != 6 && text.size() != 8) {
            if (ok) *ok = false;
            return {};
        }
        // Alpha starts at 255 so that six digits give an opaque colour; the loop overwrites only
        // the channels the text has.
        std::uint32_t channels[4] = {0, 0, 0, 255};
        for (std::size_t i = 0; i < text.size() / 2; ++i) {
            std::uint32_t value = 0;
            for (std::size_t k = 0; k < 2; ++k) {
                const char c = text[i * 2 + k];
                std::uint32_t digit = 0;
                if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
                else if (c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
                else if (c >= 'A' && c <= 'F') digit = static_cast<std::uint32_t>(c - 'A' + 10);
                else {
                    if (ok) *ok = false;
                    return {};
                }
                // The high digit comes first: "8f" gives 8 * 16 + 15 = 143, about 0.56 once
                // divided by 255.
                value = value * 16 + digit;
            }
            channels[i] = value;
        }
        if (ok) *ok = true;
        return {channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f};
    }
};

}  // namespace engine
