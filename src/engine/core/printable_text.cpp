/*
 * Copies text for use in messages, escaping control characters and malformed bytes. The text is
 * walked one UTF-8 sequence at a time: a decoder reports each sequence's length and code point,
 * and the caller either copies those bytes unchanged or writes an escape.
 */
#include "engine/core/printable_text.h"

#include <cstdint>
#include <cstdio>

namespace engine {

namespace {

void escape(std::string& out, std::uint32_t value) {
    char buffer[8];
    // Values here never exceed 0xFF, so the six characters and the final NUL fit the buffer.
    std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(value));
    out += buffer;
}

// The length of the well-formed UTF-8 sequence at `at` and its code point; 0 when there is none.
std::size_t sequence(std::string_view text, std::size_t at, std::uint32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        code = lead;
        // Leads 0xC0 and 0xC1 are left out because they could only begin overlong forms; 0x80 to
        // 0xBF are continuation bytes and cannot start a sequence.
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - at < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) return 0;
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are no UTF-8.
    if (code < minimum || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

}  // namespace

std::string PrintableText::of(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t code = 0;
        const std::size_t length = sequence(text, at, code);
        if (length == 0) {
            escape(out, static_cast<unsigned char>(text[at]));
            ++at;
            continue;
        }
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
            escape(out, code);
        } else {
            out.append(text.substr(at, length));
        }
        at += length;
    }
    return out;
}

}  // namespace engine
