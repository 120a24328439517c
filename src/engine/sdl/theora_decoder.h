#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sdl/theora_sound_track.h"

namespace engine {

// An Ogg Theora file held whole in memory: its first Theora stream decoded frame by frame into
// YCbCr planes, and its first Vorbis stream (when there is one) kept as a sound track, decoded
// when asked for (`audio_samples`, or by a player on a worker of its own).
// Other logical streams are skipped; pictures must be 4:2:0, as encoders write them by default
// and as video textures take them. Made for short clips such as an intro: the packets and the
// sound stay in memory while it lives.
//
// Damage that libogg detects (a page lost to a bad checksum, a gap in a stream's page sequence)
// is kept as a lost frame at its place, so playback fails there rather than showing garbage.
class TheoraDecoder {
public:
    // One plane of the coded frame, rows top to bottom.
    struct Plane {
        int width = 0;
        int height = 0;
        int stride = 0;
        const std::uint8_t* data = nullptr;
    };

    TheoraDecoder();
    ~TheoraDecoder();
    TheoraDecoder(const TheoraDecoder&) = delete;
    TheoraDecoder& operator=(const TheoraDecoder&) = delete;

    // Reads every page, the Theora headers and the sound's packets, and decodes the first frame to be sure
    // the video plays; then stands before the first frame. False with `last_error` when the
    // bytes hold no Theora stream, its headers are incomplete or refused, it has no frame, or
    // the first frame does not decode.
    bool open(std::string_view bytes);
    bool is_open() const;

    // The visible picture inside the coded frame, in pixels from the top left.
    int picture_x() const;
    int picture_y() const;
    int picture_width() const;
    int picture_height() const;
    double frame_rate() const;
    // Frames in the stream, lost ones included.
    std::int64_t frame_count() const;
    double length_seconds() const;

    bool has_audio() const { return sound_ && sound_->has_sound(); }
    int audio_channels() const { return sound_ ? sound_->channels() : 0; }
    int audio_rate() const { return sound_ ? sound_->rate() : 0; }
    // Interleaved, -1 to 1; decoded at the first call.
    const std::vector<float>& audio_samples() const;
    // Known from the stream's granule positions, before anything is decoded.
    double audio_length_seconds() const { return sound_ ? sound_->length_seconds() : 0.0; }
    // The sound's packets, null without a Vorbis stream; shared, so it can be decoded elsewhere.
    std::shared_ptr<const TheoraSoundTrack> sound_track() const { return sound_; }

    // Back before the first frame.
    bool rewind();
    // Decodes the next frame. False at the end (with no error) or on a fault (`failed`, with
    // `last_error`); a fault ends decoding until `rewind`.
    bool next_frame();
    // Index of the frame last decoded; -1 before the first.
    std::int64_t frame_index() const { return next_ - 1; }
    // Whether the last decoded frame differs from the one before (a repeated frame does not).
    bool frame_changed() const { return changed_; }
    // Y, Cb and Cr of the last decoded frame, valid until the next call that decodes.
    const std::array<Plane, 3>& planes() const { return planes_; }

    bool failed() const { return failed_; }
    const std::string& last_error() const { return last_error_; }

private:
    struct State;
    struct Packet {
        std::size_t offset = 0;
        long bytes = 0;
        std::int64_t granulepos = -1;
        std::int64_t packetno = 0;
        bool lost = false;
    };

    void _reset();
    bool _fail(std::string message);
    bool _pages();
    bool _theora_packets();
    void _vorbis_packets();

    std::unique_ptr<State> state_;
    std::string arena_;  // every video packet's bytes, back to back
    std::vector<Packet> packets_;
    std::shared_ptr<TheoraSoundTrack> sound_;
    mutable std::vector<float> audio_;
    mutable bool audio_decoded_ = false;
    std::int64_t next_ = 0;
    bool changed_ = false;
    bool failed_ = false;
    std::array<Plane, 3> planes_{};
    std::string last_error_;
};

}  // namespace engine
