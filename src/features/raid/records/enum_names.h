#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace game {

// A closed set's values and the words that name them where a trace, a layout or the pack needs
// the text.
template <class Enum, std::size_t N>
using EnumNames = std::array<std::pair<Enum, std::string_view>, N>;

// The value the word names; none for any other word.
template <class Enum, std::size_t N>
constexpr std::optional<Enum> enum_named(const EnumNames<Enum, N>& names, std::string_view text) {
    for (const auto& [value, name] : names) {
        if (name == text) return value;
    }
    return std::nullopt;
}

// The word of the value; empty for one without a word.
template <class Enum, std::size_t N>
constexpr std::string_view enum_name(const EnumNames<Enum, N>& names, Enum value) {
    for (const auto& [known, name] : names) {
        if (known == value) return name;
    }
    return {};
}

}  // namespace game
