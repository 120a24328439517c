#include "support/picture_bytes.h"

namespace game::fixture {

namespace {

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put_u32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void put_chunk(std::string& out, std::string_view type, std::string_view data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type) + std::string(data);
    out += body;
    put_u32(out, crc32(body));
}

// Deflate's bit order: fields least significant bit first, Huffman codes most significant first.
class Bits {
public:
    void field(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bit((value >> i) & 1u);
    }
    void code(std::uint32_t value, int length) {
        for (int i = length - 1; i >= 0; --i) bit((value >> i) & 1u);
    }
    bool aligned() const { return used_ == 0; }
    void zero_bytes(std::uint64_t count) { bytes_.append(count, '\0'); }
    std::string finish() {
        if (used_ > 0) bytes_.push_back(static_cast<char>(current_));
        current_ = 0;
        used_ = 0;
        return std::move(bytes_);
    }

private:
    void bit(std::uint32_t b) {
        current_ |= b << used_;
        if (++used_ == 8) {
            bytes_.push_back(static_cast<char>(current_));
            current_ = 0;
            used_ = 0;
        }
    }
    std::string bytes_;
    std::uint32_t current_ = 0;
    int used_ = 0;
};

// A zlib stream of `count` zero bytes (count >= 1) in one dynamic-Huffman block whose codes are:
// literal 0 "10", end of block "11", length 258 "0"; the one distance, 1, "0".
std::string zlib_zeros(std::uint64_t count) {
    Bits bits;
    bits.field(1, 1);   // final block
    bits.field(2, 2);   // dynamic Huffman codes
    bits.field(29, 5);  // 286 literal/length codes
    bits.field(0, 5);   // 1 distance code
    bits.field(14, 4);  // 18 code length codes
    // Code length code lengths in their fixed order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1:
    // 18 (a run of zeros) takes 1 bit, the lengths 1 and 2 take 2.
    const int order_lengths[18] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2};
    for (const int length : order_lengths) bits.field(static_cast<std::uint32_t>(length), 3);
    const auto length_1 = [&] { bits.code(0b10, 2); };
    const auto length_2 = [&] { bits.code(0b11, 2); };
    const auto zeros = [&](std::uint32_t run) {  // 11..138 zero lengths
        bits.code(0b0, 1);
        bits.field(run - 11, 7);
    };
    length_2();      // literal 0
    zeros(138);      // literals 1..138
    zeros(117);      // literals 139..255
    length_2();      // end of block
    zeros(28);       // lengths 257..284
    length_1();      // length 285 (258 bytes)
    length_1();      // distance code 0 (distance 1)

    bits.code(0b10, 2);  // the first zero, then copies of it
    std::uint64_t matches = (count - 1) / 258;
    const std::uint64_t left = (count - 1) % 258;
    while (matches > 0 && !bits.aligned()) {
        bits.code(0b00, 2);
        --matches;
    }
    bits.zero_bytes(matches / 4);  // four copies a byte
    for (std::uint64_t i = 0; i < matches % 4; ++i) bits.code(0b00, 2);
    for (std::uint64_t i = 0; i < left; ++i) bits.code(0b10, 2);
    bits.code(0b11, 2);

    std::string out("\x78\x01", 2);
    out += bits.finish();
    // Adler-32 of zeros: the low sum stays 1, the high one counts the bytes.
    put_u32(out, static_cast<std::uint32_t>((count % 65521) << 16 | 1u));
    return out;
}

}  // namespace

std::string PictureBytes::png(std::uint32_t width, std::uint32_t height, std::uint32_t rows) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put_u32(header, width);
    put_u32(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter set, no interlace
    put_chunk(out, "IHDR", header);
    const std::uint64_t row_bytes = 1 + std::uint64_t{4} * width;
    if (rows > 0) put_chunk(out, "IDAT", zlib_zeros(row_bytes * rows));
    put_chunk(out, "IEND", "");
    return out;
}

std::string PictureBytes::svg(std::string_view width, std::string_view height, std::string_view view_box) {
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    if (!width.empty()) out += " width=\"" + std::string(width) + "\"";
    if (!height.empty()) out += " height=\"" + std::string(height) + "\"";
    if (!view_box.empty()) out += " viewBox=\"" + std::string(view_box) + "\"";
    return out + "><rect width=\"10\" height=\"10\" fill=\"#f00\"/></svg>";
}

}  // namespace game::fixture
