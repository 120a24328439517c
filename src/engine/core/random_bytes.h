#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// Unpredictable bytes from the operating system's generator (tickets, fresh seed texts).
class RandomBytes {
public:
    // Fills `size` bytes; false when the generator fails (then the bytes must not be used).
    static bool fill(std::uint8_t* data, std::size_t size);

    // Lower-case hexadecimal of `byte_count` fresh bytes; empty on failure.
    static std::string hex(std::size_t byte_count);
};

}  // namespace engine
