/*
 * Runs video playback from one clock: `advance` adds the caller's time to `position_`, decodes up
 * to the frame that time falls in and uploads the picture when it changed. The sound arrives
 * separately through the future `coming_`; `_collect_sound` moves it into `clip_`, and
 * `_join_sound` starts it from the picture's current time. `play` must succeed before `advance` or
 * `set_paused` has an effect, and a fault or the end of the clock goes through `_end`.
 */
#include "engine/sdl/theora_player.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

namespace {

// Times compare with the tolerance the node tree uses.
constexpr double TIME_EPSILON = 1e-7;

}  // namespace

std::unique_ptr<TheoraPlayer> TheoraPlayer::open(const std::shared_ptr<RenderDevice>& render,
                                                 const std::shared_ptr<AudioDevice>& audio, std::string_view bytes,
                                                 std::string& error) {
    if (!render) {
        error = "no render device";
        return nullptr;
    }
    std::unique_ptr<TheoraPlayer> player(new TheoraPlayer());
    if (!player->decoder_.open(bytes)) {
        error = player->decoder_.last_error();
        return nullptr;
    }
    // Theora pictures are ITU-R BT.601 in video range, whatever their size.
    SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_BT601);
    // Sized to the visible picture, not the coded frame, which is why `_upload` offsets into the
    // planes.
    player->texture_ = SdlTexture::create_yuv(render, player->decoder_.picture_width(),
                                              player->decoder_.picture_height(), error);
    if (!player->texture_) return nullptr;
    if (audio && player->decoder_.has_audio()) {
        player->audio_ = audio;
        player->sound_ = std::make_unique<AudioPlayer>(audio);
        // The worker reads only the shared packets and makes a clip of its own.
        player->coming_ = std::async(std::launch::async, [audio, track = player->decoder_.sound_track()] {
            // The reason for a failed conversion is dropped; the null clip alone tells
            // `_collect_sound` to go silent.
            std::string ignored;
            return AudioClip::from_samples(audio, track->decode(), track->channels(), track->rate(), ignored);
        });
    }
    return player;
}

std::unique_ptr<TheoraPlayer> TheoraPlayer::load(const std::shared_ptr<RenderDevice>& render,
                                                 const std::shared_ptr<AudioDevice>& audio, PackageFiles& files,
                                                 std::string_view path, std::string& error) {
    std::string bytes;
    if (!files.read(path, bytes)) {
        error = files.last_error();
        return nullptr;
    }
    auto player = open(render, audio, bytes, error);
    // For example "intro.ogv: no render device".
    if (!player) error = std::string(path) + ": " + error;
    return player;
}

TheoraPlayer::~TheoraPlayer() {
    // The worker is let finish; its clip goes with the player.
    if (coming_.valid()) coming_.wait();
    if (sound_) sound_->stop();
}

