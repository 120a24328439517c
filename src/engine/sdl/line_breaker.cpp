/*
 * Turns UTF-8 text into lines that fit a width as judged by the caller's measuring function. The
 * wrap method first cuts the text at line feeds, then passes each paragraph to wrap_paragraph,
 * which asks libunibreak where breaks are allowed and fills lines greedily. Offsets are in bytes
 * throughout, and cuts are stepped by whole characters. No state is kept between calls apart from
 * the library's one-time setup.
 */
#include "engine/sdl/line_breaker.h"

#include <linebreak.h>
extern "C" {
#include <linebreakdef.h>  // declares its decoders without C linkage
}

#include <mutex>

namespace engine {

namespace {

// Trailing blanks (ASCII space, tab, ideographic space) do not count towards a line's width.
std::string_view trim_trailing_blanks(std::string_view s) {
    while (!s.empty()) {
        if (s.back() == ' ' || s.back() == '\t') {
            s.remove_suffix(1);
        } else if (s.size() >= 3 && s.substr(s.size() - 3) == "\xE3\x80\x80") {
            s.remove_suffix(3);
        } else {
            break;
        }
    }
    return s;
}

// A stray continuation byte or an invalid lead counts as 1, so a scan over malformed text still
// moves forward.
std::size_t utf8_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

void wrap_paragraph(std::string_view p, double width, const LineBreaker::Measure& measure,
                    std::vector<std::string>& out) {
    if (p.empty()) {
        out.emplace_back();
        return;
    }
    std::vector<char> brks(p.size(), LINEBREAK_NOBREAK);
    set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(p.data()), p.size(), "zh", brks.data());
    std::vector<std::size_t> candidates;  // byte offsets where a line may end
    // The verdict for a character sits on its last byte, hence i + 1 as the offset after it. The
    // final byte is skipped because the end of the text is added below in any case. For "ab cd"
    // the candidates are 3 and 5.
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        if (brks[i] == LINEBREAK_ALLOWBREAK || brks[i] == LINEBREAK_MUSTBREAK) candidates.push_back(i + 1);
    }
    candidates.push_back(p.size());

    auto fits = [&](std::size_t from, std::size_t to) {
        // The small tolerance keeps rounding in summed widths from pushing out text that fits
        // exactly.
        return measure(trim_trailing_blanks(p.substr(from, to - from))) <= width + 1e-6;
    };
    std::size_t start = 0;
    std::size_t last_fit = 0;  // 0: nothing fits yet on this line
    std::size_t k = 0;
    while (k < candidates.size()) {
        const std::size_t pos = candidates[k];
        // A forced cut can land exactly on this candidate, which leaves nothing between start and
        // pos.
        if (pos <= start) {
            ++k;
            continue;
        }
        if (fits(start, pos)) {
            last_fit = pos;
            ++k;
            continue;
        }
        // The line ends at the last candidate that fitted. With "ab cd", width 3 and every
        // character 1 wide, offset 3 fits as "ab" and offset 5 does not, so "ab" goes out and "cd"
        // starts the next line.
        if (last_fit > start) {
            out.emplace_back(trim_trailing_blanks(p.substr(start, last_fit - start)));
            start = last_fit;
            last_fit = 0;
            continue;  // the same candidate again, on the new line
        }
        // One unbreakable run wider than the line: cut it between characters, at least one each.
        std::size_t cut = start + utf8_length(static_cast<unsigned char>(p[start]));
        for (std::size_t next = cut; next < pos;) {
            const std::size_t after = next + utf8_length(static_cast<unsigned char>(p[next]));
            if (after > pos || !fits(start, after)) break;
            cut = next = after;
        }
        // A malformed lead byte can claim more bytes than the run has left, so the cut is held to
        // its end.
        if (cut > pos) cut = pos;
        out.emplace_back(trim_trailing_blanks(p.substr(start, cut - start)));
        start = cut;
        last_fit = 0;
    }
    if (start < p.size()) out.emplace_back(trim_trailing_blanks(p.substr(start)));
}

}  // namespace

std::vector<std::string> LineBreaker::split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // The end of the text closes a line just as a line feed does, so "a\r\nb\n" gives "a", "b"
        // and an empty last line.
        if (i == text.size() || text[i] == '\n') {
            std::string_view line = text.substr(start, i - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            lines.emplace_back(line);
            start = i + 1;
        }
    }
    return lines;
}

std::vector<std::string> LineBreaker::wrap(std::string_view text, double width, const Measure& measure) {
    std::vector<std::string> paragraphs = split_lines(text);
    // Written as a negation so that a NaN width also means no wrapping.
    if (!(width > 0.0) || !measure) return paragraphs;
    static std::once_flag once;
    // The library's tables must be set up before set_linebreaks_utf8 runs; call_once makes
    // simultaneous first callers wait for that.
    std::call_once(once, [] { init_linebreak(); });
    std::vector<std::string> out;
    for (const std::string& p : paragraphs) wrap_paragraph(p, width, measure, out);
    return out;
}

std::vector<char32_t> LineBreaker::characters(std::string_view text) {
    std::vector<char32_t> out;
    const auto* bytes = reinterpret_cast<const utf8_t*>(text.data());
    std::size_t at = 0;
    // The decoder advances the offset itself, past one whole character per call.
    while (at < text.size()) {
        const utf32_t c = lb_get_next_char_utf8(bytes, text.size(), &at);
        if (c == EOS) break;  // a sequence cut short at the end
        out.push_back(static_cast<char32_t>(c));
    }
    return out;
}

}  // namespace engine
