/*
 * Turns a 32-bit seed, or a hash of two texts, into a PCG32 stream and derives bounded integers
 * and reals from it. All draws go through next_u32(), so the number and order of calls decide what
 * later calls return. The whole generator can be written out as text and read back to continue at
 * the same point. Text being read back is parsed strictly before the library sees it.
 */
#include "engine/core/seeded_stream.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

#include "engine/core/text_hash.h"

namespace engine {
namespace {

constexpr std::uint64_t TWO_POW_32 = std::uint64_t{1} << 32;

// One unsigned decimal field: digits only, no sign, no leading blanks, no overflow.
bool read_field(std::string_view& text, std::uint64_t& value) {
    std::size_t i = 0;
    value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        const std::uint64_t digit = static_cast<std::uint64_t>(text[i] - '0');
        // Tests before multiplying so the field cannot wrap: after 1844674407370955161 a digit 5
        // still fits and gives the 64-bit maximum, while a 6 is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
        value = value * 10 + digit;
        ++i;
    }
    if (i == 0) return false;
    text.remove_prefix(i);
    return true;
}

}  // namespace

SeededStream::SeededStream(std::uint32_t seed) : engine_(seed) {}

// The colon marks where the seed text ends, so "ab" with "c" and "a" with "bc" hash different
// bytes.
SeededStream SeededStream::from_text(std::string_view seed_text, std::string_view purpose) {
    std::string joined;
    joined.reserve(seed_text.size() + 1 + purpose.size());
    joined.append(seed_text);
    joined.push_back(':');
    joined.append(purpose);
    return SeededStream(TextHash::hash32(joined));
}

std::uint32_t SeededStream::next_u32() { return engine_(); }

std::int64_t SeededStream::range_int(std::int64_t a, std::int64_t b) {
    if (a > b) return a;
    // Subtracting as unsigned keeps the distance right even where b - a would overflow a signed
    // value; from -3 to 2 it wraps round to 5.
    const std::uint64_t span = static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
    std::uint64_t offset = 0;
    if (span < TWO_POW_32) {
        const std::uint64_t count = span + 1;  // 1 .. 2^32
        // Draws from limit upwards are thrown away, as the modulo would favour low offsets. For 1
        // to 6, count is 6 and limit 4294967292, so the top four draws are retried.
        const std::uint64_t limit = (TWO_POW_32 / count) * count;
        std::uint64_t x = 0;
        do {
            x = next_u32();
        } while (x >= limit);
        offset = x % count;
    } else {
        auto draw64 = [this] {
            const std::uint64_t high = next_u32();
            const std::uint64_t low = next_u32();
            return (high << 32) | low;
        };
        // The full 64-bit range is handled apart because span + 1 would wrap to 0 and become a
        // zero divisor.
        if (span == std::numeric_limits<std::uint64_t>::max()) {
            offset = draw64();
        } else {
            const std::uint64_t count = span + 1;
            // 2^64 mod count: draws at or above 2^64 - rest would favour the low offsets.
            const std::uint64_t rest = (std::numeric_limits<std::uint64_t>::max() % count + 1) % count;
            std::uint64_t x = 0;
            do {
                x = draw64();
            } while (rest != 0 && x > std::numeric_limits<std::uint64_t>::max() - rest);
            offset = x % count;
        }
    }
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + offset);
}

// The two draws are separate statements because their order is part of the result; inside one
// expression it would be unspecified.
std::uint64_t SeededStream::_bits53() {
    const std::uint64_t high = next_u32() >> 5;  // 27 bits
    const std::uint64_t low = next_u32() >> 6;   // 26 bits
    return (high << 26) | low;
}

// The divisor is 2^53, so the largest result is 1 - 2^-53 and never 1.
double SeededStream::next_unit() { return static_cast<double>(_bits53()) * (1.0 / 9007199254740992.0); }

double SeededStream::range_real(double a, double b) {
    constexpr std::uint64_t TOP = (std::uint64_t{1} << 53) - 1;
    const std::uint64_t bits = _bits53();
    // The ends exactly, whatever the rounding of the blend.
    if (bits == 0) return a;
    if (bits == TOP) return b;
    const double u = static_cast<double>(bits) / static_cast<double>(TOP);
    const double span = b - a;
    // The span of two finite ends can overflow, as from -1e308 to 1e308; weighting each end
    // separately keeps the value finite.
    const double value = std::isfinite(span) ? a + span * u : a * (1.0 - u) + b * u;
    if (!(a <= b) && !(b <= a)) return value;  // a NaN end: nothing to keep it within
    // The ends may come in descending order, and std::clamp needs its lower bound first.
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

std::string SeededStream::state_text() const {
    std::ostringstream out;
    // The classic locale keeps digit grouping out of the numbers, which read_field would reject.
    out.imbue(std::locale::classic());
    out << engine_;
    return out.str();
}

bool SeededStream::set_state_text(std::string_view text) {
    // Checked here rather than by the library's reader, which takes signs and blanks loosely.
    std::string_view rest = text;
    std::uint64_t multiplier = 0;
    std::uint64_t increment = 0;
    std::uint64_t state = 0;
    if (!read_field(rest, multiplier) || !rest.starts_with(' ')) return false;
    rest.remove_prefix(1);
    if (!read_field(rest, increment) || !rest.starts_with(' ')) return false;
    rest.remove_prefix(1);
    if (!read_field(rest, state) || !rest.empty()) return false;
    // Only odd increments are reachable; an even one would be silently changed.
    if ((increment & 1u) == 0) return false;
    // Parsed into a separate generator, so engine_ changes only after every check has passed.
    pcg32 restored;
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    in >> restored;
    if (in.fail()) return false;  // another multiplier: not a pcg32 state
    engine_ = restored;
    return true;
}

}  // namespace engine
