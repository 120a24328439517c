/*
 * Splits an Ogg file held in memory into stored Theora packets and a Vorbis sound track, then
 * decodes the video one packet at a time. open feeds the bytes to _pages, which sorts pages by
 * stream serial for _theora_packets and _vorbis_packets; it then checks the headers, decodes the
 * first frame as a trial and rewinds. next_frame walks the stored packets by index, and rewind
 * starts over with a new decoder, so replaying needs no parsing. A failure sets failed_, which
 * stops next_frame until rewind or open clears it.
 */
#include "engine/sdl/theora_decoder.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr std::size_t FEED = 64 * 1024;
constexpr int HEADER_PACKETS = 3;
// Beyond any texture a renderer takes; a damaged or hostile header must not make the decoder
// allocate gigabytes.
constexpr std::uint32_t MAX_SIDE = 8192;

bool signature(const ogg_page& page, unsigned char type, const char* name) {
    // One type byte and six letters make the signature, so seven bytes must be present before
    // memcmp reads them.
    return page.body_len >= 7 && page.body[0] == type && std::memcmp(page.body + 1, name, 6) == 0;
}

bool theora_signature(const ogg_page& page) { return signature(page, 0x80, "theora"); }
bool vorbis_signature(const ogg_page& page) { return signature(page, 0x01, "vorbis"); }

}  // namespace

struct TheoraDecoder::State {
    State() {
        th_info_init(&info);
        th_comment_init(&comment);
        ogg_sync_init(&sync);
    }
    ~State() {
        if (decoder) th_decode_free(decoder);
        if (setup) th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
        // A stream state is initialised only when its stream is found; until then its contents are
        // indeterminate and must not be cleared.
        if (theora_found) ogg_stream_clear(&theora_stream);
        if (vorbis_found) ogg_stream_clear(&vorbis_stream);
        ogg_sync_clear(&sync);
    }

    ogg_sync_state sync;
    th_info info;
    th_comment comment;
    // Filled in by th_decode_headerin and kept as long as the state, since rewind needs it for
    // each new decoder.
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    bool theora_found = false;
    int theora_serial = 0;
    int theora_headers = 0;
    ogg_stream_state theora_stream;

    bool vorbis_found = false;
    int vorbis_serial = 0;
    ogg_stream_state vorbis_stream;
};

TheoraDecoder::TheoraDecoder() = default;
TheoraDecoder::~TheoraDecoder() = default;

void TheoraDecoder::_reset() {
    state_.reset();
    arena_.clear();
    packets_.clear();
    sound_.reset();
    audio_.clear();
    audio_decoded_ = false;
    next_ = 0;
    changed_ = false;
    failed_ = false;
    planes_ = {};
    last_error_.clear();
}

// Returns false so that a caller can record the failure and leave in one statement.
bool TheoraDecoder::_fail(std::string message) {
    failed_ = true;
    last_error_ = std::move(message);
    return false;
}

// The decoder is made in rewind, after the headers are read, so the getters below give zero until
// then.
bool TheoraDecoder::is_open() const { return state_ && state_->decoder; }

int TheoraDecoder::picture_x() const { return is_open() ? static_cast<int>(state_->info.pic_x) : 0; }
int TheoraDecoder::picture_y() const { return is_open() ? static_cast<int>(state_->info.pic_y) : 0; }
int TheoraDecoder::picture_width() const { return is_open() ? static_cast<int>(state_->info.pic_width) : 0; }
int TheoraDecoder::picture_height() const { return is_open() ? static_cast<int>(state_->info.pic_height) : 0; }

double TheoraDecoder::frame_rate() const {
    if (!is_open()) return 0.0;
    // open refuses a zero numerator or denominator before it makes a decoder.
    return static_cast<double>(state_->info.fps_numerator) / static_cast<double>(state_->info.fps_denominator);
}

std::int64_t TheoraDecoder::frame_count() const { return static_cast<std::int64_t>(packets_.size()); }

double TheoraDecoder::length_seconds() const {
    const double rate = frame_rate();
    return rate > 0.0 ? static_cast<double>(frame_count()) / rate : 0.0;
}

const std::vector<float>& TheoraDecoder::audio_samples() const {
    // The sound is decoded on the first call and kept. The flag is set before decoding, so a track
    // that yields nothing is not decoded again.
    if (!audio_decoded_) {
        audio_decoded_ = true;
        if (has_audio()) audio_ = sound_->decode();
    }
    return audio_;
}

