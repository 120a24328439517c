// The picture decoder behind the bound on any bytes: the input's first byte says PNG (even) or
// SVG (odd), the rest is the file. A decode either refuses with a reason or gives a picture within
// the bound and the size its header states.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/package_files.h"
#include "engine/core/picture_header.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "shipped_package.h"

namespace {

const engine::SdlImageDecoder* decoder = nullptr;

// Every picture of the shipped art, PNG and SVG.
void write_seeds() {
    const std::filesystem::path root = engine::PackageFiles::default_root() / "assets";
    int count = 0;
    std::error_code code;
    for (auto it = std::filesystem::recursive_directory_iterator(root, code);
         !code && it != std::filesystem::recursive_directory_iterator(); it.increment(code)) {
        const std::string extension = it->path().extension().string();
        if (!it->is_regular_file() || (extension != ".png" && extension != ".svg")) continue;
        std::string bytes, error;
        if (!engine::PackageFiles::read_file(it->path(), bytes, error)) continue;
        const char format = extension == ".svg" ? '\x01' : '\x00';
        game::fuzz::ShippedPackage::write_seed("picture_" + std::to_string(++count) + extension,
                                               std::string(1, format) + bytes);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    decoder = new engine::SdlImageDecoder();
    write_seeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view path = (data[0] & 1u) ? "fuzz.svg" : "fuzz.png";
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    engine::ImageDecoder::Size decoded;
    std::string error;
    const bool ok = decoder->decode(path, bytes, decoded, error);
    if (!ok) {
        if (error.empty()) std::abort();
        return 0;
    }
    engine::PictureHeader::Size header;
    std::string header_error;
    if (!engine::PictureHeader::read(path, bytes, header, header_error)) std::abort();
    // The rasteriser fits an SVG into the header's size in single precision: one pixel of
    // rounding up is its own.
    const int slack = (data[0] & 1u) ? 1 : 0;
    if (!engine::PictureHeader::within_bound(decoded) || decoded.width > header.width + slack ||
        decoded.height > header.height + slack) {
        std::abort();
    }
    return 0;
}
