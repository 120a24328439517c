/*
 * Turns pictures into Ogg Theora pages and weaves the pages of an Ogg Vorbis file in between them.
 * A video goes through begin, one or more add_frame calls and then finish, with State holding the
 * encoder and the Ogg stream between them. Pictures pass from the pending frame through padded
 * planes into the encoder, its packets go into the stream, and finished pages are copied into
 * lists stamped with a time. finish parses the sound into the same kind of page list and merges
 * the two by time. A failure drops State, so the writer then needs a new begin.
 */
#include "ogv_writer.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <algorithm>
#include <cstring>

namespace game {

namespace {

// A Vorbis stream opens with identification, comment and setup packets; sound data starts after
// them.
constexpr int HEADER_PACKETS = 3;
constexpr int MAX_SIDE = 16384;

// libogg's page only points into buffers that later calls on the stream reuse, so the header and
// body are copied out before the next page is asked for.
std::string page_bytes(const ogg_page& page) {
    std::string out(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
    return out;
}

// Copies a packed plane into a larger one, repeating the last column and row into the padding,
// which codes more cheaply than a hard edge.
void pad_plane(const std::uint8_t* in, int width, int height, std::vector<std::uint8_t>& out, int out_width,
               int out_height) {
    // Width and height must be at least 1, because the last row and column are read as the source
    // of the padding. With 1080 rows going into 1088, rows 1080 to 1087 repeat row 1079.
    out.resize(static_cast<std::size_t>(out_width) * static_cast<std::size_t>(out_height));
    for (int y = 0; y < out_height; ++y) {
        const std::uint8_t* row = in + static_cast<std::size_t>(std::min(y, height - 1)) * static_cast<std::size_t>(width);
        std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out_width);
        std::memcpy(dst, row, static_cast<std::size_t>(width));
        std::fill(dst + width, dst + out_width, row[width - 1]);
    }
}

}  // namespace

// Owns the libraries' objects for one video, so resetting state_ releases them all, however far
// begin got. The encoder and the stream are cleared only if they were set up: an ogg_stream_state
// that never went through ogg_stream_init holds indeterminate pointers.
struct OgvWriter::State {
    State() {
        th_info_init(&info);
        th_comment_init(&comment);
    }
    ~State() {
        if (encoder) th_encode_free(encoder);
        if (stream_open) ogg_stream_clear(&stream);
        th_comment_clear(&comment);
        th_info_clear(&info);
    }

