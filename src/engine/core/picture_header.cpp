/*
 * Works out a picture's pixel size from its leading bytes or root tag and judges it against the
 * shared bound, without decoding pixels. The path's extension picks the PNG or SVG reader. The PNG
 * reader takes two fixed fields; the SVG reader skips the prolog, collects three attributes of the
 * root tag, and resolves each side from its length or the viewBox. Both finish in the same judging
 * step, which stores the size before testing it, so a caller can still see a size that was
 * refused. Nothing is kept between calls.
 */
#include "engine/core/picture_header.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <optional>

namespace engine {

namespace {

constexpr std::string_view PNG_SIGNATURE = "\x89PNG\r\n\x1a\n";
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
// PNG caps each side at 2^31 - 1.
constexpr std::uint32_t PNG_MAX_SIDE = 0x7FFFFFFFu;

// Reads four bytes, most significant first: 00 00 01 00 gives 256. The caller must ensure that at
// + 4 lies within the bytes. The unsigned cast stops bytes from 0x80 up from being sign-extended
// over the higher bits.
std::uint32_t u32_be(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// A number at the start of `text` (an optional sign, digits, fraction, exponent); what follows it
// is left in `text`.
bool take_number(std::string_view& text, double& out) {
    std::string_view rest = text;
    // from_chars accepts a minus sign but not a plus, so the plus is stepped over here.
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    const auto [end, code] = std::from_chars(rest.data(), rest.data() + rest.size(), out);
    // from_chars also reads "inf" and "nan", which the finite test refuses. On failure `text`
    // stays where it was, though `out` may have been written.
    if (code != std::errc() || !std::isfinite(out)) return false;
    text = rest.substr(static_cast<std::size_t>(end - rest.data()));
    return true;
}

// An SVG length in pixels. A percentage gives none: it is relative to a viewport the picture
// itself would define, so the viewBox answers instead, as the rasteriser does.
enum class Length { pixels, relative, unusable };

// "12pt" leaves "pt" after the number and gives 12 * 96 / 72 = 16 pixels; a bare "12" matches the
// empty unit and gives 12. The unit must follow the number directly and in lower case. `pixels` is
// set only when the result is Length::pixels.
Length svg_length(std::string_view text, double& pixels) {
    text = trimmed(text);
    double value = 0.0;
    if (!take_number(text, value)) return Length::unusable;
    struct Unit {
        std::string_view name;
        double pixels;
    };
    static constexpr Unit UNITS[] = {{"", 1.0},
                                     {"px", 1.0},
                                     {"pt", PictureHeader::SVG_DPI / 72.0},
                                     {"pc", PictureHeader::SVG_DPI / 6.0},
                                     {"mm", PictureHeader::SVG_DPI / 25.4},
                                     {"cm", PictureHeader::SVG_DPI / 2.54},
                                     {"in", PictureHeader::SVG_DPI}};
    if (text == "%") return Length::relative;
    for (const Unit& unit : UNITS) {
        if (text == unit.name) {
            pixels = value * unit.pixels;
            return Length::pixels;
        }
    }
    // em and ex depend on a font; anything else is no length at all.
    return Length::unusable;
}

// The viewBox's width and height: four numbers apart by blanks and commas.
bool view_box_size(std::string_view text, double& width, double& height) {
    double numbers[4] = {};
    for (double& number : numbers) {
        while (!text.empty() && (is_blank(text.front()) || text.front() == ',')) text.remove_prefix(1);
        if (!take_number(text, number)) return false;
    }
    // A fifth number or any other trailing text makes the whole viewBox invalid.
    if (!trimmed(text).empty()) return false;
    width = numbers[2];
    height = numbers[3];
    return true;
}

// Where the root element starts, past the byte order mark, blanks, the XML declaration,
// processing instructions, comments and the document type (with its internal subset); npos when
// the text holds anything else before it or ends first.
std::size_t root_element(std::string_view text) {
    std::size_t at = text.starts_with(UTF8_BOM) ? UTF8_BOM.size() : 0;
    while (at < text.size()) {
        if (is_blank(text[at])) {
            ++at;
            continue;
        }
        // Positions found below are relative to `rest`, so `end` is a length to add to `at`, not
        // an index into `text`.
        const std::string_view rest = text.substr(at);
        std::size_t end = std::string_view::npos;
        if (rest.starts_with("<?")) {
            end = rest.find("?>");
            if (end != std::string_view::npos) end += 2;
        } else if (rest.starts_with("<!--")) {
            // The search starts after the opening four characters, so the dashes of "<!-->" cannot
            // serve as its own closing.
            end = rest.find("-->", 4);
            if (end != std::string_view::npos) end += 3;
        } else if (rest.starts_with("<!DOCTYPE")) {
            // The document type ends at the first '>' outside quotes and brackets. In <!DOCTYPE
            // svg [<!ENTITY a "b>">]> the '>' inside the quotes and the one closing the entity are
            // both passed over, and the last one ends it.
            int depth = 0;
            char quote = 0;
            for (std::size_t i = 9; i < rest.size() && end == std::string_view::npos; ++i) {
                const char c = rest[i];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '[') {
                    ++depth;
                } else if (c == ']') {
                    --depth;
                } else if (c == '>' && depth <= 0) {
                    end = i + 1;
                }
            }
        } else {
            return rest.starts_with('<') ? at : std::string_view::npos;
        }
        if (end == std::string_view::npos) return std::string_view::npos;
        at += end;
    }
    return std::string_view::npos;
}

// The views point into the picture's bytes and must not outlive them. An unset value means the
// attribute was absent, which differs from one present but empty.
struct SvgRoot {
    std::optional<std::string_view> width, height, view_box;
};

// The root element's size attributes; false when it is no <svg> start tag that ends.
bool svg_root(std::string_view text, SvgRoot& out) {
    const std::size_t start = root_element(text);
    if (start == std::string_view::npos) return false;
    std::string_view tag = text.substr(start);
    // The character after the name is checked so that a longer name such as "<svgfoo" is not taken
    // for the root.
    if (!tag.starts_with("<svg") || tag.size() < 5 || !(is_blank(tag[4]) || tag[4] == '>' || tag[4] == '/')) {
        return false;
    }
    tag.remove_prefix(4);
    for (;;) {
        while (!tag.empty() && is_blank(tag.front())) tag.remove_prefix(1);
        if (tag.empty()) return false;
        // Only the end of the tag counts as success; attributes gathered before a malformed one do
        // not save the result.
        if (tag.front() == '>' || tag.starts_with("/>")) return true;
        std::size_t name_end = 0;
        while (name_end < tag.size() && !is_blank(tag[name_end]) && tag[name_end] != '=' && tag[name_end] != '>' &&
               tag[name_end] != '/') {
            ++name_end;
        }
        const std::string_view name = tag.substr(0, name_end);
        tag.remove_prefix(name_end);
        while (!tag.empty() && is_blank(tag.front())) tag.remove_prefix(1);
        // An attribute needs a name and a value. An empty name also covers a stray '/' not
        // followed by '>', where the name scan stops at once and the loop would otherwise make no
        // progress.
        if (name.empty() || tag.empty() || tag.front() != '=') return false;
        tag.remove_prefix(1);
        while (!tag.empty() && is_blank(tag.front())) tag.remove_prefix(1);
        if (tag.empty() || (tag.front() != '"' && tag.front() != '\'')) return false;
        // The closing quote must be the same kind as the opening one, so a value may contain the
        // other kind.
        const std::size_t value_end = tag.find(tag.front(), 1);
        if (value_end == std::string_view::npos) return false;
        const std::string_view value = tag.substr(1, value_end - 1);
        tag.remove_prefix(value_end + 1);
        if (name == "width") out.width = value;
        if (name == "height") out.height = value;
        if (name == "viewBox") out.view_box = value;
    }
}

// A side in whole pixels, saturated so that a huge one still reads as huge.
int whole_pixels(double side) {
    // 10.2 becomes 11. The comparison comes before the cast because a double beyond the int range
    // cannot be converted with a defined result.
    const double up = std::ceil(side);
    return up >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(up);
}

// Stores the size, then tests it; `out` is therefore filled even when the answer is false.
bool judged(PictureHeader::Size size, PictureHeader::Size& out, std::string& error) {
    out = size;
    if (PictureHeader::within_bound(size)) return true;
    error = "picture of " + std::to_string(size.width) + "x" + std::to_string(size.height) +
            " pixels is beyond the bound of " + std::to_string(PictureHeader::MAX_SIDE) + " pixels a side and " +
            std::to_string(PictureHeader::MAX_DECODED_BYTES >> 20) + " MB decoded";
    return false;
}

}  // namespace

bool PictureHeader::is_svg_path(std::string_view path) {
    if (path.size() < 4) return false;
    std::string_view ext = path.substr(path.size() - 4);
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return ext[0] == '.' && lower(ext[1]) == 's' && lower(ext[2]) == 'v' && lower(ext[3]) == 'g';
}

std::uint64_t PictureHeader::decoded_bytes(Size size) {
    if (size.width <= 0 || size.height <= 0) return 0;
    // Widening before multiplying avoids int overflow, and even two sides of 2^31 - 1 at 4 bytes a
    // pixel stay just below 2^64.
    return static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height) * DECODED_PIXEL_BYTES;
}

