/*
 * Collects a Vorbis stream's packets back to back in one arena and turns them into samples on
 * demand. `add_packet` stores each packet and parses the headers as they come, which gives the
 * channels, rate and length without decoding. `decode` builds its own libvorbis state from the
 * stored bytes and leaves the members unchanged, so packets must all be added before another
 * thread decodes.
 */
#include "engine/sdl/theora_sound_track.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A Vorbis stream opens with exactly this many header packets; the ones after them carry sound.
constexpr int HEADER_PACKETS = 3;

// Identification, comment and set-up headers, read into `info`.
struct HeaderState {
    HeaderState() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~HeaderState() {
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // A copy would share libvorbis allocations and free them twice.
    HeaderState(const HeaderState&) = delete;
    HeaderState& operator=(const HeaderState&) = delete;

    vorbis_info info;
    vorbis_comment comment;
};

// The packet points into `arena` without copying, so it holds only until the arena grows. The cast
// is there because `ogg_packet` has no const pointer.
ogg_packet packet_of(const std::string& arena, std::size_t offset, long bytes, std::int64_t granulepos,
                     std::int64_t packetno, bool bos, bool eos) {
    ogg_packet packet{};
    packet.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(arena.data() + offset));
    packet.bytes = bytes;
    packet.b_o_s = bos ? 1 : 0;
    packet.e_o_s = eos ? 1 : 0;
    packet.granulepos = granulepos;
    packet.packetno = packetno;
    return packet;
}

}  // namespace

struct TheoraSoundTrack::Headers : HeaderState {};

TheoraSoundTrack::TheoraSoundTrack() : headers_(std::make_unique<Headers>()) {}
// Defined here, where `Headers` is complete, as the `unique_ptr` needs for deletion.
TheoraSoundTrack::~TheoraSoundTrack() = default;

void TheoraSoundTrack::add_packet(const unsigned char* data, long bytes, std::int64_t granulepos,
                                  std::int64_t packetno, bool eos) {
    if (broken_ || !data || bytes < 0) return;
    // libogg gives -1 to a packet that does not finish a page's count, so the last real position
    // is kept.
    if (granulepos >= 0) last_granule_ = granulepos;
    Packet entry;
    entry.offset = arena_.size();
    entry.bytes = bytes;
    entry.granulepos = granulepos;
    entry.packetno = packetno;
    entry.eos = eos;
    arena_.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(bytes));
    packets_.push_back(entry);
    if (header_count_ >= HEADER_PACKETS) return;
    // Built after the append, which may move the arena. libvorbis refuses the first header unless
    // it is marked as the stream's beginning.
    ogg_packet packet = packet_of(arena_, entry.offset, bytes, granulepos, packetno, header_count_ == 0, eos);
    if (vorbis_synthesis_headerin(&headers_->info, &headers_->comment, &packet) != 0) {
        broken_ = true;
        return;
    }
    if (++header_count_ == HEADER_PACKETS && (headers_->info.channels <= 0 || headers_->info.rate <= 0)) broken_ = true;
}

bool TheoraSoundTrack::has_sound() const {
    return !broken_ && header_count_ == HEADER_PACKETS && packets_.size() > static_cast<std::size_t>(HEADER_PACKETS);
}

int TheoraSoundTrack::channels() const { return has_sound() ? headers_->info.channels : 0; }

int TheoraSoundTrack::rate() const { return has_sound() ? static_cast<int>(headers_->info.rate) : 0; }

double TheoraSoundTrack::length_seconds() const {
    if (!has_sound() || last_granule_ < 0) return 0.0;
    // A packet decodes to at most half the long block, so a damaged or hostile granule position
    // cannot stretch the video beyond what its sound holds.
    const long block = vorbis_info_blocksize(&headers_->info, 1);
    const auto sound_packets = static_cast<std::int64_t>(packets_.size()) - HEADER_PACKETS;
    // With a long block of 2048 and 100 sound packets this is 102400. At 48000 Hz a last granule
    // of 90000 gives 1.875 s, while an absurdly large one is held to about 2.13 s.
    const std::int64_t most = sound_packets * std::max(block, 0L) / 2;
    return static_cast<double>(std::min(last_granule_, most)) / rate();
}

std::vector<float> TheoraSoundTrack::decode() const {
    std::vector<float> out;
    if (!has_sound()) return out;
    // Declared before the decoder state because `dsp` keeps a pointer to `info` and must be
    // cleared first.
    HeaderState local;
    for (int i = 0; i < HEADER_PACKETS; ++i) {
        const Packet& p = packets_[static_cast<std::size_t>(i)];
        ogg_packet packet = packet_of(arena_, p.offset, p.bytes, p.granulepos, p.packetno, i == 0, p.eos);
        if (vorbis_synthesis_headerin(&local.info, &local.comment, &packet) != 0) return out;
    }
    vorbis_dsp_state dsp;
    if (vorbis_synthesis_init(&dsp, &local.info) != 0) return out;
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    const int channels = local.info.channels;
    for (std::size_t i = HEADER_PACKETS; i < packets_.size(); ++i) {
        const Packet& p = packets_[i];
        ogg_packet packet = packet_of(arena_, p.offset, p.bytes, p.granulepos, p.packetno, false, p.eos);
        if (vorbis_synthesis(&block, &packet) != 0) continue;
        vorbis_synthesis_blockin(&dsp, &block);
        float** pcm = nullptr;
        // Blocks overlap, so the first yields no samples. The loop drains what is ready until the
        // count is 0, and `vorbis_synthesis_read` must mark it as used or the same samples would
        // come back forever.
        for (int n; (n = vorbis_synthesis_pcmout(&dsp, &pcm)) > 0;) {
            const std::size_t at = out.size();
            out.resize(at + static_cast<std::size_t>(n) * static_cast<std::size_t>(channels));
            float* sample = out.data() + at;
            for (int s = 0; s < n; ++s) {
                for (int c = 0; c < channels; ++c) {
                    // libvorbis gives one array per channel; stereo is written left, right, left,
                    // right. Decoded peaks can pass 1 and are clamped, and a value that is not
                    // finite becomes silence.
                    const float v = pcm[c][s];
                    *sample++ = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
                }
            }
            vorbis_synthesis_read(&dsp, n);
        }
    }
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    // The last granule position is the exact length; decoding yields whole blocks.
    const auto count = static_cast<std::size_t>(channels);
    // Granules count samples per channel: 4096 stereo values are 2048 granules, and a last granule
    // of 2000 cuts them to 4000 values.
    if (last_granule_ >= 0 && out.size() / count > static_cast<std::size_t>(last_granule_)) {
        out.resize(static_cast<std::size_t>(last_granule_) * count);
    }
    return out;
}

}  // namespace engine
