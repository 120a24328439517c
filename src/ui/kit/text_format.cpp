/*
 * Turns patterns and numbers into display text with plain string and integer work. The functions
 * share no state and answer unusable numbers with "0" instead of failing. Ratios go through
 * integer long division, reals through snprintf with the zeros trimmed afterwards.
 */
#include "ui/kit/text_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

std::string TextFormat::substitute(std::string_view pattern, std::initializer_list<std::string> values) {
    std::string out;
    auto next = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd')) {
            // A placeholder with no value left vanishes from the output, and surplus values are
            // ignored. Inserted values are not scanned again, so a "%s" inside one stays as it is.
            if (next != values.end()) out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string TextFormat::decimal(std::int64_t numerator, std::int64_t divisor, int places, bool trim) {
    if (divisor <= 0) return "0";
    places = std::clamp(places, 0, 9);
    std::uint64_t scale = 1;
    for (int i = 0; i < places; ++i) scale *= 10;
    const bool negative = numerator < 0;
    // Negating after the cast to unsigned also works for the smallest 64-bit value, whose positive
    // counterpart does not fit the signed type.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(numerator) : static_cast<std::uint64_t>(numerator);
    const auto d = static_cast<std::uint64_t>(divisor);
    // magnitude / d in steps of 1 / scale, the remainder rounded half away from zero; in parts so
    // that no product overflows.
    const std::uint64_t whole = magnitude / d;
    const std::uint64_t rest = magnitude % d;
    std::uint64_t fraction = 0;
    // The remainder stays below d, but ten times it can pass 64 bits when the divisor is large,
    // hence the wider type.
    unsigned __int128 remainder = rest;
    for (int i = 0; i < places; ++i) {
        remainder *= 10;
        fraction = fraction * 10 + static_cast<std::uint64_t>(remainder / d);
        remainder %= d;
    }
    std::uint64_t units = whole;
    // Rounding can carry into the whole part: 1999 / 1000 at 2 places gives fraction 99 with
    // remainder 900, the fraction reaches 100, and the result is 2. With 0 places scale is 1, so
    // rounding up always carries.
    if (remainder * 2 >= d) {
        if (++fraction == scale) {
            fraction = 0;
            ++units;
        }
    }
    std::string text = std::to_string(units);
    if (places > 0) {
        std::string digits = std::to_string(fraction);
        // Restores the leading zeros the integer lost: 1005 / 1000 at 3 places has fraction 5,
        // which must read "005" to give "1.005".
        digits.insert(0, static_cast<std::size_t>(places) - digits.size(), '0');
        if (trim) {
            while (!digits.empty() && digits.back() == '0') digits.pop_back();
        }
        if (!digits.empty()) text += "." + digits;
    }
    // Tested after rounding, so -1 / 1000 at 2 places gives "0" and not "-0".
    const bool zero = units == 0 && fraction == 0;
    return negative && !zero ? "-" + text : text;
}

std::string TextFormat::real(double value, int places) {
    if (!std::isfinite(value)) return "0";
    places = std::clamp(places, 0, 9);
    // Room for the longest result: a sign, 309 whole digits, the point and 9 decimals.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", places, value);
    std::string text = buffer;
    // Without a point the zeros are significant: "100" must stay "100".
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

}  // namespace game
