#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <sigc++/sigc++.h>

#include "engine/core/color.h"
#include "engine/core/control.h"
#include "engine/core/vector2.h"

namespace game {

class Button;
class DragScroll;
class KitHost;

// The privacy policy over the whole screen: the policy text of the package in a scrolling list
// of headings and paragraphs, and two buttons that decide. It takes every pointer event on the
// screen, and while visible it takes the keys too: Escape declines, the arrows and the page keys
// scroll, and Enter or Space presses the button that holds the keyboard focus.
class PrivacyReader : public engine::Control {
public:
    static constexpr std::string_view NODE_NAME = "PrivacyReader";
    static constexpr std::string_view POLICY_PATH = "data/privacy_policy.md";
    static constexpr std::string_view TITLE = "《Velquor》隐私政策";
    static constexpr std::string_view READ_FAILED = "隐私政策读取失败，请重新安装游戏后再试。";
    static constexpr std::string_view DECLINE_TEXT = "阅读并不同意";
    static constexpr std::string_view ACCEPT_TEXT = "阅读并同意";

    static constexpr double SHADE_OPACITY = 0.86;
    static constexpr engine::Vector2 PANEL_SIZE{816.0, 492.0};
    static constexpr double TITLE_FONT_SIZE = 28.0;
    static constexpr engine::Vector2 TEXT_AREA_SIZE{744.0, 338.0};
    // Kept free at the right of the text for the scroll bar.
    static constexpr double SCROLL_BAR_MARGIN = 16.0;
    static constexpr double BLOCK_SEPARATION = 13.0;
    static constexpr double LINE_SPACING = 5.0;
    static constexpr double HEADING_FONT_SIZE = 21.0;
    static constexpr double PARAGRAPH_FONT_SIZE = 18.0;
    static constexpr double LINE_STEP = 38.0;

    // One piece of the policy: a heading or a paragraph, with its text.
    struct Block {
        bool heading = false;
        std::string text;
        bool operator==(const Block&) const = default;
    };

    // `package_root` is the game package the policy is read from.
    explicit PrivacyReader(std::filesystem::path package_root);

    // Builds the reader; `app` (may be null) is handed to the scroll container.
    void setup(KitHost* app);

    // The policy text as the reader shows it: line feeds only, trimmed at both ends.
    static std::string normalise(std::string_view text);
    // The blocks of a normalised text: split at every blank line, empty pieces dropped, a piece
    // beginning with "## " a heading without that prefix.
    static std::vector<Block> split_blocks(std::string_view text);

    const std::vector<Block>& blocks() const { return blocks_; }
    // The text could not be read or was blank.
    bool read_failed() const { return read_failed_; }
    DragScroll* scroll() const { return scroll_; }
    Button* decline_button() const { return decline_; }
    Button* accept_button() const { return accept_; }
    // A page key's step: the text area's height less one line step.
    double page_step() const;

    // true for agree, false for decline.
    sigc::signal<void(bool)> decision;

protected:
    void _input(const engine::InputEvent& event) override;

private:
    void _build_text();
    void _scroll_by(double amount);
    void _decide(bool agreed);
    // The other decision button, for keyboard focus.
    Button* _other(const engine::Control* focused) const;
    void _place_focus_ring();

    std::filesystem::path package_root_;
    std::vector<Block> blocks_;
    bool read_failed_ = false;
    // A reader decides once; after that its buttons and keys do nothing.
    bool decided_ = false;
    DragScroll* scroll_ = nullptr;
    Button* decline_ = nullptr;
    Button* accept_ = nullptr;
    engine::Control* focus_ring_ = nullptr;
};

}  // namespace game
