#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/rect2.h"
#include "engine/core/text_style.h"
#include "ui/kit/frame.h"
#include "ui/kit/kit_services.h"

namespace engine {
class Control;
class Node;
class Texture;
}  // namespace engine

namespace game {

class Button;
class ConfigCatalog;
class Label;
class Panel;
class TextureRect;

// The widget kit: how every panel, label, paragraph, button, item slot and picture of the game
// looks and behaves, as stateless builders and constants. Each builder makes one control, places
// it at `rect` (logical units of the 960 x 540 page, in the parent's space), adds it to `parent`
// and returns it, so callers may rename it, change its tooltip or connect more handlers.
//
// The kit draws and measures through the services installed once with `install` (pictures by
// package path, text metrics, the interface face); until then pictures are missing and text has
// no width. Every frame it builds is a new value owned by its control.
class Kit {
public:
    Kit() = delete;

    // Palette.
    static constexpr engine::Color INK = engine::Color::from_hex("171629");
    static constexpr engine::Color PAPER = engine::Color::from_hex("fff2d5");
    static constexpr engine::Color CYAN = engine::Color::from_hex("3dddd7");
    static constexpr engine::Color GREEN = engine::Color::from_hex("b5f044");
    static constexpr engine::Color YELLOW = engine::Color::from_hex("ffd34e");
    static constexpr engine::Color RED = engine::Color::from_hex("ff5c68");
    // Disabled button text, and whatever a page shows as not available: at least 4.5:1 on the
    // dark panels and buttons it is drawn on, so secondary text stays readable.
    static constexpr engine::Color MUTED = engine::Color::from_hex("aab4c4");

    // Asset folders: a frame key k is CONTROLS + k + ".svg", an icon key k is ICONS + k + ".png".
    static constexpr std::string_view CONTROLS = "assets/ui/controls/";
    static constexpr std::string_view ICONS = "assets/ui/icons/";

    static constexpr double PAGE_WIDTH = 960.0;
    static constexpr double PAGE_HEIGHT = 540.0;
    static constexpr double FRAME_MARGIN = 20.0;
    static constexpr double SLOT_MARGIN = 16.0;
    // Slots lower than this get the small count mark.
    static constexpr double SMALL_SLOT = 80.0;
    static constexpr double CONTENT_MARGIN = 12.0;
    static constexpr double DEFAULT_FONT_SIZE = 18.0;
    static constexpr double BUTTON_FONT_SIZE = 20.0;
    static constexpr std::string_view EQUIPPED_TOOLTIP = "已装备";
    static constexpr std::string_view LOCKED_TOOLTIP = "同名物品已锁定，一键出售会保留";

    // Services. `install` replaces them (and forgets which missing pictures were logged).
    static void install(KitServices services);
    static const KitServices& services();

    // The image stored at `path`, or null when no such resource exists; never an error.
    static std::shared_ptr<engine::Texture> texture(std::string_view path);
    // The same for a picture a control is about to draw: a missing one is logged once (nothing is
    // logged while no picture source is installed).
    static std::shared_ptr<engine::Texture> art_texture(std::string_view path);
    // The kit's face at a size and colour.
    static engine::TextStyle text_style(double font_size, engine::Color color);
    // The laid-out size of a text (zero width without a text measure).
    static engine::Vector2 measure(std::string_view text, const engine::TextStyle& style);

    // A picture at `rect`, fitted and centred, transparent to pointer input.
    static TextureRect* art(engine::Node* parent, std::string_view path, const engine::Rect2& rect);
    static TextureRect* icon(engine::Node* parent, std::string_view key, const engine::Rect2& rect);
    // A nine-patch of CONTROLS + key + ".svg" with border slices `margin` wide and content
    // margins of 12; a missing file gives a frame without a picture.
    static Frame style(std::string_view key, double margin = FRAME_MARGIN);
    // A panel in the dark (or light) frame; it stops pointer input.
    static Panel* panel(engine::Node* parent, const engine::Rect2& rect, bool light = false);
    // A text centred vertically in `rect`, transparent to pointer input.
    static Label* label(engine::Node* parent, std::string_view text, const engine::Rect2& rect,
                        double font_size = DEFAULT_FONT_SIZE, engine::Color color = PAPER,
                        engine::HorizontalAlignment align = engine::HorizontalAlignment::left);
    // A label wrapped at word boundaries within the width of `rect`, aligned to the top.
    static Label* paragraph(engine::Node* parent, std::string_view text, const engine::Rect2& rect,
                            double font_size = DEFAULT_FONT_SIZE, engine::Color color = PAPER);
    // The standard button. Kinds: "dark", "primary", "yellow", "selected". An empty `callback`
    // leaves it without a handler.
    static Button* button(engine::Node* parent, std::string_view name, std::string_view text,
                          const engine::Rect2& rect, std::function<void()> callback, std::string_view icon_key = {},
                          std::string_view kind = "dark", double font_size = BUTTON_FONT_SIZE);
    // An item slot: a dark button with the picture and, above one, the count.
    static Button* slot(engine::Node* parent, std::string_view name, const engine::Rect2& rect,
                        std::string_view image_path, std::int64_t count, std::function<void()> callback,
                        bool selected = false, const engine::Rect2& art_rect = {});
    // Marks an item slot as holding equipped gear.
    static void equipped_badge(Button* slot_button);
    // The screen colour of a rarity; PAPER for an unknown row or token.
    static engine::Color rarity_color(const ConfigCatalog& catalog, std::string_view rarity_id);
    // Frames a kit button or panel in the rarity `color` stands for; other controls are left alone.
    static void rarity_border(engine::Control* control, engine::Color color);
    // Rarity frame, rarity name in the tooltip and, when `locked`, the lock badge.
    static void item_marks(engine::Control* control, const ConfigCatalog& catalog, std::string_view item_id,
                           bool locked);

    // The rarity suffix of frame keys a colour stands for: "common", "rare", "epic", "legendary".
    static std::string_view rarity_suffix(engine::Color color);
};

}  // namespace game