// Both limits matter: 4096x4096 takes exactly 64 MB and passes, while 8192x8192 keeps the side
// limit but needs 256 MB and fails.
bool PictureHeader::within_bound(Size size) {
    return size.width > 0 && size.height > 0 && size.width <= MAX_SIDE && size.height <= MAX_SIDE &&
           decoded_bytes(size) <= MAX_DECODED_BYTES;
}

bool PictureHeader::read(std::string_view path, std::string_view bytes, Size& out, std::string& error) {
    return is_svg_path(path) ? read_svg(bytes, out, error) : read_png(bytes, out, error);
}

bool PictureHeader::read_png(std::string_view bytes, Size& out, std::string& error) {
    // The signature, then IHDR first of all chunks: length 13, type, width, height.
    constexpr std::size_t IHDR_END = 8 + 4 + 4 + 8;
    // The length test must come first, since the reads after it index up to byte 23 without
    // checking.
    if (bytes.size() < IHDR_END || !bytes.starts_with(PNG_SIGNATURE) || u32_be(bytes, 8) != 13 ||
        bytes.substr(12, 4) != "IHDR") {
        error = "not a PNG picture: no image header";
        return false;
    }
    const std::uint32_t width = u32_be(bytes, 16);
    const std::uint32_t height = u32_be(bytes, 20);
    // The sides are judged while unsigned; above 2^31 - 1 they would not fit the int fields filled
    // below.
    if (width == 0 || height == 0 || width > PNG_MAX_SIDE || height > PNG_MAX_SIDE) {
        error = "PNG picture without a usable size";
        return false;
    }
    return judged({static_cast<int>(width), static_cast<int>(height)}, out, error);
}

