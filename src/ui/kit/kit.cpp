/*
 * Builds ready-styled controls and looks up the pictures, fonts and text sizes they use, all
 * through one process-wide set of services. A factory configures a control while it still owns it,
 * then `place` hands it to the parent and returns a plain pointer, or null if that fails.
 * `install` comes before any use that needs real pictures or measurements; until then the lookups
 * return null or an estimate. The rarity and badge helpers work on controls that already exist.
 */
#include "ui/kit/kit.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>

#include "core/config/config_catalog.h"
#include "engine/core/text_measure.h"
#include "engine/core/texture.h"
#include "engine/core/texture_source.h"
#include "ui/kit/button.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/texture_rect.h"

namespace game {

using engine::Control;
using engine::Node;
using engine::Rect2;
using engine::Side;
using engine::Vector2;
using DrawMode = BaseButton::DrawMode;

namespace {

struct Installed {
    KitServices services;
    // Paths of missing pictures already logged.
    std::set<std::string, std::less<>> logged;
};

// The local static is built at the first call, so it is ready even when another static object's
// constructor asks for it.
Installed& installed() {
    static Installed state;
    return state;
}

// Places a new control and hands it to its parent; null (and nothing made) without a parent.
template <class T>
T* place(Node* parent, std::unique_ptr<T> control, const Rect2& rect) {
    if (!parent) return nullptr;
    // Taken before the move empties `control`. If `add_child` refuses, the caller gets null rather
    // than a pointer to a control that has no place in the tree.
    T* raw = control.get();
    raw->set_rect(rect);
    return parent->add_child(std::move(control)) ? raw : nullptr;
}

std::string joined(std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string out;
    out.reserve(a.size() + b.size() + c.size());
    out.append(a).append(b).append(c);
    return out;
}

void append_tooltip_line(Control* control, std::string_view line) {
    std::string tooltip = control->get_tooltip_text();
    if (!tooltip.empty()) tooltip += '\n';
    tooltip += line;
    control->set_tooltip_text(std::move(tooltip));
}

// Clamps first, then rounds to the nearest byte: 0.5 gives 127.5 and so 128, while 1.2 gives 255.
int channel_byte(float c) { return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

// Compares bytes so that small float differences do not matter, and leaves alpha out, so a faded
// colour still matches.
bool same_rgb(engine::Color a, engine::Color b) {
    return channel_byte(a.r) == channel_byte(b.r) && channel_byte(a.g) == channel_byte(b.g) &&
           channel_byte(a.b) == channel_byte(b.b);
}

}  // namespace

void Kit::install(KitServices services) {
    Installed& state = installed();
    state.services = std::move(services);
    // What was missing from the old source may exist in the new one, so reporting starts afresh.
    state.logged.clear();
}

const KitServices& Kit::services() { return installed().services; }

std::shared_ptr<engine::Texture> Kit::texture(std::string_view path) {
    engine::TextureSource* source = installed().services.textures;
    if (!source || path.empty()) return nullptr;
    std::shared_ptr<engine::Texture> picture = source->get(path);
    // An empty picture counts as missing, which lets callers test for null alone.
    if (!picture || picture->is_empty()) return nullptr;
    return picture;
}

std::shared_ptr<engine::Texture> Kit::art_texture(std::string_view path) {
    std::shared_ptr<engine::Texture> picture = texture(path);
    Installed& state = installed();
    // With no source installed nothing is known to be missing.
    if (picture || path.empty() || !state.services.textures) return picture;
    // A control may ask for the same missing picture on every draw; only the first request is
    // logged.
    if (state.logged.find(path) != state.logged.end()) return nullptr;
    // Recorded before the log call, so a log handler that asks for the same picture does not come
    // back here endlessly.
    state.logged.emplace(path);
    const std::string line = joined("ui: missing picture ", path);
    if (state.services.log) state.services.log(line);
    else std::cerr << line << '\n';
    return nullptr;
}

engine::TextStyle Kit::text_style(double font_size, engine::Color color) {
    engine::TextStyle style;
    style.font = installed().services.font;
    // Changes the copy in `style`; the installed font keeps its own size.
    style.font.size = font_size;
    style.color = color;
    return style;
}

Vector2 Kit::measure(std::string_view text, const engine::TextStyle& style) {
    if (engine::TextMeasure* measure = installed().services.text) return measure->measure(text, style);
    // Without a measurer the width is unknown and given as 0, and the height is one estimated
    // line: size 20 gives 24.
    return {0.0, style.font.size * 1.2};
}

TextureRect* Kit::art(Node* parent, std::string_view path, const Rect2& rect) {
    auto picture = std::make_unique<TextureRect>();
    picture->set_texture_path(std::string(path));
    // Pictures are often laid over a button, as in `slot`, and must let the pointer through to it.
    picture->set_mouse_filter(engine::MouseFilter::IGNORE);
    return place(parent, std::move(picture), rect);
}

TextureRect* Kit::icon(Node* parent, std::string_view key, const Rect2& rect) {
    return art(parent, joined(ICONS, key, ".png"), rect);
}

Frame Kit::style(std::string_view key, double margin) {
    Frame frame(joined(CONTROLS, key, ".svg"), margin);
    frame.set_content_margin_all(CONTENT_MARGIN);
    return frame;
}

Panel* Kit::panel(Node* parent, const Rect2& rect, bool light) {
    auto box = std::make_unique<Panel>();
    box->set_frame(style(light ? "panel_light" : "panel_dark"));
    return place(parent, std::move(box), rect);
}

Label* Kit::label(Node* parent, std::string_view text, const Rect2& rect, double font_size, engine::Color color,
                  engine::HorizontalAlignment align) {
    auto line = std::make_unique<Label>();
    line->set_text(std::string(text));
    line->set_font_size(font_size);
    line->set_color(color);
    line->set_align(align);
    line->set_vertical_align(VerticalAlignment::center);
    line->set_mouse_filter(engine::MouseFilter::IGNORE);
    return place(parent, std::move(line), rect);
}

Label* Kit::paragraph(Node* parent, std::string_view text, const Rect2& rect, double font_size, engine::Color color) {
    Label* block = label(parent, text, rect, font_size, color);
    if (!block) return nullptr;
    // Replaces the centred single-line setup that `label` gave the control, after it has been
    // placed.
    block->set_autowrap(true);
    block->set_vertical_align(VerticalAlignment::top);
    return block;
}

Button* Kit::button(Node* parent, std::string_view name, std::string_view text, const Rect2& rect,
                    std::function<void()> callback, std::string_view icon_key, std::string_view kind,
                    double font_size) {
    auto made = std::make_unique<Button>(std::string(name));
    // Stays usable after `made` is moved into the parent, so the callback can be connected once
    // placing has succeeded.
    Button* b = made.get();
    b->set_text(std::string(text));
    b->set_font_size(font_size);
    b->set_focus_mode(engine::FocusMode::NONE);
    b->set_frame(DrawMode::NORMAL, style(joined("button_", kind)));
    b->set_frame(DrawMode::HOVER, style("button_selected"));
    b->set_frame(DrawMode::PRESSED, style("button_selected"));
    b->set_frame(DrawMode::DISABLED, style("button_disabled"));
    // Short buttons give their height to the text rather than to the frame's margins.
    const double vertical = std::min(CONTENT_MARGIN, std::max(0.0, (rect.size.y - 34.0) / 2.0));
    // A button 44 high gets at most (44 - 34) / 2 = 5 above and below, one of 34 or less gets 0,
    // and a tall one stops at CONTENT_MARGIN. The side margins stay as `style` set them.
    for (DrawMode mode : {DrawMode::NORMAL, DrawMode::HOVER, DrawMode::PRESSED, DrawMode::DISABLED}) {
        b->frame(mode).set_content_margin(Side::TOP, vertical);
        b->frame(mode).set_content_margin(Side::BOTTOM, vertical);
    }
    // INK is used only on these two kinds and only in the normal look, because hover and press
    // swap the frame for `button_selected`.
    const bool light = kind == "primary" || kind == "yellow";
    b->set_font_color(DrawMode::NORMAL, light ? INK : PAPER);
    b->set_font_color(DrawMode::HOVER, PAPER);
    b->set_font_color(DrawMode::PRESSED, PAPER);
    b->set_font_color(DrawMode::DISABLED, MUTED);
    if (!icon_key.empty()) b->set_icon_path(joined(ICONS, icon_key, ".png"));
    if (!place(parent, std::move(made), rect)) return nullptr;
    b->set_size(rect.size);
    // An empty callback is left unconnected, since calling an empty `std::function` throws.
    if (callback) b->pressed.connect(std::move(callback));
    return b;
}

// Starts from `button` and replaces the normal and hover frames; the pressed and disabled looks
// stay those of a plain button. `selected` takes precedence over an empty path, so a selected slot
// without a picture still shows `slot_selected`.
Button* Kit::slot(Node* parent, std::string_view name, const Rect2& rect, std::string_view image_path,
                  std::int64_t count, std::function<void()> callback, bool selected, const Rect2& art_rect) {
    Button* b = button(parent, name, "", rect, std::move(callback));
    if (!b) return nullptr;
    const char* normal = selected ? "slot_selected" : image_path.empty() ? "slot_empty" : "slot";
    b->set_frame(DrawMode::NORMAL, style(normal, SLOT_MARGIN));
    b->set_frame(DrawMode::HOVER, style("slot_selected", SLOT_MARGIN));
    // Without a picture the count is not shown either.
    if (image_path.empty()) return b;
    const Vector2 size = rect.size;
    // An `art_rect` without area means the default placement: a 64 by 64 slot gets a 48 by 48
    // picture at (8, 6).
    art(b, image_path, art_rect.area() > 0.0 ? art_rect : Rect2(8.0, 6.0, size.x - 16.0, size.y - 16.0));
    if (count > 1) {
        // On a small slot a full-size mark with its thick outline hides half the icon: there it
        // shrinks into the bottom corner.
        const bool small = size.y < SMALL_SLOT;
        // The full-size mark on a 100 by 100 slot is 86 by 26 at (6, 70), ending 8 from the right
        // and 4 from the bottom. The small one ends 4 from the right and 1 from the bottom.
        const Rect2 mark = small ? Rect2(4.0, size.y - 19.0, size.x - 8.0, 18.0) : Rect2(6.0, size.y - 30.0, size.x - 14.0, 26.0);
        Label* number = label(b, "×" + std::to_string(count), mark, small ? 13.0 : 18.0, PAPER,
                              engine::HorizontalAlignment::right);
        number->set_outline(small ? 3.0 : 5.0, INK);
    }
    return b;
}

void Kit::equipped_badge(Button* slot_button) {
    if (!slot_button) return;
    slot_button->set_frame(DrawMode::NORMAL, style("slot_selected", SLOT_MARGIN));
    // Replaces the whole tooltip, while `item_marks` appends to it, so both texts show only if
    // this runs first. The normal frame belongs to whichever of the two ran last.
    slot_button->set_tooltip_text(std::string(EQUIPPED_TOOLTIP));
    Panel* badge = panel(slot_button, {4.0, 4.0, 28.0, 26.0});
    badge->set_name("EquippedBadge");
    badge->set_mouse_filter(engine::MouseFilter::IGNORE);
    Frame flat;
    flat.bg_color = CYAN;
    flat.border_width = 2.0;
    flat.border_color = INK;
    flat.corner_radius = 7.0;
    // Takes the place of the nine-patch frame that `panel` set.
    badge->set_frame(flat);
    label(badge, "✓", {0.0, -2.0, 28.0, 26.0}, 21.0, INK, engine::HorizontalAlignment::center);
}

engine::Color Kit::rarity_color(const ConfigCatalog& catalog, std::string_view rarity_id) {
    const auto row = catalog.get<RarityDef>(rarity_id);
    if (!row) return PAPER;
    const std::string& token = row->color_token();
    // Tokens are compared exactly as the config writes them; another spelling falls through to
    // PAPER, as an unknown rarity does.
    if (token == "电青") return CYAN;
    if (token == "珊瑚红") return RED;
    if (token == "信号黄") return YELLOW;
    return PAPER;
}

// Leads from the colour back to the art name, so it must know the same colours as `rarity_color`.
// A new rarity colour needs a line in both, or its items get the common border.
std::string_view Kit::rarity_suffix(engine::Color color) {
    if (same_rgb(color, CYAN)) return "rare";
    if (same_rgb(color, RED)) return "epic";
    if (same_rgb(color, YELLOW)) return "legendary";
    return "common";
}

// Sets all four looks of a button, so the border survives hover, press and disabling. Null, or a
// control that is neither a button nor a panel, is left alone.
void Kit::rarity_border(Control* control, engine::Color color) {
    const std::string_view suffix = rarity_suffix(color);
    if (auto* b = dynamic_cast<Button*>(control)) {
        for (DrawMode mode : {DrawMode::NORMAL, DrawMode::HOVER, DrawMode::PRESSED, DrawMode::DISABLED}) {
            b->set_frame(mode, style(joined("slot_rarity_", suffix), SLOT_MARGIN));
        }
    } else if (auto* p = dynamic_cast<Panel*>(control)) {
        p->set_frame(style(joined("panel_dark_rarity_", suffix)));
    }
}

// An unknown item changes nothing; an unknown rarity still gets a border but no tooltip line. Call
// it once per control, because each call appends its lines again and, when locked, adds another
// badge.
void Kit::item_marks(Control* control, const ConfigCatalog& catalog, std::string_view item_id, bool locked) {
    if (!control) return;
    const auto item = catalog.get_item(item_id);
    if (!item) return;
    rarity_border(control, rarity_color(catalog, item->rarity_id()));
    if (const auto rarity = catalog.get<RarityDef>(item->rarity_id())) {
        append_tooltip_line(control, catalog.text(rarity->name_key()));
    }
    if (!locked) return;
    auto made = std::make_unique<Control>("LockedBadge");
    Control* badge = made.get();
    badge->set_mouse_filter(engine::MouseFilter::IGNORE);
    control->add_child(std::move(made));
    // Both side anchors sit on the right edge, so the badge follows it when the control is
    // resized. On a control 100 wide it spans x 69 to 96, which is the 27 of the lock picture.
    badge->set_anchor(Side::LEFT, 1.0, true);
    badge->set_anchor(Side::RIGHT, 1.0, true);
    badge->set_offset(Side::LEFT, -31.0);
    badge->set_offset(Side::TOP, 4.0);
    badge->set_offset(Side::RIGHT, -4.0);
    badge->set_offset(Side::BOTTOM, 30.0);
    // Uses `art` directly because `icon` would append `.png`.
    TextureRect* lock = art(badge, joined(ICONS, "lock.svg"), {0.0, 0.0, 27.0, 26.0});
    lock->set_name("LockIcon");
    lock->set_anchors_preset(engine::LayoutPreset::FULL_RECT, true);
    lock->set_offset(Side::LEFT, 0.0);
    lock->set_offset(Side::TOP, 0.0);
    lock->set_offset(Side::RIGHT, 0.0);
    lock->set_offset(Side::BOTTOM, 0.0);
    append_tooltip_line(control, LOCKED_TOOLTIP);
}

}  // namespace game
