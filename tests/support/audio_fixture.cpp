#include "support/audio_fixture.h"

namespace game::fixture {

namespace {

// Vorbis packs header fields least significant bit first.
class BitWriter {
public:
    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            if (used_ == 0) bytes_.push_back(0);
            if ((value >> i) & 1u) bytes_.back() = static_cast<char>(bytes_.back() | (1 << used_));
            used_ = (used_ + 1) % 8;
        }
    }
    void byte(std::uint8_t value) { bits(value, 8); }
    void u32(std::uint32_t value) { bits(value, 32); }
    void text(const std::string& value) {
        for (const char c : value) byte(static_cast<std::uint8_t>(c));
    }
    const std::string& data() const { return bytes_; }

private:
    std::string bytes_;
    int used_ = 0;
};

std::uint32_t ogg_crc(const std::string& page) {
    static const auto table = [] {
        std::vector<std::uint32_t> out(256);
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int j = 0; j < 8; ++j) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            out[i] = r;
        }
        return out;
    }();
    std::uint32_t crc = 0;
    for (const char c : page) crc = (crc << 8) ^ table[((crc >> 24) ^ static_cast<std::uint8_t>(c)) & 0xffu];
    return crc;
}

void put_le(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
}

std::string ogg_page(const std::vector<std::string>& packets, std::uint8_t flags, std::int64_t granule,
                     std::uint32_t sequence) {
    std::string lacing;
    std::string body;
    for (const std::string& packet : packets) {
        std::size_t left = packet.size();
        while (left >= 255) {
            lacing.push_back(static_cast<char>(255));
            left -= 255;
        }
        lacing.push_back(static_cast<char>(left));
        body += packet;
    }
    std::string page = "OggS";
    page.push_back(0);
    page.push_back(static_cast<char>(flags));
    put_le(page, static_cast<std::uint64_t>(granule), 8);
    put_le(page, 0x51a7e, 4);  // serial number
    put_le(page, sequence, 4);
    put_le(page, 0, 4);  // CRC, filled below
    page.push_back(static_cast<char>(lacing.size()));
    page += lacing;
    page += body;
    const std::uint32_t crc = ogg_crc(page);
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<char>((crc >> (8 * i)) & 0xffu);
    return page;
}

std::string identification(std::uint32_t rate) {
    BitWriter w;
    w.byte(1);
    w.text("vorbis");
    w.u32(0);  // version
    w.byte(1);  // channels
    w.u32(rate);
    w.u32(0);
    w.u32(0);
    w.u32(0);
    w.bits(8, 4);   // short blocks of 256 samples
    w.bits(11, 4);  // long blocks of 2048 samples
    w.bits(1, 1);   // framing
    return w.data();
}

std::string comment_header(const std::vector<std::string>& comments) {
    BitWriter w;
    w.byte(3);
    w.text("vorbis");
    const std::string vendor = "slime fixture";
    w.u32(static_cast<std::uint32_t>(vendor.size()));
    w.text(vendor);
    w.u32(static_cast<std::uint32_t>(comments.size()));
    for (const std::string& comment : comments) {
        w.u32(static_cast<std::uint32_t>(comment.size()));
        w.text(comment);
    }
    w.bits(1, 1);
    return w.data();
}

// The smallest setup a decoder accepts: one two-entry codebook, one empty floor 1, one residue 0,
// one mapping and one short-block mode.
std::string setup_header() {
    BitWriter w;
    w.byte(5);
    w.text("vorbis");
    w.bits(0, 8);          // one codebook
    w.bits(0x564342, 24);  // codebook sync
    w.bits(1, 16);         // dimensions
    w.bits(2, 24);         // entries
    w.bits(0, 1);          // not ordered
    w.bits(0, 1);          // not sparse
    w.bits(0, 5);          // length 1
    w.bits(0, 5);          // length 1
    w.bits(0, 4);          // no lookup
    w.bits(0, 6);          // one time slot
    w.bits(0, 16);
    w.bits(0, 6);          // one floor
    w.bits(1, 16);         // floor type 1
    w.bits(0, 5);          // no partitions
    w.bits(0, 2);          // multiplier 1
    w.bits(8, 4);          // range bits
    w.bits(0, 6);          // one residue
    w.bits(0, 16);         // residue type 0
    w.bits(0, 24);         // begin
    w.bits(0, 24);         // end
    w.bits(0, 24);         // partition size 1
    w.bits(0, 6);          // one classification
    w.bits(0, 8);          // classbook 0
    w.bits(0, 3);          // no cascade
    w.bits(0, 1);
    w.bits(0, 6);          // one mapping
    w.bits(0, 16);         // mapping type 0
    w.bits(0, 1);          // one submap
    w.bits(0, 1);          // no coupling
    w.bits(0, 2);          // reserved
    w.bits(0, 8);          // time
    w.bits(0, 8);          // floor 0
    w.bits(0, 8);          // residue 0
    w.bits(0, 6);          // one mode
    w.bits(0, 1);          // short block
    w.bits(0, 16);
    w.bits(0, 16);
    w.bits(0, 8);          // mapping 0
    w.bits(1, 1);          // framing
    return w.data();
}

}  // namespace

std::string AudioFixture::ogg(std::int64_t samples, std::uint32_t rate, const std::vector<std::string>& comments) {
    const std::string audio(1, '\0');  // audio packet, mode 0
    std::string out;
    out += ogg_page({identification(rate)}, 0x02, 0, 0);
    out += ogg_page({comment_header(comments), setup_header()}, 0x00, 0, 1);
    // Two short blocks give 128 samples; the stream's start offset is therefore 0 and its
    // length the final granule position.
    out += ogg_page({audio, audio}, 0x00, 128, 2);
    out += ogg_page({audio}, 0x04, samples, 3);
    return out;
}

std::string AudioFixture::wav(std::uint32_t frames, std::uint32_t rate, std::uint16_t channels, std::uint32_t loops) {
    const std::uint16_t block_align = static_cast<std::uint16_t>(channels * 2);
    std::string body = "WAVE";
    body += "fmt ";
    put_le(body, 16, 4);
    put_le(body, 1, 2);  // PCM
    put_le(body, channels, 2);
    put_le(body, rate, 4);
    put_le(body, static_cast<std::uint64_t>(rate) * block_align, 4);
    put_le(body, block_align, 2);
    put_le(body, 16, 2);
    if (loops > 0) {
        body += "smpl";
        put_le(body, 36 + 24 * loops, 4);
        for (int i = 0; i < 7; ++i) put_le(body, 0, 4);
        put_le(body, loops, 4);
        put_le(body, 0, 4);
        for (std::uint32_t i = 0; i < loops; ++i) {
            put_le(body, i, 4);       // cue id
            put_le(body, 0, 4);       // forward loop
            put_le(body, 0, 4);       // start
            put_le(body, frames, 4);  // end
            put_le(body, 0, 4);
            put_le(body, 0, 4);       // endless
        }
    }
    body += "data";
    const std::uint32_t data_size = frames * block_align;
    put_le(body, data_size, 4);
    body.append(data_size, '\0');
    std::string out = "RIFF";
    put_le(out, body.size(), 4);
    return out + body;
}

}  // namespace game::fixture
