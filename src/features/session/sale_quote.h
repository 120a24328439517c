#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace game {

// The price of a sale, carried hundredths included. A bulk sale also lists what it sells, so that
// a confirmed preview can be compared with a fresh quote field by field.
struct SaleQuote {
    std::int64_t coins = 0;
    std::int64_t remainder = 0;  // hundredths of a coin left over, 0 to 99
    std::map<std::string, std::int64_t, std::less<>> items;
    std::int64_t count = 0;

    bool operator==(const SaleQuote&) const = default;
};

}  // namespace game
