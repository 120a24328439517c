/*
 * Encodes mono float samples to an Ogg Vorbis stream in memory and decodes such a stream back,
 * with no file involved. Encoding feeds chunks to libvorbis, which yields blocks, then packets,
 * which libogg gathers into pages appended to a string. Decoding goes the other way through
 * vorbisfile, whose file access is replaced by callbacks over a string.
 */
#include "ogg_writer.h"

#include <cstring>

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

namespace game {

namespace {

void append_page(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

// A read position over a string it does not own; the string must outlive the decoding.
struct Memory {
    const std::string* bytes;
    std::size_t at = 0;
};

std::size_t read_memory(void* buffer, std::size_t size, std::size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    if (size == 0) return 0;
    const std::size_t left = m->bytes->size() - m->at;
    // Hands out whole items only: with size 4, count 3 and 10 bytes left it copies 8 and returns
    // 2. At the end it returns 0, which vorbisfile takes as end of file.
    const std::size_t taken = std::min(size * count, left) / size * size;
    std::memcpy(buffer, m->bytes->data() + m->at, taken);
    m->at += taken;
    return taken / size;
}

int seek_memory(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(source);
    ogg_int64_t target = offset;
    if (whence == SEEK_CUR) target += static_cast<ogg_int64_t>(m->at);
    if (whence == SEEK_END) target += static_cast<ogg_int64_t>(m->bytes->size());
    // The position just past the last byte is valid; a refused seek leaves the position unchanged.
    if (target < 0 || target > static_cast<ogg_int64_t>(m->bytes->size())) return -1;
    m->at = static_cast<std::size_t>(target);
    return 0;
}

long tell_memory(void* source) {
    return static_cast<long>(static_cast<Memory*>(source)->at);
}

}  // namespace

bool OggWriter::encode(const std::vector<float>& samples, int rate, bool loop, double quality, std::uint32_t serial,
                       std::string& out) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, rate, static_cast<float>(quality)) != 0) {
        // Only info exists at this point, so it is all there is to release. The caller's out stays
        // untouched.
        vorbis_info_clear(&info);
        last_error_ = "the encoder refuses rate " + std::to_string(rate) + " at quality " + std::to_string(quality);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "soundgen");
    if (loop) vorbis_comment_add_tag(&comment, "LOOP", "1");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The mask drops the top bit so the serial fits a non-negative int.
    ogg_stream_init(&stream, static_cast<int>(serial & 0x7fffffff));
    ogg_packet header, header_comment, header_code;
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    // Vorbis requires these three header packets in this order, ahead of any audio.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    std::string bytes;
    ogg_page page;
    // The audio starts on a fresh page, as players expect.
    while (ogg_stream_flush(&stream, &page) != 0) append_page(bytes, page);
    const auto drain = [&]() {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) append_page(bytes, page);
            }
        }
    };
    constexpr std::size_t CHUNK = 4096;
    // 10000 samples go in as 4096, 4096 and 1808, and each chunk is drained before the next is
    // submitted.
    for (std::size_t at = 0; at < samples.size(); at += CHUNK) {
        const std::size_t n = std::min(CHUNK, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        std::memcpy(buffer[0], samples.data() + at, n * sizeof(float));
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
    }
    // Zero samples mark the end of the input; without it the encoder would hold back its last
    // blocks and the stream would not be closed.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) append_page(bytes, page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    out = std::move(bytes);
    return true;
}

bool OggWriter::sounds_alike(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size() || a.empty()) return false;
    double diff = 0, power = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        diff += (a[i] - b[i]) * (a[i] - b[i]);
        power += a[i] * a[i];
    }
    // The squared error may reach a thousandth of the first signal's energy: for energy 100, up to
    // 0.1. If the first is silent, the second must match it exactly.
    return diff <= power * 1e-3;
}

bool OggWriter::decode(const std::string& bytes, std::vector<float>& samples, bool& loop) {
    Memory memory{&bytes, 0};
    // No close callback, since the bytes belong to the caller.
    const ov_callbacks callbacks{read_memory, seek_memory, nullptr, tell_memory};
    OggVorbis_File file;
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) return false;
    loop = false;
    if (const vorbis_comment* comment = ov_comment(&file, -1)) {
        for (int i = 0; i < comment->comments; ++i) {
            // Comparing 7 characters includes the terminating zero, so "LOOP=10" does not count as
            // a loop.
            if (std::strncmp(comment->user_comments[i], "LOOP=1", 7) == 0) loop = true;
        }
    }
    samples.clear();
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long n = ov_read_float(&file, &pcm, 4096, &section);
        // Zero is the end and a negative value an error; both stop the reading and keep the
        // samples decoded so far.
        if (n <= 0) break;
        samples.insert(samples.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&file);
    return true;
}

}  // namespace game