bool TheoraPlayer::sound_decoded() const {
    // The validity check comes first because an empty future must not be waited on; the zero wait
    // only polls.
    return !coming_.valid() || coming_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void TheoraPlayer::wait_for_sound() {
    _collect_sound(true);
    _join_sound();
}

void TheoraPlayer::_collect_sound(bool wait) {
    // `get` below empties the future, so the clip is taken once and later calls return here.
    // `clip_` then stays for replays, which need no new decode.
    if (!coming_.valid() || (!wait && !sound_decoded())) return;
    clip_ = coming_.get();
    // A sound that would not convert leaves the video silent.
    if (!clip_) sound_.reset();
}

void TheoraPlayer::_join_sound() {
    _collect_sound(false);
    if (!sound_ || !clip_ || sound_started_ || !playing_ || paused_) return;
    // Set before the tail is cut, so a sound already over at this position is not tried again on
    // each `advance`; `play` clears it.
    sound_started_ = true;
    auto tail = AudioClip::tail_of(clip_, position_);
    if (!tail) return;
    sound_->set_clip(std::move(tail));
    sound_->play();
}

double TheoraPlayer::length_seconds() const {
    // With 10.0 s of pictures and 10.4 s of sound this is 10.4, and the last picture stays on show
    // for the final 0.4 s.
    return std::max(decoder_.length_seconds(), decoder_.audio_length_seconds());
}

bool TheoraPlayer::set_audio_bus(std::string_view bus) {
    if (!sound_ || !audio_) return false;
    if (!audio_->has_bus(bus) && !audio_->add_bus(bus)) return false;
    return sound_->set_bus(bus);
}

bool TheoraPlayer::play() {
    playing_ = false;
    paused_ = false;
    failed_ = false;
    last_error_.clear();
    position_ = 0.0;
    sound_started_ = false;
    if (sound_) sound_->stop();
    // The order matters: `_upload` reads the planes that `next_frame` has just filled. `_upload`
    // sets `last_error_` itself, so an empty one means the decoder failed.
    if (!decoder_.rewind() || !decoder_.next_frame() || !_upload()) {
        failed_ = true;
        if (last_error_.empty()) last_error_ = decoder_.last_error();
        return false;
    }
    playing_ = true;
    _join_sound();
    return true;
}

void TheoraPlayer::stop() {
    // `finished` is not emitted here, and the position stays where it was until `play` starts
    // over.
    playing_ = false;
    paused_ = false;
    if (sound_) sound_->stop();
}

void TheoraPlayer::set_paused(bool paused) {
    if (!playing_) return;
    paused_ = paused;
    if (sound_) sound_->set_paused(paused);
    // A sound that came during the pause was held back by `_join_sound` and starts now.
    if (!paused) _join_sound();
}

void TheoraPlayer::advance(double delta) {
    if (!playing_ || paused_) return;
    // A NaN, infinite or negative step counts as zero, so the clock never runs backwards.
    if (!std::isfinite(delta) || delta < 0.0) delta = 0.0;
    const double length = length_seconds();
    position_ = std::min(position_ + delta, length);
    // The frame whose display interval holds the new time.
    const double frame = std::floor(position_ * decoder_.frame_rate() + 1e-9);
    // Clamped while still a double, so the cast stays in range. At 25 frames a second, 0.1 s gives
    // 2.5 and so frame 2; when the sound outlasts the pictures, the last frame is kept.
    const std::int64_t last = decoder_.frame_count() - 1;
    const std::int64_t wanted = frame >= static_cast<double>(last) ? last : static_cast<std::int64_t>(frame);
    bool changed = false;
    while (decoder_.frame_index() < wanted) {
        if (!decoder_.next_frame()) {
            if (decoder_.failed()) {
                _end(true, decoder_.last_error());
                return;
            }
            break;
        }
        // Gathered over all frames decoded in this step: if frame 3 is new and frame 4 repeats it,
        // the texture still holds frame 2 and needs the upload.
        changed = changed || decoder_.frame_changed();
    }
    if (changed && !_upload()) {
        _end(true, last_error_);
        return;
    }
    _join_sound();
    if (position_ >= length - TIME_EPSILON) _end(false, {});
}

void TheoraPlayer::_end(bool failed, std::string error) {
    playing_ = false;
    paused_ = false;
    failed_ = failed;
    last_error_ = std::move(error);
    if (sound_) sound_->stop();
    // The state is settled before this, so a handler sees playback ended and may call `play`
    // again; nothing here touches the player afterwards.
    finished.emit();
}

bool TheoraPlayer::_upload() {
    const auto& planes = decoder_.planes();
    if (!planes[0].data || !planes[1].data || !planes[2].data) {
        last_error_ = "no picture decoded";
        return false;
    }
    const int px = decoder_.picture_x(), py = decoder_.picture_y();
    const TheoraDecoder::Plane& y = planes[0];
    // Skips to the picture's top left inside the coded frame. In 4:2:0 the chroma planes have half
    // the size each way, so a picture at (16, 8) starts at row 8, column 16 in luma and at row 4,
    // column 8 in chroma.
    const std::uint8_t* luma = y.data + static_cast<std::ptrdiff_t>(py) * y.stride + px;
    const TheoraDecoder::Plane& u = planes[1];
    const TheoraDecoder::Plane& v = planes[2];
    const std::ptrdiff_t chroma_at = static_cast<std::ptrdiff_t>(py / 2);
    std::string error;
    if (!texture_->update_yuv(luma, y.stride, u.data + chroma_at * u.stride + px / 2, u.stride,
                              v.data + chroma_at * v.stride + px / 2, v.stride, error)) {
        last_error_ = error;
        return false;
    }
    return true;
}

}  // namespace engine
