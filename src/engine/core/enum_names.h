#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace engine {

// The names of a closed set of values, for the few places that need them as text (a node name,
// a trace, a command-line value, a file). Looked up linearly: these sets are small.
template <typename E, std::size_t N>
struct EnumNames {
    std::array<std::pair<E, std::string_view>, N> entries;

    // The value's name; empty for a value the table lacks.
    constexpr std::string_view name(E value) const {
        for (const auto& [v, text] : entries) {
            if (v == value) return text;
        }
        return {};
    }
    // The value of a name; none for an empty name or one the table lacks.
    constexpr std::optional<E> find(std::string_view text) const {
        if (text.empty()) return std::nullopt;
        for (const auto& [v, n] : entries) {
            if (n == text) return v;
        }
        return std::nullopt;
    }
};

}  // namespace engine
