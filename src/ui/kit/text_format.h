#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace game {

// How numbers and filled patterns become the texts pages, windows and the HUD show.
class TextFormat {
public:
    TextFormat() = delete;

    // A printf pattern filled with numbers and texts: whole numbers as long long (write %lld),
    // reals as double, texts as char pointers. The text is as long as it needs to be.
    template <typename... Args>
    static std::string fill(const char* pattern, const Args&... args) {
        const int needed = std::snprintf(nullptr, 0, pattern, _arg(args)...);
        if (needed <= 0) return {};
        std::string text(static_cast<std::size_t>(needed) + 1, '\0');
        std::snprintf(text.data(), text.size(), pattern, _arg(args)...);
        text.resize(static_cast<std::size_t>(needed));
        return text;
    }

    // The placeholders of a pattern filled in order: "%s" and "%d" each take the next text, and a
    // "%" before anything else stays a percent sign (so "%s%" reads "25%").
    static std::string substitute(std::string_view pattern, std::initializer_list<std::string> values);

    // numerator / divisor with `places` decimals, rounded half away from zero in whole numbers;
    // `trim` drops trailing zeros and then a bare point (1500 / 1000 at 3 places: "1.5").
    // A divisor of 0 or less gives "0".
    static std::string decimal(std::int64_t numerator, std::int64_t divisor, int places, bool trim = true);
    // A real with at most `places` decimals, trailing zeros and a bare point dropped; "0" for a
    // value that is not finite, and never "-0".
    static std::string real(double value, int places);

private:
    template <typename T>
    static auto _arg(const T& value) {
        if constexpr (std::is_same_v<T, std::string>) {
            return value.c_str();
        } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
            return static_cast<long long>(value);
        } else if constexpr (std::is_floating_point_v<T>) {
            return static_cast<double>(value);
        } else {
            return value;
        }
    }
};

}  // namespace game
