#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The Vorbis sound of a video as its packets, kept so the sound can be decoded later and
// anywhere: the three headers are read as they come (for the channels, the rate and the length),
// the sound packets only stored. `decode` touches nothing but the stored bytes and locals, so a
// worker may run it while the picture plays from the same file.
class TheoraSoundTrack {
public:
    TheoraSoundTrack();
    ~TheoraSoundTrack();
    TheoraSoundTrack(const TheoraSoundTrack&) = delete;
    TheoraSoundTrack& operator=(const TheoraSoundTrack&) = delete;

    // The stream's next whole packet, headers first. A header the decoder refuses leaves the
    // track silent; the video still plays.
    void add_packet(const unsigned char* data, long bytes, std::int64_t granulepos, std::int64_t packetno, bool eos);

    // The headers are whole and at least one sound packet came.
    bool has_sound() const;
    int channels() const;
    int rate() const;
    // From the last granule position, never more than the packets can hold; 0 without one.
    double length_seconds() const;

    // Every sound packet decoded: interleaved samples from -1 to 1, cut to the last granule
    // position. Packets that do not decode are skipped, as players do; empty when silent.
    std::vector<float> decode() const;

private:
    struct Headers;
    struct Packet {
        std::size_t offset = 0;
        long bytes = 0;
        std::int64_t granulepos = -1;
        std::int64_t packetno = 0;
        bool eos = false;
    };

    std::unique_ptr<Headers> headers_;
    bool broken_ = false;
    int header_count_ = 0;
    std::int64_t last_granule_ = -1;
    std::string arena_;  // the bytes of every packet, headers included, back to back
    std::vector<Packet> packets_;
};

}  // namespace engine
