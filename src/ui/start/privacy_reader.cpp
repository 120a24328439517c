/*
 * Shows a text over the screen and reports one yes or no through `decision`. setup() builds the
 * children and reads the text through normalise() and split_blocks(); if no block comes out, a
 * message takes its place and the accept button is disabled. Buttons and keys both end in
 * _decide(), which lets only the first answer through. The key handler works on the children made
 * by setup(), so it ignores every event before that.
 */
#include "ui/start/privacy_reader.h"

#include <algorithm>

#include "engine/core/canvas.h"
#include "engine/core/input_event.h"
#include "engine/core/package_files.h"
#include "engine/core/scene_tree.h"
#include "ui/kit/button.h"
#include "ui/kit/drag_scroll.h"
#include "ui/kit/frame.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/text_block.h"

namespace game {

using engine::Control;
using engine::Key;
using engine::Rect2;
using engine::Side;

namespace {

constexpr Rect2 TITLE_RECT{0, 16, PrivacyReader::PANEL_SIZE.x, 44};
// Left edge (816 - 744) / 2 = 36; the text ends at 72 + 338 = 410, 14 above the buttons.
constexpr Rect2 TEXT_RECT{(PrivacyReader::PANEL_SIZE.x - PrivacyReader::TEXT_AREA_SIZE.x) / 2.0, 72,
                          PrivacyReader::TEXT_AREA_SIZE.x, PrivacyReader::TEXT_AREA_SIZE.y};
constexpr double BUTTON_WIDTH = 220.0;
constexpr double BUTTON_HEIGHT = 52.0;
constexpr double BUTTON_GAP = 24.0;
constexpr double BUTTON_TOP = 424.0;
constexpr double FOCUS_RING_OUTSET = 4.0;

// Compared character by character: std::isspace would need a cast for the bytes of UTF-8 text,
// which are negative where char is signed.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

PrivacyReader::PrivacyReader(std::filesystem::path package_root)
    : Control(std::string(NODE_NAME)), package_root_(std::move(package_root)) {
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    set_mouse_filter(engine::MouseFilter::STOP);
}

std::string PrivacyReader::normalise(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops only the carriage return of a pair, so a lone one inside the text stays.
        // split_blocks() depends on this: "\r\n\r\n" holds no "\n\n" to split at.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i]);
    }
    std::size_t begin = 0, end = out.size();
    while (begin < end && is_blank(out[begin])) ++begin;
    while (end > begin && is_blank(out[end - 1])) --end;
    // For a text of blanks alone begin meets end, and the result is empty.
    return out.substr(begin, end - begin);
}

std::vector<PrivacyReader::Block> PrivacyReader::split_blocks(std::string_view text) {
    static constexpr std::string_view BLANK_LINE = "\n\n";
    static constexpr std::string_view HEADING = "## ";
    std::vector<Block> blocks;
    std::size_t from = 0;
    // A `from` equal to the size is still valid for find and substr; it gives an empty last piece
    // and ends the loop. "## A\n\n\n\nB" yields heading "A", an empty piece that is dropped, and
    // paragraph "B".
    while (from <= text.size()) {
        const std::size_t at = text.find(BLANK_LINE, from);
        const std::string_view piece = text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        if (!piece.empty()) {
            if (piece.starts_with(HEADING)) blocks.push_back({true, std::string(piece.substr(HEADING.size()))});
            else blocks.push_back({false, std::string(piece)});
        }
        if (at == std::string_view::npos) break;
        from = at + BLANK_LINE.size();
    }
    return blocks;
}

void PrivacyReader::setup(KitHost* app) {
    // A set scroll_ marks the reader as built; a second call would add every child again.
    if (scroll_) return;

    auto* shade = add<Control>("Shade");
    shade->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    shade->set_mouse_filter(engine::MouseFilter::STOP);
    shade->draw_callback = [shade](engine::Canvas& canvas) {
        canvas.draw_rect({{}, shade->get_size()}, Kit::INK.with_alpha(static_cast<float>(SHADE_OPACITY)));
    };

    Panel* panel = Kit::panel(this, {{}, PANEL_SIZE});
    panel->set_name("Panel");
    // Centred on the screen whatever its size.
    for (Side side : {Side::LEFT, Side::TOP, Side::RIGHT, Side::BOTTOM}) panel->set_anchor(side, 0.5);
    // With all anchors at the middle, offsets count from the screen's centre: 408 to each side,
    // 246 up and down.
    panel->set_offset(Side::LEFT, -PANEL_SIZE.x / 2.0);
    panel->set_offset(Side::RIGHT, PANEL_SIZE.x / 2.0);
    panel->set_offset(Side::TOP, -PANEL_SIZE.y / 2.0);
    panel->set_offset(Side::BOTTOM, PANEL_SIZE.y / 2.0);

    Kit::label(panel, TITLE, TITLE_RECT, TITLE_FONT_SIZE, Kit::PAPER, engine::HorizontalAlignment::center)
        ->set_name("Title");

    scroll_ = panel->add<DragScroll>("PolicyText");
    scroll_->app = app;
    scroll_->set_rect(TEXT_RECT);
    scroll_->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    // Needs scroll_ to hold the blocks, and must run before the buttons are made because it sets
    // read_failed_, which decides whether accept is enabled and can take focus.
    _build_text();

    // (816 - 440 - 24) / 2 = 176, so decline spans 176 to 396 and accept 420 to 640, with 176 left
    // over on the right.
    const double left = (PANEL_SIZE.x - 2.0 * BUTTON_WIDTH - BUTTON_GAP) / 2.0;
    decline_ = Kit::button(panel, "Decline", DECLINE_TEXT, {left, BUTTON_TOP, BUTTON_WIDTH, BUTTON_HEIGHT},
                           [this] { _decide(false); });
    accept_ = Kit::button(panel, "Accept", ACCEPT_TEXT,
                          {left + BUTTON_WIDTH + BUTTON_GAP, BUTTON_TOP, BUTTON_WIDTH, BUTTON_HEIGHT},
                          [this] { _decide(true); }, {}, "primary");
    // Without a policy to read there is nothing to agree to.
    accept_->set_disabled(read_failed_);

    focus_ring_ = panel->add<Control>("FocusRing");
    // The ring covers the whole button, so it must let pointer events through to it.
    focus_ring_->set_mouse_filter(engine::MouseFilter::IGNORE);
    focus_ring_->hide();
    focus_ring_->draw_callback = [ring = focus_ring_](engine::Canvas& canvas) {
        Frame frame;
        frame.border_width = 2.0;
        frame.border_color = Kit::CYAN;
        frame.corner_radius = 12.0;
        frame.draw(canvas, {{}, ring->get_size()});
    };
    decline_->set_focus_mode(engine::FocusMode::ALL);
    accept_->set_focus_mode(read_failed_ ? engine::FocusMode::NONE : engine::FocusMode::ALL);
    for (Button* button : {decline_, accept_}) {
        // Both signals lead to the same method, which asks the buttons for their focus instead of
        // tracking it, so the order of leaving and entering does not matter.
        button->focus_entered.connect(sigc::mem_fun(*this, &PrivacyReader::_place_focus_ring));
        button->focus_exited.connect(sigc::mem_fun(*this, &PrivacyReader::_place_focus_ring));
    }
}

void PrivacyReader::_build_text() {
    std::string text;
    engine::PackageFiles files(package_root_);
    if (files.read(POLICY_PATH, text)) blocks_ = split_blocks(normalise(text));
    // Judged before the message is put in, or the message would count as a policy. An unreadable
    // file and a blank one end up the same here.
    read_failed_ = blocks_.empty();
    if (read_failed_) blocks_ = {{false, std::string(READ_FAILED)}};

    auto* content = scroll_->add<Control>("Blocks");
    const double width = TEXT_AREA_SIZE.x - SCROLL_BAR_MARGIN;
    double y = 0.0;
    int index = 0;
    for (const Block& block : blocks_) {
        auto* piece = content->add<TextBlock>((block.heading ? "Heading" : "Paragraph") + std::to_string(index++));
        piece->set_text(block.text);
        piece->style = Kit::text_style(block.heading ? HEADING_FONT_SIZE : PARAGRAPH_FONT_SIZE,
                                       block.heading ? Kit::CYAN : Kit::PAPER);
        piece->style.line_spacing = LINE_SPACING;
        piece->wrap = true;
        // The height of 1 lasts only until the text has been measured below.
        piece->set_rect({0.0, y, width, 1.0});
        const double height = Kit::measure(block.text, piece->drawn_style()).y;
        piece->set_size({width, height});
        y += height + BLOCK_SEPARATION;
    }
    // The last block has no gap after it: heights 30 and 50 bring y to 106, and the content is 93
    // high.
    content->set_custom_minimum_size({0.0, std::max(0.0, y - BLOCK_SEPARATION)});
}

double PrivacyReader::page_step() const {
    const double view = scroll_ ? scroll_->get_size().y : TEXT_AREA_SIZE.y;
    // 338 - 38 = 300, so a strip one line step high stays in view from page to page.
    return std::max(0.0, view - LINE_STEP);
}

void PrivacyReader::_scroll_by(double amount) {
    if (scroll_) scroll_->set_scroll_vertical(scroll_->get_scroll_vertical() + amount);
}

void PrivacyReader::_decide(bool agreed) {
    if (decided_) return;
    // Set before the signal goes out, so a handler that leads back here cannot cause a second
    // answer.
    decided_ = true;
    decision.emit(agreed);
}

Button* PrivacyReader::_other(const Control* focused) const {
    if (focused == decline_) return accept_;
    if (focused == accept_) return decline_;
    return nullptr;
}

void PrivacyReader::_place_focus_ring() {
    if (!focus_ring_) return;
    Button* focused = nullptr;
    for (Button* button : {decline_, accept_}) {
        if (button && button->has_focus()) focused = button;
    }
    focus_ring_->set_visible(focused != nullptr);
    if (focused) {
        const engine::Vector2 outset{FOCUS_RING_OUTSET, FOCUS_RING_OUTSET};
        // Ring and buttons share the panel as parent, so positions carry over directly. Decline at
        // (176, 424), 220 by 52, gets a ring at (172, 420), 228 by 60.
        focus_ring_->set_rect({focused->get_position() - outset, focused->get_size() + outset * 2.0});
    }
}

void PrivacyReader::_input(const engine::InputEvent& event) {
    if (!scroll_ || !is_visible_in_tree() || !event.is_key() || !event.pressed) return;
    // Fetched before any key acts, because a handler of `decision` may take the reader out of the
    // tree before the last line needs it.
    engine::SceneTree* tree = get_tree();
    Control* focused = tree->get_focus_owner();
    switch (event.key) {
        case Key::ESCAPE: _decide(false); break;
        case Key::DOWN: _scroll_by(LINE_STEP); break;
        case Key::UP: _scroll_by(-LINE_STEP); break;
        case Key::PAGE_DOWN: _scroll_by(page_step()); break;
        case Key::PAGE_UP: _scroll_by(-page_step()); break;
        case Key::TAB:
        case Key::LEFT:
        case Key::RIGHT: {
            // Focus moves from each button to the other; from neither it comes to the first.
            Button* next = _other(focused);
            if (!next) next = decline_;
            // With accept disabled the focus stays on decline, yet the key still counts as
            // handled.
            if (!next->is_disabled()) next->grab_focus();
            break;
        }
        case Key::ENTER:
        case Key::SPACE: {
            Button* button = focused == decline_ ? decline_ : focused == accept_ ? accept_ : nullptr;
            // A held key's repeats press nothing, so Enter kept down from an earlier screen cannot
            // decide. This return leaves the event unhandled.
            if (!button || event.echo || button->is_disabled()) return;
            button->pressed.emit();
            break;
        }
        default: return;
    }
    tree->set_input_as_handled();
}

}  // namespace game