bool TheoraDecoder::open(std::string_view bytes) {
    _reset();
    state_ = std::make_unique<State>();
    State& s = *state_;
    // Fed in pieces, with _pages taking out the finished pages after each, so libogg need not
    // buffer a second copy of the whole file.
    for (std::size_t at = 0; at < bytes.size(); at += FEED) {
        const std::size_t n = std::min(FEED, bytes.size() - at);
        char* buffer = ogg_sync_buffer(&s.sync, static_cast<long>(n));
        if (!buffer) return _fail("out of memory reading the video");
        std::memcpy(buffer, bytes.data() + at, n);
        ogg_sync_wrote(&s.sync, static_cast<long>(n));
        if (!_pages()) return false;
    }
    if (!s.theora_found) return _fail("not an Ogg Theora video");
    if (s.theora_headers < HEADER_PACKETS) return _fail("incomplete Theora headers");
    if (s.info.pic_width == 0 || s.info.pic_height == 0 || s.info.fps_numerator == 0 ||
        s.info.fps_denominator == 0) {
        return _fail("Theora stream without a picture size or frame rate");
    }
    // Has to come before rewind, where th_decode_alloc makes frame buffers of this size.
    if (s.info.frame_width > MAX_SIDE || s.info.frame_height > MAX_SIDE) {
        return _fail("Theora picture larger than " + std::to_string(MAX_SIDE) + " pixels a side");
    }
    if (s.info.pixel_fmt != TH_PF_420) return _fail("unsupported Theora pixel format (only 4:2:0 plays)");
    if (packets_.empty()) return _fail("Theora stream without frames");
    if (sound_ && !sound_->has_sound()) sound_.reset();
    if (!rewind()) return false;
    // A trial, so that a stream whose first frame cannot be decoded fails here and not during
    // play. The rewind at the end sets next_ back to 0 and makes a decoder that has seen no
    // packet.
    if (!next_frame()) {
        if (!failed_) _fail("Theora stream without frames");
        last_error_ = "the first frame does not decode: " + last_error_;
        return false;
    }
    return rewind();
}

bool TheoraDecoder::_pages() {
    State& s = *state_;
    ogg_page page;
    // Runs until libogg returns 0, meaning it needs more bytes; a page cut by the end of a piece
    // waits in `sync` for the next one.
    for (int r; (r = ogg_sync_pageout(&s.sync, &page)) != 0;) {
        // -1: bytes skipped to find the next page; the stream's sequence check catches the loss.
        if (r < 0) continue;
        const int serial = ogg_page_serialno(&page);
        if (s.theora_found && serial == s.theora_serial) {
            // A page libogg refuses is dropped and reading goes on; only a header failure in
            // _theora_packets ends the opening.
            if (ogg_stream_pagein(&s.theora_stream, &page) == 0 && !_theora_packets()) return false;
            continue;
        }
        if (s.vorbis_found && serial == s.vorbis_serial) {
            if (ogg_stream_pagein(&s.vorbis_stream, &page) == 0) _vorbis_packets();
            continue;
        }
        // Pages of streams that were not taken end here, as only a first page can start a stream.
        // The found flags below let in the first Theora and the first Vorbis stream; later ones
        // are passed over.
        if (!ogg_page_bos(&page)) continue;
        // A new logical stream. Its first page holds its identification header alone, which
        // says what it is.
        if (!s.theora_found && theora_signature(page)) {
            s.theora_found = true;
            s.theora_serial = serial;
            ogg_stream_init(&s.theora_stream, serial);
            if (ogg_stream_pagein(&s.theora_stream, &page) == 0 && !_theora_packets()) return false;
        } else if (!s.vorbis_found && vorbis_signature(page)) {
            s.vorbis_found = true;
            s.vorbis_serial = serial;
            sound_ = std::make_shared<TheoraSoundTrack>();
            ogg_stream_init(&s.vorbis_stream, serial);
            if (ogg_stream_pagein(&s.vorbis_stream, &page) == 0) _vorbis_packets();
        }
    }
    return true;
}