    th_info info;
    th_comment comment;
    th_enc_ctx* encoder = nullptr;
    ogg_stream_state stream;
    bool stream_open = false;
    // Padded Y, Cb and Cr, kept here so that their memory is reused from picture to picture.
    std::vector<std::uint8_t> planes[3];
};

OgvWriter::OgvWriter() = default;
// Defined here, where State is complete, because unique_ptr must see the whole type to delete it.
OgvWriter::~OgvWriter() = default;

// Returns false so that callers can fail in one statement. It destroys State, so a State reference
// held by the caller dangles afterwards and the caller must return at once.
bool OgvWriter::_fail(std::string message) {
    last_error_ = std::move(message);
    state_.reset();
    has_pending_ = false;
    return false;
}

std::vector<std::uint8_t> OgvWriter::flat_frame(int width, int height, std::uint8_t y, std::uint8_t cb,
                                                std::uint8_t cr) {
    // Each resize fills only the newly added tail, which lays the planes end to end. A 4 x 2
    // picture gets 8 luma bytes, grows to 10 with Cb and to 12 with Cr.
    const std::size_t luma = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> out(luma, y);
    out.resize(luma + luma / 4, cb);
    out.resize(luma + luma / 2, cr);
    return out;
}

// Can be called at any time; an unfinished video is discarded. On success the header pages are
// ready and the encoder waits for its first picture.
bool OgvWriter::begin(const Settings& settings) {
    last_error_.clear();
    header_pages_.clear();
    data_pages_.clear();
    last_time_ = 0.0;
    has_pending_ = false;
    if (settings.width <= 0 || settings.height <= 0 || settings.width % 2 != 0 || settings.height % 2 != 0 ||
        settings.width > MAX_SIDE || settings.height > MAX_SIDE) {
        return _fail("the picture size must be even and at most " + std::to_string(MAX_SIDE));
    }
    if (settings.fps <= 0 || settings.fps > 1000) return _fail("the frame rate must be from 1 to 1000");
    if (settings.keyframe_interval < 1 || settings.keyframe_interval > 64) {
        return _fail("the key frame interval must be from 1 to 64");
    }
    settings_ = settings;
    // Quality is clamped where the other settings are refused, so 80 encodes as 63.
    settings_.quality = std::clamp(settings.quality, 0, 63);
    state_ = std::make_unique<State>();
    State& s = *state_;
    // Theora codes whole 16 x 16 blocks, so the coded frame is rounded up while pic_width and
    // pic_height keep the visible size. A height of 1080 gives 1095 & ~15 = 1088; 720 stays 720.
    s.info.frame_width = static_cast<ogg_uint32_t>((settings.width + 15) & ~15);
    s.info.frame_height = static_cast<ogg_uint32_t>((settings.height + 15) & ~15);
    s.info.pic_width = static_cast<ogg_uint32_t>(settings.width);
    s.info.pic_height = static_cast<ogg_uint32_t>(settings.height);
    // The picture sits in the frame's top left corner, matching pad_plane, which adds its padding
    // on the right and below.
    s.info.pic_x = 0;
    s.info.pic_y = 0;
    s.info.fps_numerator = static_cast<ogg_uint32_t>(settings.fps);
    s.info.fps_denominator = 1;
    s.info.aspect_numerator = 1;
    s.info.aspect_denominator = 1;
    s.info.colorspace = TH_CS_UNSPECIFIED;
    s.info.pixel_fmt = TH_PF_420;
    // With no target bitrate the encoder works to the quality value instead.
    s.info.target_bitrate = 0;
    s.info.quality = settings_.quality;
    // The low 6 bits of a granule position count the frames since the last key frame, 0 to 63.
    // This is why the key frame interval may not exceed 64.
    s.info.keyframe_granule_shift = 6;
    s.encoder = th_encode_alloc(&s.info);
    if (!s.encoder) return _fail("the Theora encoder refuses these settings");
    ogg_uint32_t keyframes = static_cast<ogg_uint32_t>(settings.keyframe_interval);
    th_encode_ctl(s.encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &keyframes, sizeof keyframes);
    // Ogg serial numbers are passed as int, so the top bit is dropped. finish applies the same
    // mask when it looks for a clash.
    ogg_stream_init(&s.stream, static_cast<int>(settings.serial & 0x7fffffffu));
    s.stream_open = true;
    char tag[] = "ENCODER";
    char value[] = "videogen";
    th_comment_add_tag(&s.comment, tag, value);
    ogg_packet packet;
    ogg_page page;
    // The call gives one header packet at a time, then 0 when there are no more. The headers must
    // be drained before the first picture goes in.
    for (int r, n = 0; (r = th_encode_flushheader(s.encoder, &s.comment, &packet)) != 0; ++n) {
        if (r < 0) return _fail("the Theora encoder gives no headers");
        ogg_stream_packetin(&s.stream, &packet);
        // The identification header stands alone on the stream's first page.
        if (n == 0) {
            while (ogg_stream_flush(&s.stream, &page) != 0) header_pages_.push_back({page_bytes(page), 0.0});
        }
    }
    while (ogg_stream_flush(&s.stream, &page) != 0) header_pages_.push_back({page_bytes(page), 0.0});
    // finish needs the first page apart from the rest. The flush just above also ends the headers'
    // last page, so picture data starts on a fresh one.
    if (header_pages_.size() < 2) return _fail("the Theora encoder gives no headers");
    return true;
}

bool OgvWriter::add_frame(const std::vector<std::uint8_t>& iyuv) {
    if (!state_) return _fail("no video begun");
    // Both sides are even, so the division is exact: 1280 x 720 needs 1382400 bytes. A picture of
    // another size ends the whole video, since _fail drops the encoder.
    const std::size_t size = static_cast<std::size_t>(settings_.width) * static_cast<std::size_t>(settings_.height) * 3 / 2;
    if (iyuv.size() != size) return _fail("a picture must have " + std::to_string(size) + " bytes");
    // One frame is held back, so the last can be marked as the end of the stream.
    if (has_pending_ && !_encode_pending(false)) return false;
    pending_ = iyuv;
    has_pending_ = true;
    return true;
}

// Expects a live state_ and a pending picture of the checked size; add_frame and finish see to
// both. last must be true exactly once, for the final picture, as it closes the stream.
bool OgvWriter::_encode_pending(bool last) {
    State& s = *state_;
    const int w = settings_.width, h = settings_.height;
    const int fw = static_cast<int>(s.info.frame_width), fh = static_cast<int>(s.info.frame_height);
    const std::size_t luma = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // For 1280 x 720, Cb starts at byte 921600 and Cr at 1152000.
    pad_plane(pending_.data(), w, h, s.planes[0], fw, fh);
    pad_plane(pending_.data() + luma, w / 2, h / 2, s.planes[1], fw / 2, fh / 2);
    pad_plane(pending_.data() + luma + luma / 4, w / 2, h / 2, s.planes[2], fw / 2, fh / 2);
    th_ycbcr_buffer buffer;
    buffer[0] = {fw, fh, fw, s.planes[0].data()};
    buffer[1] = {fw / 2, fh / 2, fw / 2, s.planes[1].data()};
    buffer[2] = {fw / 2, fh / 2, fw / 2, s.planes[2].data()};
    if (th_encode_ycbcr_in(s.encoder, buffer) != 0) return _fail("the Theora encoder refuses a picture");
    ogg_packet packet;
    // The last flag makes the encoder mark its final packet as the end of the stream, and libogg
    // carries that mark over to the page.
    for (int r; (r = th_encode_packetout(s.encoder, last ? 1 : 0, &packet)) != 0;) {
        if (r < 0) return _fail("the Theora encoder fails on a picture");
        ogg_stream_packetin(&s.stream, &packet);
    }
    has_pending_ = false;
    _take_pages(last);
    return true;
}

// Without flush, libogg gives a page only once enough data has gathered, so a picture may stay in
// the stream until a later call. The final call flushes, or the tail of the video would be lost.
void OgvWriter::_take_pages(bool flush) {
    State& s = *state_;
    ogg_page page;
    while ((flush ? ogg_stream_flush(&s.stream, &page) : ogg_stream_pageout(&s.stream, &page)) != 0) {
        const ogg_int64_t granule = ogg_page_granulepos(&page);
        // The granule position is -1 when no packet ends on the page; such a page keeps the time
        // of the one before, so times never run backwards.
        if (granule >= 0) last_time_ = th_granule_time(s.encoder, granule);
        data_pages_.push_back({page_bytes(page), last_time_});
    }
}

// out is assigned only on success. Any failure here also ends the video, so it can't be finished
// again with other sound.
bool OgvWriter::finish(const std::string& vorbis_ogg, std::string& out) {
    if (!state_) return _fail("no video begun");
    if (!has_pending_) return _fail("a video needs at least one picture");
    if (!_encode_pending(true)) return false;

    // The sound's pages, split into its headers and its timed data.
    std::vector<Page> sound_headers, sound_data;
    if (!vorbis_ogg.empty()) {
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        char* buffer = ogg_sync_buffer(&sync, static_cast<long>(vorbis_ogg.size()));
        std::memcpy(buffer, vorbis_ogg.data(), vorbis_ogg.size());
        ogg_sync_wrote(&sync, static_cast<long>(vorbis_ogg.size()));
        ogg_page page;
        long rate = 0;
        int packets = 0;
        double time = 0.0;
        bool serial_clash = false, bad = false;
        // A negative result means bytes had to be skipped to find a page. The loop breaks rather
        // than returns, so that ogg_sync_clear still runs.
        for (int r; (r = ogg_sync_pageout(&sync, &page)) != 0;) {
            if (r < 0) {
                bad = true;
                break;
            }
            if (static_cast<std::uint32_t>(ogg_page_serialno(&page)) == (settings_.serial & 0x7fffffffu)) {
                serial_clash = true;
            }
            if (sound_headers.empty()) {
                // The first page must begin a stream and hold the Vorbis identification header:
                // type byte 1, then "vorbis". The length check covers the reads up to byte 15
                // below.
                if (!ogg_page_bos(&page) || page.body_len < 16 || page.body[0] != 1 ||
                    std::memcmp(page.body + 1, "vorbis", 6) != 0) {
                    bad = true;
                    break;
                }
                // The sample rate is little-endian: bytes 44 AC 00 00 in hex give 44100.
                rate = static_cast<long>(page.body[12]) | (static_cast<long>(page.body[13]) << 8) |
                       (static_cast<long>(page.body[14]) << 16) | (static_cast<long>(page.body[15]) << 24);
            }
            // Judged by the packets completed before this page, so a setup header running over
            // several pages stays with the headers. With one packet on the first page and two on
            // the second, the third page is the first with data.
            const bool header = packets < HEADER_PACKETS;
            packets += ogg_page_packets(&page);
            const ogg_int64_t granule = ogg_page_granulepos(&page);
            // A Vorbis granule position counts samples, so 22050 at 44100 Hz is 0.5 seconds.
            if (!header && granule >= 0 && rate > 0) time = static_cast<double>(granule) / static_cast<double>(rate);
            (header ? sound_headers : sound_data).push_back({page_bytes(page), time});
        }
        ogg_sync_clear(&sync);
        if (bad || rate <= 0 || sound_headers.empty()) return _fail("the sound is not an Ogg Vorbis stream");
        if (serial_clash) return _fail("the sound and the video share a serial number");
    }

    // Every stream's first page, then the rest of every stream's headers, then the data of
    // both in time order, so a player streaming the file meets sound and pictures together.
    std::string bytes = header_pages_.front().bytes;
    if (!sound_headers.empty()) bytes += sound_headers.front().bytes;
    for (std::size_t i = 1; i < header_pages_.size(); ++i) bytes += header_pages_[i].bytes;
    for (std::size_t i = 1; i < sound_headers.size(); ++i) bytes += sound_headers[i].bytes;
    std::size_t v = 0, a = 0;
    while (v < data_pages_.size() || a < sound_data.size()) {
        // On equal times the video page goes first, and once one list runs out the other is copied
        // to its end. Pages within a stream keep their order.
        const bool video = a >= sound_data.size() || (v < data_pages_.size() && data_pages_[v].time <= sound_data[a].time);
        bytes += video ? data_pages_[v++].bytes : sound_data[a++].bytes;
    }
    state_.reset();
    header_pages_.clear();
    data_pages_.clear();
    out = std::move(bytes);
    return true;
}

}  // namespace game