bool PictureHeader::read_svg(std::string_view bytes, Size& out, std::string& error) {
    SvgRoot root;
    if (!svg_root(bytes, root)) {
        error = "not an SVG picture: no <svg> root element";
        return false;
    }
    double box_width = 0.0, box_height = 0.0;
    // A malformed viewBox counts as none, so it causes failure only when a side depends on it.
    const bool has_box = root.view_box && view_box_size(*root.view_box, box_width, box_height);
    // Resolves one side. With viewBox "0 0 300 150", a width of "50%", "0" or no width at all
    // gives 300, while "20px" gives 20. A negative or unreadable length fails at once, even when
    // the viewBox could answer.
    const auto side = [&](const std::optional<std::string_view>& given, double box_side, double& pixels) {
        if (given) {
            // A zero length, like a percentage, leaves the side to the viewBox, as the
            // rasteriser does.
            const Length length = svg_length(*given, pixels);
            if (length == Length::pixels && pixels != 0.0) return pixels > 0.0;
            if (length == Length::unusable) return false;
        }
        pixels = box_side;
        return has_box && pixels > 0.0;
    };
    double width = 0.0, height = 0.0;
    if (!side(root.width, box_width, width) || !side(root.height, box_height, height)) {
        error = "SVG picture without a usable size (width and height, or a viewBox)";
        return false;
    }
    return judged({whole_pixels(width), whole_pixels(height)}, out, error);
}

}  // namespace engine