bool TheoraDecoder::_theora_packets() {
    State& s = *state_;
    ogg_packet packet;
    for (int r; (r = ogg_stream_packetout(&s.theora_stream, &packet)) != 0;) {
        // The count rises from 0 to 3 as headers are accepted; from then on packets skip this
        // block and are stored undecoded.
        if (s.theora_headers < HEADER_PACKETS) {
            if (r < 0) return _fail("damaged Theora headers");
            const int h = th_decode_headerin(&s.info, &s.comment, &s.setup, &packet);
            if (h > 0) {
                ++s.theora_headers;
                continue;
            }
            if (h < 0 || s.theora_headers < HEADER_PACKETS) return _fail("Theora headers refused by the decoder");
            // h == 0: the first video packet, kept below.
        }
        Packet entry;
        if (r < 0) {
            // A gap takes an entry without data, so next_frame stops there instead of decoding on
            // without the frames that later ones build upon. It counts in frame_count.
            entry.lost = true;
        } else {
            // An offset and not a pointer, because arena_ may move its storage as it grows. The
            // bytes are copied because libogg reuses the packet's memory on later calls.
            entry.offset = arena_.size();
            entry.bytes = packet.bytes;
            entry.granulepos = packet.granulepos;
            entry.packetno = packet.packetno;
            arena_.append(reinterpret_cast<const char*>(packet.packet), static_cast<std::size_t>(packet.bytes));
        }
        packets_.push_back(entry);
    }
    return true;
}

void TheoraDecoder::_vorbis_packets() {
    State& s = *state_;
    ogg_packet packet;
    for (int r; (r = ogg_stream_packetout(&s.vorbis_stream, &packet)) != 0;) {
        // A gap in the sound: decoding goes on from the next packet.
        if (r < 0) continue;
        sound_->add_packet(packet.packet, packet.bytes, packet.granulepos, packet.packetno, packet.e_o_s != 0);
    }
}

// Theora frames build on earlier ones, so going back to the start takes a new decoder, made from
// the headers already read.
bool TheoraDecoder::rewind() {
    if (!state_ || state_->theora_headers < HEADER_PACKETS) return _fail("no video open");
    State& s = *state_;
    if (s.decoder) th_decode_free(s.decoder);
    s.decoder = th_decode_alloc(&s.info, s.setup);
    if (!s.decoder) return _fail("unsupported Theora stream");
    next_ = 0;
    changed_ = false;
    failed_ = false;
    // The old planes pointed into the decoder freed above.
    planes_ = {};
    last_error_.clear();
    return true;
}

bool TheoraDecoder::next_frame() {
    if (failed_ || !is_open() || next_ >= frame_count()) return false;
    const Packet& entry = packets_[static_cast<std::size_t>(next_)];
    const std::int64_t index = next_;
    // As with the other failures here, next_ stays on this frame.
    if (entry.lost) return _fail("frame " + std::to_string(index) + " is lost to damaged data");
    ogg_packet packet{};
    packet.packet = reinterpret_cast<unsigned char*>(arena_.data() + entry.offset);
    packet.bytes = entry.bytes;
    // The end mark is set from the position in packets_, so it falls on the last stored packet.
    packet.e_o_s = index + 1 == frame_count() ? 1 : 0;
    packet.granulepos = entry.granulepos;
    packet.packetno = entry.packetno;
    ogg_int64_t granule = -1;
    const int r = th_decode_packetin(state_->decoder, &packet, &granule);
    // A repeat succeeds and moves on like any frame, but changed_ is false and planes_ keeps the
    // picture already there.
    if (r == TH_DUPFRAME) {
        // Nothing new to show; the first frame can never be a repeat.
        if (!planes_[0].data) return _fail("frame " + std::to_string(index) + " repeats a frame never shown");
        changed_ = false;
        ++next_;
        return true;
    }
    if (r != 0) return _fail("frame " + std::to_string(index) + " does not decode (" + std::to_string(r) + ")");
    th_ycbcr_buffer buffer;
    if (th_decode_ycbcr_out(state_->decoder, buffer) != 0) {
        return _fail("frame " + std::to_string(index) + " gives no picture");
    }
    for (int i = 0; i < 3; ++i) {
        // The planes point into the decoder's own buffers, so they hold only until the next decode
        // or rewind. They cover the whole coded frame, of which the picture_ values give the
        // visible part; in 4:2:0 a 640x480 frame has two colour planes of 320x240.
        planes_[static_cast<std::size_t>(i)] = {buffer[i].width, buffer[i].height, buffer[i].stride, buffer[i].data};
    }
    changed_ = true;
    ++next_;
    return true;
}

}  // namespace engine
