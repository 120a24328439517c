#include "engine/core/json_reader.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// Byte iterator that counts how many bytes the lexer has taken, so refusals raised from the
// handler (where the parser gives no position) still report the right line.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator() = default;
    CountingIterator(const char* at, std::size_t* consumed) : at_(at), consumed_(consumed) {}

    reference operator*() const { return *at_; }
    CountingIterator& operator++() {
        ++at_;
        ++*consumed_;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return at_ == other.at_; }
    bool operator!=(const CountingIterator& other) const { return at_ != other.at_; }

private:
    const char* at_ = nullptr;
    std::size_t* consumed_ = nullptr;
};

// The lexer quotes the bytes it stopped on; when those are not UTF-8, write them as \xHH so the
// message itself stays valid text for the log, the screen and JSON.
std::string printable(std::string_view text) {
    static constexpr char HEX_DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = k == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
        }
        if (valid) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\\x";
            out.push_back(HEX_DIGITS[lead >> 4]);
            out.push_back(HEX_DIGITS[lead & 0x0F]);
            ++i;
        }
    }
    return out;
}

// SAX handler that builds the tree itself: numbers as doubles, duplicate keys and excess depth
// refused. The parser is iterative, so with the depth check nothing here recurses on input.
class DomBuilder {
public:
    DomBuilder(Json& root, int max_depth) : root_(root), max_depth_(max_depth) {}

    bool null() { return scalar(Json(nullptr)); }
    bool boolean(bool value) { return scalar(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return scalar(Json(static_cast<double>(value))); }
    bool number_unsigned(Json::number_unsigned_t value) { return scalar(Json(static_cast<double>(value))); }
    bool number_float(Json::number_float_t value, const Json::string_t& /*text*/) {
        return scalar(Json(value));
    }
    bool string(Json::string_t& value) { return scalar(Json(std::move(value))); }
    bool binary(Json::binary_t& /*value*/) {
        refusal_ = "binary values are not JSON";
        return false;
    }

    bool start_object(std::size_t /*size*/) { return open(Json::object()); }
    bool end_object() { return close(); }
    bool start_array(std::size_t /*size*/) { return open(Json::array()); }
    bool end_array() { return close(); }

    bool key(Json::string_t& name) {
        auto& members = stack_.back()->get_ref<Json::object_t&>();
        const auto [at, added] = members.try_emplace(std::move(name));  // leaves `name` when it exists
        if (!added) {
            refusal_ = "duplicate key " + Json(name).dump();
            return false;
        }
        slot_ = &at->second;
        return true;
    }

    bool parse_error(std::size_t position, const std::string& /*token*/,
                     const nlohmann::detail::exception& error) {
        parse_error_ = true;
        error_position_ = position;
        error_text_ = describe(error.what());
        return false;
    }

    bool parse_error_seen() const { return parse_error_; }
    std::size_t error_position() const { return error_position_; }
    const std::string& error_text() const { return error_text_; }
    const std::string& refusal() const { return refusal_; }

private:
    // nlohmann's what() is "[json.exception.<kind>.<id>] parse error at line L, column C: <text>";
    // the line is reported by us, so keep only the text.
    static std::string describe(std::string_view what) {
        if (!what.empty() && what.front() == '[') {
            const std::size_t close_at = what.find("] ");
            if (close_at != std::string_view::npos) what.remove_prefix(close_at + 2);
        }
        if (what.starts_with("parse error")) {
            const std::size_t colon = what.find(": ");
            if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
        }
        return printable(what);
    }

    Json* put(Json&& value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& parent = *stack_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        *slot_ = std::move(value);
        return slot_;
    }
    bool scalar(Json&& value) {
        put(std::move(value));
        return true;
    }

    bool open(Json&& container) {
        if (static_cast<std::int64_t>(stack_.size()) >= max_depth_) {
            refusal_ = "nesting deeper than " + std::to_string(max_depth_) + " levels";
            return false;
        }
        stack_.push_back(put(std::move(container)));
        return true;
    }

    bool close() {
        stack_.pop_back();
        return true;
    }

    Json& root_;
    const int max_depth_;
    std::vector<Json*> stack_;
    Json* slot_ = nullptr;
    bool parse_error_ = false;
    std::size_t error_position_ = 0;
    std::string error_text_;
    std::string refusal_;
};

}  // namespace

JsonReader::JsonReader(int max_depth) : max_depth_(std::max(max_depth, 0)) {}

const std::string& JsonReader::last_error() const { return last_error_; }

int JsonReader::max_depth() const { return max_depth_; }

void JsonReader::_fail(std::string_view text, std::string_view source, std::size_t offset,
                       const std::string& description) {
    // `offset` is the byte the fault was found at; a newline there still belongs to the line
    // before it, so only the bytes before it count.
    const std::size_t end = std::min(offset, text.size());
    const auto newlines = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n');
    last_error_.assign(source);
    last_error_ += ':';
    last_error_ += std::to_string(newlines + 1);
    last_error_ += ' ';
    last_error_ += description;
}

bool JsonReader::parse(std::string_view text, std::string_view source, Json& out) {
    last_error_.clear();
    std::size_t skipped = 0;
    if (text.starts_with(UTF8_BOM)) skipped = UTF8_BOM.size();
    const std::string_view body = text.substr(skipped);
    if (body.empty()) {
        _fail(text, source, 0, "empty text; expected a JSON value");
        return false;
    }
    // The parser would skip a second mark as its own, and it takes a NUL byte for the end of the
    // text, so whatever follows one would go unread.
    if (body.starts_with(UTF8_BOM)) {
        _fail(text, source, skipped, "a second byte-order mark");
        return false;
    }
    if (const std::size_t nul = body.find('\0'); nul != std::string_view::npos) {
        _fail(text, source, skipped + nul, "NUL byte in the text");
        return false;
    }

    Json result;
    DomBuilder builder(result, max_depth_);
    std::size_t consumed = 0;
    bool ok = false;
    try {
        CountingIterator first(body.data(), &consumed);
        CountingIterator last(body.data() + body.size(), &consumed);
        ok = Json::sax_parse(first, last, &builder, nlohmann::detail::input_format_t::json, true, false);
    } catch (const std::exception& error) {
        _fail(text, source, skipped + consumed, std::string("cannot parse JSON: ") + error.what());
        return false;
    }
    if (ok) {
        out = std::move(result);
        return true;
    }
    if (builder.parse_error_seen()) {
        // The parser's position counts the byte it stopped on (or one past the end at end of input).
        const std::size_t at = builder.error_position() == 0 ? 0 : builder.error_position() - 1;
        _fail(text, source, skipped + at, builder.error_text());
    } else {
        const std::size_t at = consumed == 0 ? 0 : consumed - 1;
        _fail(text, source, skipped + at, builder.refusal().empty() ? "invalid JSON" : builder.refusal());
    }
    return false;
}

}  // namespace engine
