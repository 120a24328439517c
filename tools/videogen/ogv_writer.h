#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

// Ogg Theora bytes from pictures in planar YUV 4:2:0 (the IYUV layout: the full-size luma
// plane, then the half-width, half-height Cb and Cr planes, rows packed), with an optional
// Ogg Vorbis stream multiplexed in page by page. Encoding is deterministic: the same pictures,
// settings and serial numbers give the same bytes with the same libraries.
class OgvWriter {
public:
    struct Settings {
        int width = 0;   // even
        int height = 0;  // even
        int fps = 30;
        int quality = 40;             // 0 smallest .. 63 best
        int keyframe_interval = 64;   // at most 64 frames between key frames
        std::uint32_t serial = 1;     // names the video's logical stream
    };

    OgvWriter();
    ~OgvWriter();
    OgvWriter(const OgvWriter&) = delete;
    OgvWriter& operator=(const OgvWriter&) = delete;

    bool begin(const Settings& settings);
    // One picture of width x height x 3 / 2 bytes.
    bool add_frame(const std::vector<std::uint8_t>& iyuv);
    // Ends the video and interleaves by time the pages of `vorbis_ogg` (a whole Ogg Vorbis file
    // whose stream has another serial number; empty for none). The writer can begin again.
    bool finish(const std::string& vorbis_ogg, std::string& out);

    const std::string& last_error() const { return last_error_; }

    // The IYUV picture of one flat colour given as Y, Cb, Cr; for tests.
    static std::vector<std::uint8_t> flat_frame(int width, int height, std::uint8_t y, std::uint8_t cb,
                                                std::uint8_t cr);

private:
    struct State;
    struct Page {
        std::string bytes;
        double time = 0.0;  // end time of the last packet finished on it
    };

    bool _fail(std::string message);
    bool _encode_pending(bool last);
    void _take_pages(bool flush);

    std::unique_ptr<State> state_;
    Settings settings_;
    std::vector<std::uint8_t> pending_;
    bool has_pending_ = false;
    std::vector<Page> header_pages_;
    std::vector<Page> data_pages_;
    double last_time_ = 0.0;
    std::string last_error_;
};

}  // namespace game
