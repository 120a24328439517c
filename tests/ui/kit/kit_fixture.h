/*
 * Stands in for the engine and shell services that the kit draws on, so a test can state exact
 * positions and feed input without a window. A scope object points the kit's shared services at a
 * texture store, a text measurer and a log that it owns, and resets them when it ends. The host
 * control answers the kit's questions about motion and page state from plain fields a test can
 * set. The free functions build single pointer events to push into a scene tree.
 */
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/control.h"
#include "engine/core/input_event.h"
#include "engine/core/node.h"
#include "engine/core/scene_tree.h"
#include "engine/core/text_measure.h"
#include "support/fake_textures.h"
#include "ui/kit/kit.h"
#include "shell/kit_host.h"

namespace game::kit_test {

using fixture::FakeTexture;
using fixture::FakeTextures;

// Every code point advances half the font size; lines are 1.25 sizes apart; wrapping breaks at
// spaces only.
class FakeMeasure : public engine::TextMeasure {
public:
    static double advance(const engine::TextStyle& style) { return style.font.size * 0.5; }

    std::vector<std::string> wrap_lines(std::string_view text, const engine::TextStyle& style) override {
        std::vector<std::string> lines;
        std::size_t from = 0;
        // Text without a feed still makes one paragraph, and a trailing feed makes an empty last
        // one: "a\n" gives "a" and "". After that feed, from equals the text's size, which substr
        // still accepts.
        while (true) {
            const std::size_t feed = text.find('\n', from);
            const std::string_view paragraph = text.substr(from, feed == std::string_view::npos ? feed : feed - from);
            _wrap(paragraph, style, lines);
            if (feed == std::string_view::npos) break;
            from = feed + 1;
        }
        return lines;
    }
    double line_width(std::string_view line, const engine::TextStyle& style) override {
        double n = 0;
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "出发" counts as 2
        // code points though it is 6 bytes long.
        for (unsigned char c : line) n += (c & 0xC0) != 0x80 ? 1 : 0;
        return n * advance(style);
    }
    double line_height(const engine::TextStyle& style) override { return style.font.size * 1.25 + style.line_spacing; }
    engine::Vector2 measure(std::string_view text, const engine::TextStyle& style) override {
        const auto lines = wrap_lines(text, style);
        double width = 0;
        for (const auto& l : lines) width = std::max(width, line_width(l, style));
        // Spacing belongs between lines, so the share counted after the last line is taken off
        // again. Three lines at size 20 with no spacing give 3 * 25 = 75.
        return {width, lines.size() * line_height(style) - style.line_spacing};
    }

private:
    void _wrap(std::string_view paragraph, const engine::TextStyle& style, std::vector<std::string>& lines) {
        std::string line;
        std::size_t from = 0;
        // The test is <= so that an empty paragraph enters the loop once and still yields one
        // empty line.
        while (from <= paragraph.size()) {
            const std::size_t space = paragraph.find(' ', from);
            const std::string_view word = paragraph.substr(from, space == std::string_view::npos ? space : space - from);
            const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            // A wrap width of 0 turns wrapping off. A word wider than the limit still gets a line
            // of its own, because an empty line takes its first word unchecked; without that check
            // an empty line would be pushed ahead of it.
            if (style.wrap_width > 0 && !line.empty() && line_width(candidate, style) > style.wrap_width) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = candidate;
            }
            if (space == std::string_view::npos) break;
            from = space + 1;
        }
        lines.push_back(line);
    }
};

// Installs fakes on the kit for one test, keeps what it logs, and puts the defaults back after.
class KitScope {
public:
    // The kit receives pointers to this object's members and a callback holding this, so the
    // object must stay in place while installed; that is why copying is deleted. Scopes must not
    // overlap: the end of an inner one would clear the services of the outer one.
    KitScope() {
        KitServices services;
        services.textures = &textures;
        services.text = &measure;
        // The view is turned into an owned string, so the entry outlives the call that logged it.
        services.log = [this](std::string_view line) { log.emplace_back(line); };
        Kit::install(std::move(services));
    }
    ~KitScope() { Kit::install(KitServices{}); }
    KitScope(const KitScope&) = delete;
    KitScope& operator=(const KitScope&) = delete;

    // Every frame and icon the kit asks for, as the shipped package has them.
    void add_shipped_art() {
        for (const char* key : {"panel_dark", "panel_light", "button_dark", "button_primary", "button_yellow",
                                "button_selected", "button_disabled", "slot", "slot_empty", "slot_selected",
                                "bar_track"}) {
            textures.add(std::string(Kit::CONTROLS) + key + ".svg", {64, 64});
        }
        for (const char* suffix : {"common", "rare", "epic", "legendary"}) {
            textures.add(std::string(Kit::CONTROLS) + "slot_rarity_" + suffix + ".svg", {64, 64});
            textures.add(std::string(Kit::CONTROLS) + "panel_dark_rarity_" + suffix + ".svg", {64, 64});
        }
    }

    FakeTextures textures;
    FakeMeasure measure;
    std::vector<std::string> log;
};

// The shell as the kit sees it.
class FakeHost : public engine::Control, public KitHost {
public:
    FakeHost() : engine::Control("App") { set_mouse_filter(engine::MouseFilter::IGNORE); }
    bool reduced_motion() const override { return reduced; }
    bool is_transitioning() const override { return transitioning; }
    engine::Control* active_root() const override { return active; }

    bool reduced = false;
    bool transitioning = false;
    engine::Control* active = nullptr;
};

inline engine::InputEvent touch(int index, bool pressed, engine::Vector2 p, bool canceled = false) {
    return engine::InputEvent::make_touch(index, pressed, p, canceled);
}
inline engine::InputEvent drag(int index, engine::Vector2 p) {
    return engine::InputEvent::make_touch_drag(index, p, {});
}
inline engine::InputEvent left(bool pressed, engine::Vector2 p) {
    return engine::InputEvent::make_mouse_button(engine::MouseButton::LEFT, pressed, p,
                                                 pressed ? engine::MOUSE_MASK_LEFT : 0);
}
inline engine::InputEvent motion(engine::Vector2 p, int mask = 0) {
    return engine::InputEvent::make_mouse_motion(p, {}, mask);
}
// The event is taken by value, so marking the copy leaves the caller's event as it was.
inline engine::InputEvent emulated(engine::InputEvent event) {
    event.emulated = true;
    return event;
}

}  // namespace game::kit_test
