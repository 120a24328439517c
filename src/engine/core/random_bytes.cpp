/*
 * Draws random bytes from OpenSSL and can return them as hexadecimal text; the text form fills a
 * buffer through the raw one and passes on its failure as an empty string.
 */
#include "engine/core/random_bytes.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace engine {

bool RandomBytes::fill(std::uint8_t* data, std::size_t size) {
    // RAND_bytes takes an int count, so large requests go in pieces.
    while (size > 0) {
        const std::size_t piece = std::min<std::size_t>(size, INT_MAX);
        // A failure in a later piece leaves earlier pieces already written.
        if (RAND_bytes(data, static_cast<int>(piece)) != 1) return false;
        data += piece;
        size -= piece;
    }
    return true;
}

std::string RandomBytes::hex(std::size_t byte_count) {
    static constexpr char HEX_DIGITS[] = "0123456789abcdef";
    std::vector<std::uint8_t> bytes(byte_count);
    if (!fill(bytes.data(), bytes.size())) return std::string();
    std::string out;
    out.reserve(byte_count * 2);
    for (const std::uint8_t byte : bytes) {
        // High half first: 0xA7 becomes "a7", so the text is twice the byte count.
        out.push_back(HEX_DIGITS[byte >> 4]);
        out.push_back(HEX_DIGITS[byte & 0x0F]);
    }
    return out;
}

}  // namespace engine
