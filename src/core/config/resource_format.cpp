/*
 * Decides what a file's bytes hold from its path's extension and a check of the bytes themselves,
 * without opening any file. judge picks the branch: pictures go through the header reader and then
 * the decoder, scenes through the scene parser, and sound through read_audio to read_ogg or
 * read_wav. The Ogg path hands libvorbisfile three callbacks over a MemorySource, while the WAVE
 * path walks the chunks by hand with the little-endian readers. The functions keep no state
 * between calls, and an AudioInfo is written only once a stream has passed.
 */
#include "core/config/resource_format.h"

#include <cstdint>
#include <cstring>

#include <vorbis/vorbisfile.h>

#include "engine/core/image_decoder.h"
#include "engine/core/picture_header.h"
#include "engine/core/scene_document.h"

namespace game {

namespace {

// Expects four bytes at `at`; the callers check this. Going through unsigned char keeps a byte of
// 0x80 or more from spreading sign bits into the others. Bytes 2C 01 00 00 give 0x2C + 0x100 =
// 300.
std::uint32_t u32_le(std::string_view bytes, std::size_t at) {
    const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

std::uint16_t u16_le(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// An in-memory source for libvorbisfile.
struct MemorySource {
    // A view, not a copy: the bytes must outlive the stream opened on them.
    std::string_view bytes;
    // Stays between 0 and bytes.size(), since read_memory takes at most what is left and
    // seek_memory refuses targets outside.
    std::size_t at = 0;
};

std::size_t read_memory(void* buffer, std::size_t size, std::size_t count, void* source) {
    auto* memory = static_cast<MemorySource*>(source);
    if (size == 0) return 0;
    const std::size_t wanted = size * count;
    const std::size_t left = memory->bytes.size() - memory->at;
    // Rounds down to whole items: 3 items of 4 bytes with 10 bytes left take 10 / 4 * 4 = 8 bytes
    // and return 2.
    const std::size_t taken = (wanted < left ? wanted : left) / size * size;
    std::memcpy(buffer, memory->bytes.data() + memory->at, taken);
    memory->at += taken;
    return taken / size;
}

int seek_memory(void* source, ogg_int64_t offset, int whence) {
    auto* memory = static_cast<MemorySource*>(source);
    const auto size = static_cast<ogg_int64_t>(memory->bytes.size());
    ogg_int64_t target = offset;
    if (whence == SEEK_CUR) target += static_cast<ogg_int64_t>(memory->at);
    if (whence == SEEK_END) target += size;
    // The end itself is a valid target, so the library can seek there to learn the length; a
    // refused seek leaves the position as it was.
    if (target < 0 || target > size) return -1;
    memory->at = static_cast<std::size_t>(target);
    return 0;
}

long tell_memory(void* source) {
    return static_cast<long>(static_cast<MemorySource*>(source)->at);
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// Reads what an opened stream tells and closes it.
bool read_opened_ogg(OggVorbis_File& file, AudioInfo& out, std::string& error) {
    const double length = ov_time_total(&file, -1);
    bool loop = false;
    if (const vorbis_comment* comment = ov_comment(&file, -1)) {
        for (int i = 0; i < comment->comments; ++i) {
            const std::string_view entry(comment->user_comments[i], static_cast<std::size_t>(comment->comment_lengths[i]));
            const std::size_t equals = entry.find('=');
            // Comment names are case-insensitive in Vorbis; the value is taken exactly.
            if (equals != std::string_view::npos && equals_ignoring_case(entry.substr(0, equals), "LOOP")) {
                loop = entry.substr(equals + 1) == "1";
            }
        }
    }
    // Frees the comments too, so it must follow the loop above; coming before the length test, it
    // covers both returns.
    ov_clear(&file);
    if (length < 0.0) {
        error = "Ogg Vorbis stream without a length";
        return false;
    }
    out = AudioInfo{"ogg", loop, length};
    return true;
}

}  // namespace

ResourceFacts ResourceFormat::judge(std::string_view path, std::string_view bytes, const engine::ImageDecoder* images) {
    ResourceFacts facts;
    facts.exists = true;
    std::string error;
    if (path.ends_with(".png") || path.ends_with(".svg")) {
        // The size from the header first, whatever decoder follows: nothing beyond the picture
        // bound is handed on.
        engine::ImageDecoder::Size size;
        const bool bounded = engine::PictureHeader::read(path, bytes, size, error);
        if (bounded && !images) {
            error = "no image decoder";
        } else if (bounded && images->decode(path, bytes, size, error)) {
            facts.kind = ResourceKind::texture;
        }
    } else if (path.ends_with(engine::SceneDocument::EXTENSION)) {
        // The document's own message names the file and the line.
        if (facts.scene.parse(bytes, path)) facts.kind = ResourceKind::scene;
        else facts.error = facts.scene.last_error();
        // Returns early to keep the parser's message free of the path prefix added below.
        return facts;
    } else if (path.ends_with(".ogg") || path.ends_with(".wav")) {
        if (read_audio(path, bytes, facts.audio, error)) facts.kind = ResourceKind::audio;
    } else {
        error = "not a resource file";
    }
    if (facts.kind == ResourceKind::none) facts.error = std::string(path) + ": " + error;
    return facts;
}

bool ResourceFormat::read_audio(std::string_view path, std::string_view bytes, AudioInfo& out, std::string& error) {
    if (path.ends_with(".ogg")) return read_ogg(bytes, out, error);
    if (path.ends_with(".wav")) return read_wav(bytes, out, error);
    error = std::string(path) + ": not an audio file";
    return false;
}

bool ResourceFormat::read_ogg(std::string_view bytes, AudioInfo& out, std::string& error) {
    MemorySource source{bytes, 0};
    // No close callback: the bytes belong to the caller, and `source` lives in this stack frame
    // until read_opened_ogg has cleared the handle.
    const ov_callbacks callbacks{read_memory, seek_memory, nullptr, tell_memory};
    OggVorbis_File file;
    // On failure the library has already released everything it took.
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) {
        error = "not an Ogg Vorbis stream";
        return false;
    }
    return read_opened_ogg(file, out, error);
}

bool ResourceFormat::read_wav(std::string_view bytes, AudioInfo& out, std::string& error) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        error = "not a RIFF WAVE file";
        return false;
    }
    bool have_format = false;
    bool have_data = false;
    bool loop = false;
    std::uint16_t format_tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sample_rate = 0;
    std::uint16_t block_align = 0;
    std::uint32_t data_size = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string_view id = bytes.substr(at, 4);
        const std::uint32_t size = u32_le(bytes, at + 4);
        const std::size_t body = at + 8;
        // The loop condition keeps body within the bytes, so the subtraction cannot wrap, as body
        // + size could where size_t has 32 bits.
        if (size > bytes.size() - body) {
            error = "truncated " + std::string(id) + " chunk";
            return false;
        }
        if (id == "fmt ") {
            if (size < 16) {
                error = "short fmt chunk";
                return false;
            }
            have_format = true;
            format_tag = u16_le(bytes, body);
            channels = u16_le(bytes, body + 2);
            sample_rate = u32_le(bytes, body + 4);
            block_align = u16_le(bytes, body + 12);
        } else if (id == "data") {
            have_data = true;
            data_size = size;
        } else if (id == "smpl") {
            // 36 bytes of sampler header with the loop count at 28, then 24 bytes per loop.
            if (size >= 36 + 24 && u32_le(bytes, body + 28) >= 1) loop = true;
        }
        // Chunks are padded to an even length that the size leaves out: at 12 with size 5, body is
        // 20 and the next chunk starts at 20 + 5 + 1 = 26.
        at = body + size + (size & 1u);
    }
    if (!have_format || !have_data) {
        error = "WAVE file without fmt or data chunk";
        return false;
    }
    const bool known_format = format_tag == 1 || format_tag == 3 || format_tag == 0xFFFE;
    // A zero block_align or sample_rate has to stop here, because both are divisors below.
    if (!known_format || channels == 0 || sample_rate == 0 || block_align == 0) {
        error = "unsupported WAVE format";
        return false;
    }
    // Integer division drops an incomplete last frame. With 176400 data bytes, 4 per block and a
    // rate of 44100, it gives 44100 frames and a length of 1 second.
    const double frames = static_cast<double>(data_size / block_align);
    out = AudioInfo{"wav", loop, frames / static_cast<double>(sample_rate)};
    return true;
}

}  // namespace game
