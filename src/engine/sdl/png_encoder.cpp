/*
 * Encodes a surface to PNG in memory through a custom SDL stream, then writes the bytes with C
 * file calls. The sink_ functions are the stream's callbacks and append to a string owned by
 * encode. Since save calls encode first, the file is not opened at all when encoding fails.
 */
#include "engine/sdl/png_encoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// A write-only SDL stream appending to a string.
std::string& sink_of(SDL_RWops* rw) { return *static_cast<std::string*>(rw->hidden.unknown.data1); }

// Bytes are only ever appended, so the size is also the current position; sink_seek relies on
// this.
Sint64 sink_size(SDL_RWops* rw) { return static_cast<Sint64>(sink_of(rw).size()); }

Sint64 sink_seek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Only where the stream stands can be asked; it never moves back.
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return sink_size(rw);
    // SDL_SetError returns -1, which is also how a seek reports failure.
    return SDL_SetError("the PNG sink cannot seek");
}

std::size_t sink_read(SDL_RWops*, void*, std::size_t, std::size_t) { return 0; }

// Like SDL_RWwrite, this returns the number of objects and not of bytes: 4 objects of 2 bytes
// append 8 and return 4.
std::size_t sink_write(SDL_RWops* rw, const void* data, std::size_t size, std::size_t count) {
    if (size == 0 || count == 0) return 0;
    sink_of(rw).append(static_cast<const char*>(data), size * count);
    return count;
}

int sink_close(SDL_RWops* rw) {
    // Only the stream is freed; the string belongs to encode, which still reads it afterwards.
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

bool PngEncoder::encode(SDL_Surface* surface, std::string& out, std::string& error) {
    if (!surface) {
        error = "no picture to encode";
        return false;
    }
    std::string bytes;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        error = std::string("cannot encode the picture: ") + SDL_GetError();
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = sink_size;
    rw->seek = sink_seek;
    rw->read = sink_read;
    rw->write = sink_write;
    rw->close = sink_close;
    rw->hidden.unknown.data1 = &bytes;
    // The 1 hands the stream to SDL_image, which closes it through sink_close, so rw must not be
    // used after this call.
    const bool ok = IMG_SavePNG_RW(surface, rw, 1) == 0 && !bytes.empty();
    if (!ok) {
        error = std::string("cannot encode the picture: ") + IMG_GetError();
        return false;
    }
    out = std::move(bytes);
    return true;
}

bool PngEncoder::save(SDL_Surface* surface, const std::filesystem::path& path, std::string& error) {
    std::string bytes;
    if (!encode(surface, bytes, error)) return false;
    // Into an existing folder only: a screenshot path names its folder, it does not make one.
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The flush comes before the success flag in the condition, so it runs even after a short
    // write. It pushes buffered bytes out, which is where a full disk may first show.
    ok = file && std::fflush(file) == 0 && ok;
    // Saved now because fclose may change errno; it is replaced only when the close itself fails.
    int reason = errno;
    if (file && std::fclose(file) != 0) {
        ok = false;
        reason = errno;
    }
    if (!ok) {
        error = "could not write " + path.string() + (reason ? std::string(": ") + std::strerror(reason) : std::string());
    }
    return ok;
}

}  // namespace engine
