#pragma once

#include <string>

namespace game {

// What resource inspection tells of an audio stream, read from its headers.
struct AudioInfo {
    std::string format;           // "ogg" (Ogg Vorbis) or "wav"
    bool loop = false;            // the stream's own loop flag: LOOP=1 in OGG, a smpl loop in WAV
    double length_seconds = 0.0;
};

}  // namespace game
