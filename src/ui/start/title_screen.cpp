/*
 * Draws the title page and decides from raw input whether a gesture toggles the consent box, opens
 * the privacy reader or starts the game. setup() builds the node tree once; before that, layout,
 * frame and input handling return early because the child pointers are still null. Each accepted
 * event becomes a token (which finger, button or key) and a target (what it aims at), passes
 * through _press() or _release(), and reaches _act() only as a finished gesture. The reader's
 * answer returns through _on_decision(), and both ways of starting meet in _start().
 */
#include "ui/start/title_screen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "core/config/config_catalog.h"
#include "engine/core/canvas.h"
#include "engine/core/input_event.h"
#include "engine/core/node2d.h"
#include "engine/core/scene_tree.h"
#include "engine/core/texture.h"
#include "ui/kit/check_box.h"
#include "ui/kit/kit.h"
#include "ui/kit/kit_picture.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/link_button.h"
#include "ui/start/privacy_reader.h"
#include "ui/kit/text_block.h"

namespace game {

using engine::Control;
using engine::InputEvent;
using engine::InputEventType;
using engine::Rect2;
using engine::Vector2;

namespace {

constexpr Vector2 HEADING_POSITION{62, 116};
constexpr double HEADING_TILT_DEGREES = -5.0;
constexpr Rect2 NAME_TOP_RECT{0, 0, 342, 92};
// Starts at y 76 while the upper line's box ends at 92, so the two boxes overlap by 16 units.
constexpr Rect2 NAME_BOTTOM_RECT{-5, 76, 350, 152};
constexpr double NAME_TOP_SIZE = 73.0;
constexpr double NAME_BOTTOM_SIZE = 126.0;
constexpr double NAME_OUTLINE = 13.0;
constexpr Vector2 NAME_SHADOW_OFFSET{6, 9};
constexpr double NAME_SHADOW_OUTLINE = 8.0;

constexpr Rect2 GENRE_RECT{69, 65, 365, 55};
constexpr Rect2 TAGLINE_RECT{66, 363, 330, 95};
constexpr double GENRE_OUTLINE = 5.0;
constexpr double TAGLINE_OUTLINE = 6.0;
constexpr double PROMPT_OUTLINE = 7.0;

// These are in the consent row's own coordinates (320 by 48): the box spans 10 to 122, the link
// starts at 124 and the closing words span 236 to 314. The link is sized by fit(), so nothing here
// holds it to the 112 units before 236.
constexpr Rect2 CHECK_RECT{10, 0, 112, 48};
constexpr double LINK_X = 124.0;
constexpr Rect2 AGREE_RECT{236, 0, 78, 48};
constexpr double AGREE_FONT_SIZE = 18.0;

Control* add_layer(Control* parent, const char* name) {
    auto* layer = parent->add<Control>(name);
    layer->set_mouse_filter(engine::MouseFilter::IGNORE);
    return layer;
}

// A thin flat bar of the copy's decoration.
void add_bar(Control* parent, const char* name, const Rect2& rect, engine::Color color) {
    Control* bar = add_layer(parent, name);
    bar->set_rect(rect);
    // The size is read at draw time, so a bar resized later still fills its rectangle.
    bar->draw_callback = [bar, color](engine::Canvas& canvas) { canvas.draw_rect({{}, bar->get_size()}, color); };
}

// How far inside the picture's edge the row drawn out beyond it is read, in texture pixels: a
// raster at a fractional scale has an edge row only partly covered, darker than the ground above,
// so the drawn-out row also covers the picture's own rows outside it.
constexpr double EDGE_ROW_INSET = 2.0;

// One row of a picture (`row`, in texture pixels, across `region`'s width) drawn out over `dest`.
// A polygon rather than a one-row region: the picture's raster is chosen from the polygon's shape,
// so the row is read from the raster the picture already has instead of a magnified one.
void draw_row(engine::Canvas& canvas, const std::shared_ptr<engine::Texture>& texture, const Rect2& dest,
              const Rect2& region, double row) {
    // The negated test also rejects NaN, which a plain "<= 0" would let through.
    if (!(dest.size.x > 0.0 && dest.size.y > 0.0)) return;
    const Vector2 end = dest.end();
    // All four texture points lie on the same row, so each column of `dest` repeats a single texel
    // position from top to bottom. Both lists run from the top left corner in the same order and
    // must stay matched.
    canvas.draw_textured_polygon({dest.position, {end.x, dest.position.y}, end, {dest.position.x, end.y}},
                                 {{region.position.x, row}, {region.end().x, row}, {region.end().x, row},
                                  {region.position.x, row}},
                                 texture, engine::Color());
}

}  // namespace

std::string TitleScreen::game_name(const ConfigCatalog& catalog) {
    return catalog.text("title_name_top") + catalog.text("title_name_bottom");
}

TitleScreen::TitleScreen() : Control(std::string(NODE_NAME)) {
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    set_mouse_filter(engine::MouseFilter::STOP);
}

TitleScreen::~TitleScreen() = default;

// --- pure rules ------------------------------------------------------------------------------

std::string TitleScreen::tagline_layout(std::string_view tagline, double scale) {
    const std::size_t comma = tagline.rfind(FULL_WIDTH_COMMA);
    // The comparison is strict, so a scale of exactly 1.2 keeps one line.
    if (!(scale > TAGLINE_BREAK_SCALE) || comma == std::string_view::npos) return std::string(tagline);
    // rfind() gives a byte offset and the comma takes several bytes in UTF-8, so its whole size is
    // added to cut after the character and not inside it.
    const std::size_t cut = comma + FULL_WIDTH_COMMA.size();
    std::string out(tagline.substr(0, cut));
    out += '\n';
    out += tagline.substr(cut);
    return out;
}

// A 1600x900 picture in a 1000x1000 box needs scale max(0.625, 1.111) = 1.111, so 900x900 picture
// units are shown and the region starts at (350, 0).
Rect2 TitleScreen::cover_region(Vector2 picture_size, Vector2 box) {
    if (!(picture_size.x > 0.0 && picture_size.y > 0.0 && box.x > 0.0 && box.y > 0.0)) return {};
    // Rejects infinite sizes and products that overflow, which would otherwise spread into the
    // divisions below.
    if (!std::isfinite(picture_size.x * picture_size.y * box.x * box.y)) return {};
    // The scale that covers the box; what falls outside it is cut evenly from both sides.
    const double scale = std::max(box.x / picture_size.x, box.y / picture_size.y);
    // The min() keeps rounding in the division from pushing the region past the picture's edge.
    const Vector2 shown{std::min(picture_size.x, box.x / scale), std::min(picture_size.y, box.y / scale)};
    return {(picture_size - shown) * 0.5, shown};
}

Rect2 TitleScreen::art_band(Vector2 picture_size, Vector2 box) {
    if (!(picture_size.x > 0.0 && picture_size.y > 0.0 && box.x > 0.0 && box.y > 0.0)) return {};
    if (!std::isfinite(picture_size.x * picture_size.y * box.x * box.y)) return {};
    // The minimum of 540 is applied before the screen's limit, so the band never outgrows the
    // screen. For a 1920x1080 picture on an 800x1000 screen the drawn height would be 450; it is
    // raised to 540 and the band starts at y 230.
    const double height = std::min(box.y, std::max(CONTENT_SIZE.y, box.x * picture_size.y / picture_size.x));
    return {{0.0, (box.y - height) * 0.5}, {box.x, height}};
}

double TitleScreen::pulse_opacity(double elapsed) {
    if (!std::isfinite(elapsed)) return 1.0;
    // Swings between 1.0 and 0.7: full at 0 s, 0.7 at 1.4 s and full again at 2.8 s.
    return 0.85 + 0.15 * std::cos(elapsed * 2.0 * std::numbers::pi / PULSE_PERIOD);
}

double TitleScreen::bottom_inset_for(Vector2 screen_size, const Rect2& safe_area, double control_height) {
    const double screen_height = screen_size.y;
    const double safe_bottom = safe_area.end().y;
    if (!(screen_height > 0.0) || !std::isfinite(screen_height) || !std::isfinite(safe_bottom) ||
        !std::isfinite(control_height) || control_height <= 0.0) {
        return 0.0;
    }
    // The covered strip is scaled from screen units to the control's units: a 2400 high screen
    // with a safe bottom at 2340 and a 600 high control gives 60 * 600 / 2400 = 15. A safe area
    // reaching past the screen gives 0.
    return std::max(0.0, screen_height - safe_bottom) * control_height / screen_height;
}

// --- building ---------------------------------------------------------------------------------

void TitleScreen::setup(const ConfigCatalog& catalog, bool reduce_motion, KitHost* owner_app) {
    if (set_up_) return;
    // Must be set before _layout() runs below, since that returns at once while the flag is false.
    set_up_ = true;
    app_ = owner_app;
    reduced_motion_ = reduce_motion;
    package_root_ = catalog.package_root();
    _build(catalog);
    // A copy scale set before setup() found no labels to resize, so it takes effect here.
    _apply_copy_scale();
    _layout();
    elapsed_ = 0.0;
}

void TitleScreen::_build(const ConfigCatalog& catalog) {
    // Without a row for the asset the path stays empty. The layer is made all the same, because
    // _layout() uses backdrop_ without a null check.
    if (const auto row = catalog.get<AssetDef>(ILLUSTRATION_ASSET)) illustration_path_ = row->path();
    backdrop_ = add_layer(this, "Illustration");
    backdrop_->draw_callback = [backdrop = backdrop_, picture = KitPicture(illustration_path_)](engine::Canvas& canvas) {
        const auto texture = picture.get();
        if (!texture) return;
        const Vector2 screen = backdrop->get_size();
        const Rect2 band = art_band(texture->size(), screen);
        // The crop is computed for the band and not for the whole screen, so the picture keeps its
        // aspect when the band is shorter than the screen.
        const Rect2 region = cover_region(texture->size(), band.size);
        if (region.size.x <= 0.0 || region.size.y <= 0.0) return;
        canvas.draw_texture(texture, band, region, engine::Color());
        // A screen taller than the band: the sky's top row drawn up to the top edge, the ground's
        // bottom row down to the bottom edge, each from its row inside the edge onwards.
        if (band.size.y >= screen.y) return;
        // Converts the inset from texture pixels to screen units. With a 1920x1080 picture on a
        // 960x1200 screen the band covers y 330 to 870 and the inset is 2 * 540 / 1080 = 1, so the
        // upper strip covers 0 to 331 and the lower one 869 to 1200. They must be drawn after the
        // picture to cover its edge rows.
        const double inset = EDGE_ROW_INSET * band.size.y / region.size.y;
        draw_row(canvas, texture, {{}, {screen.x, band.position.y + inset}}, region, region.position.y + EDGE_ROW_INSET);
        draw_row(canvas, texture, {{0.0, band.end().y - inset}, {screen.x, screen.y - band.end().y + inset}}, region,
                 region.end().y - EDGE_ROW_INSET);
    };

    content_ = add_layer(this, "Content");
    // The content keeps this fixed size, and _layout() only moves it, so every child position is a
    // coordinate on a 960x540 page.
    content_->set_rect({{}, CONTENT_SIZE});

    _build_heading(catalog);

    Label* genre = Kit::label(content_, catalog.text("title_genre"), GENRE_RECT, GENRE_FONT_SIZE, Kit::PAPER);
    genre->set_name("Genre");
    genre->set_autowrap(true);
    genre->set_outline(GENRE_OUTLINE, Kit::INK);

    // The unbroken text is kept because _apply_copy_scale() derives the shown text from it each
    // time; a break could not be undone from the label's own text.
    tagline_text_ = catalog.text("title_tagline");
    Label* tagline = Kit::paragraph(content_, tagline_text_, TAGLINE_RECT, TAGLINE_FONT_SIZE, Kit::PAPER);
    tagline->set_name("Tagline");
    tagline->set_outline(TAGLINE_OUTLINE, Kit::INK);

    prompt_ = Kit::label(content_, catalog.text("title_start"), PROMPT_RECT, PROMPT_FONT_SIZE, Kit::PAPER,
                         engine::HorizontalAlignment::center);
    prompt_->set_name("StartPrompt");
    prompt_->set_outline(PROMPT_OUTLINE, Kit::INK);
    // The order must match the font sizes in _apply_copy_scale() and the indices promised by
    // copy_label().
    copy_labels_[0] = tagline;
    copy_labels_[1] = genre;
    copy_labels_[2] = prompt_;

    add_bar(content_, "BarCyan", {69, 58, 118, 4}, Kit::CYAN);
    add_bar(content_, "BarGreen", {66, 352, 72, 5}, Kit::GREEN);
    add_bar(content_, "BarPaper", {144, 353, 34, 3}, Kit::PAPER);

    _build_consent_row();
}

void TitleScreen::_build_heading(const ConfigCatalog& catalog) {
    // A plain 2D node carries the tilt, so both name lines turn together, and their rectangles are
    // relative to HEADING_POSITION.
    auto* heading = content_->add<engine::Node2D>("Heading");
    heading->set_position(HEADING_POSITION);
    heading->set_rotation(HEADING_TILT_DEGREES * std::numbers::pi / 180.0);
    const struct {
        const char* name;
        const char* key;
        Rect2 rect;
        double size;
        engine::Color color;
    } lines[] = {
        {"NameTop", "title_name_top", NAME_TOP_RECT, NAME_TOP_SIZE, Kit::PAPER},
        {"NameBottom", "title_name_bottom", NAME_BOTTOM_RECT, NAME_BOTTOM_SIZE, Kit::GREEN},
    };
    for (const auto& line : lines) {
        auto* text = heading->add<TextBlock>(line.name);
        text->set_text(catalog.text(line.key));
        text->set_rect(line.rect);
        text->centre_vertically = true;
        text->style.font = engine::FontDescription{Kit::services().font.families, NAME_FONT_WEIGHT, line.size,
                                                   std::string(NAME_FONT_FILE)};
        text->style.color = line.color;
        text->style.outline_size = NAME_OUTLINE;
        text->style.outline_color = Kit::INK;
        text->style.shadow_offset = NAME_SHADOW_OFFSET;
        text->style.shadow_color = Kit::INK;
        text->shadow_outline = NAME_SHADOW_OUTLINE;
    }
}

void TitleScreen::_build_consent_row() {
    consent_row_ = Kit::panel(content_, CONSENT_ROW);
    consent_row_->set_name("ConsentRow");

    consent_ = consent_row_->add<CheckBox>("Consent");
    consent_->set_rect(CHECK_RECT);
    consent_->set_text(std::string(CHECK_TEXT));
    consent_->set_font_color(Kit::PAPER);

    policy_link_ = consent_row_->add<LinkButton>("PolicyLink");
    policy_link_->set_text(std::string(LINK_TEXT));
    // Has to follow set_text() and come before the position, which centres the link by its height.
    // _target_of() later uses the resulting rectangle as well.
    policy_link_->fit();
    policy_link_->set_position({LINK_X, (CONSENT_ROW.size.y - policy_link_->get_size().y) * 0.5});
    // Reached only by the keyboard: pointer events never get past the recogniser.
    policy_link_->pressed.connect(sigc::mem_fun(*this, &TitleScreen::_open_reader));

    Kit::label(consent_row_, AGREE_TEXT, AGREE_RECT, AGREE_FONT_SIZE, Kit::PAPER)->set_name("AgreeLabel");
}

// --- layout and copy --------------------------------------------------------------------------

void TitleScreen::set_copy_scale(double value) {
    // Infinity and NaN fall back to 1.0, while a finite 3.0 is clamped to 1.5.
    copy_scale_ = std::isfinite(value) ? std::clamp(value, MIN_COPY_SCALE, MAX_COPY_SCALE) : MIN_COPY_SCALE;
    _apply_copy_scale();
}

void TitleScreen::_apply_copy_scale() {
    // The three labels are assigned together in _build(), so testing the first is enough. Before
    // setup() the scale is only stored.
    if (!copy_labels_[0]) return;
    const double sizes[3] = {TAGLINE_FONT_SIZE, GENRE_FONT_SIZE, PROMPT_FONT_SIZE};
    // Sizes are rounded down to whole numbers: at 1.3 the tagline gets 28 (from 28.6), the genre
    // 20 and the prompt 31.
    for (int i = 0; i < 3; ++i) copy_labels_[i]->set_font_size(std::floor(sizes[i] * copy_scale_));
    copy_labels_[0]->set_text(tagline_layout(tagline_text_, copy_scale_));
}

void TitleScreen::set_safe_area(Vector2 screen_size, const Rect2& safe_area) {
    screen_size_ = screen_size;
    safe_area_ = safe_area;
    // The values are stored even before setup(), whose own _layout() call then applies them.
    has_safe_area_ = true;
    _layout();
}

void TitleScreen::_layout() {
    if (!set_up_) return;
    const Vector2 size = get_size();
    backdrop_->set_rect({{}, size});
    // Centres the page without scaling: a 1280x720 screen puts it at (160, 90), and a screen under
    // 960x540 gives negative offsets, so it overhangs evenly on both sides.
    content_->set_position((size - CONTENT_SIZE) * 0.5);
    bottom_inset_ = has_safe_area_ ? bottom_inset_for(screen_size_, safe_area_, size.y) : 0.0;
    // Computed from the constants and not from the current position, so repeated layouts don't add
    // up the inset.
    prompt_->set_position({PROMPT_RECT.position.x, PROMPT_RECT.position.y - bottom_inset_});
    consent_row_->set_position({CONSENT_ROW.position.x, CONSENT_ROW.position.y - bottom_inset_});
}

// --- frame and lifecycle ----------------------------------------------------------------------

void TitleScreen::_enter_tree() {
    engine::SceneTree* tree = get_tree();
    // A gesture under way when the application goes away does nothing.
    focus_out_ = tree->focus_out.connect(sigc::mem_fun(*this, &TitleScreen::_clear_recogniser));
    paused_ = tree->app_paused.connect(sigc::mem_fun(*this, &TitleScreen::_clear_recogniser));
}

// Entering a tree connects anew each time, so without this a title put back into a tree would keep
// its old connections too.
void TitleScreen::_exit_tree() {
    focus_out_.disconnect();
    paused_.disconnect();
}

void TitleScreen::_process(double delta) {
    if (!set_up_ || reduced_motion_) return;
    // A bad or negative delta leaves the pulse where it was instead of spoiling elapsed_ for good.
    if (std::isfinite(delta) && delta > 0.0) elapsed_ += delta;
    prompt_->set_modulate(engine::Color(1.0f, 1.0f, 1.0f, static_cast<float>(pulse_opacity(elapsed_))));
}

bool TitleScreen::consent_given() const { return consent_ && consent_->is_checked(); }

// --- the tap recogniser -----------------------------------------------------------------------

void TitleScreen::_input(const InputEvent& event) {
    if (!set_up_ || !is_visible_in_tree()) return;
    engine::SceneTree* tree = get_tree();
    // Once the start is under way, every event is swallowed, so no late release or second tap can
    // act while the title is still visible.
    if (starting_) {
        tree->set_input_as_handled();
        return;
    }
    // Events are left unhandled here so that the open reader receives them.
    if (reader_) return;
    if (event.is_key()) {
        if (event.key == engine::Key::TAB) {
            // Only the press moves the focus, but the release is swallowed too.
            if (event.pressed) _move_focus();
            tree->set_input_as_handled();
            return;
        }
        const Control* focus = tree->get_focus_owner();
        // Left unhandled so the focused control gets the key itself. If it went on, Enter on the
        // link would also count as a tap on the start.
        if (focus && (focus == consent_ || focus == policy_link_)) return;
    }
    // Everything else stops here: the box and the link are only ever pressed through the rules
    // below.
    tree->set_input_as_handled();
    // Emulated events are swallowed but not counted, since a second token for one finger would
    // look like a second held input.
    if (event.emulated) return;

    std::string token;
    switch (event.type) {
        case InputEventType::MOUSE_BUTTON:
            if (event.button != engine::MouseButton::LEFT) return;
            token = "mouse";
            break;
        case InputEventType::TOUCH:
            // One canceled touch drops the whole gesture, including the other fingers.
            if (event.canceled) {
                _clear_recogniser();
                return;
            }
            token = "touch_" + std::to_string(event.index);
            break;
        case InputEventType::KEY:
            if (event.echo || (event.key != engine::Key::ENTER && event.key != engine::Key::SPACE)) return;
            token = "key_" + std::to_string(static_cast<int>(event.key));
            break;
        // Movement is not tracked: a finger may wander off and come back, because only the targets
        // at press and release are compared.
        default: return;
    }
    const std::string target = _target_of(event);
    if (event.pressed) _press(token, target);
    else _release(token, target);
}

std::string TitleScreen::_target_of(const InputEvent& event) const {
    if (event.is_key() || !consent_row_->is_visible_in_tree()) return std::string(TARGET_START);
    const Vector2 local = consent_row_->screen_to_local(event.position);
    if (!consent_row_->has_point(local)) return std::string(TARGET_START);
    const Rect2 link = policy_link_->get_rect();
    // Only x is compared, so the link's column reacts over the full height of the row. Everywhere
    // else in the row, the closing words included, counts as the check box.
    const bool on_link = local.x >= link.position.x && local.x <= link.end().x;
    return std::string(on_link ? TARGET_POLICY : TARGET_CHECK);
}

void TitleScreen::_press(const std::string& token, const std::string& target) {
    if (held_.empty()) {
        // pending_ means the gesture may still act. Only the first press sets it; once lost, it
        // stays false until every input is released and a new gesture begins.
        pending_ = true;
    } else {
        // One held start is proof enough that all are: a mixture would already have cleared
        // pending_, and nothing sets it again while inputs are held.
        const bool all_start = target == TARGET_START &&
                               std::any_of(held_.begin(), held_.end(),
                                           [](const auto& held) { return held.second == TARGET_START; });
        if (!all_start) pending_ = false;
    }
    held_[token] = target;
}

void TitleScreen::_release(const std::string& token, const std::string& target) {
    const auto it = held_.find(token);
    // A release whose press was never recorded, or was forgotten by _clear_recogniser(), is
    // ignored.
    if (it == held_.end()) return;
    if (it->second != target) pending_ = false;
    held_.erase(it);
    // With two fingers on the start, lifting the first returns here and lifting the second acts,
    // so the pair counts as one tap.
    if (!pending_ || !held_.empty()) return;
    pending_ = false;
    _act(target);
}

void TitleScreen::_act(const std::string& target) {
    if (target == TARGET_POLICY) {
        _open_reader();
    } else if (target == TARGET_CHECK) {
        // Ticking the box does not start the game; that takes another gesture.
        consent_->toggle();
    } else if (consent_given()) {
        _start();
    } else {
        _open_reader();
    }
}

void TitleScreen::_clear_recogniser() {
    held_.clear();
    pending_ = false;
}

void TitleScreen::_move_focus() {
    // From the box the focus goes to the link; from the link, or from no focus at all, it goes to
    // the box.
    if (get_tree()->get_focus_owner() == consent_) policy_link_->grab_focus();
    else consent_->grab_focus();
}

// --- reader and start -------------------------------------------------------------------------

void TitleScreen::_open_reader() {
    if (starting_ || reader_) return;
    // While the reader is open, _input() returns before it sees any release, so a token still held
    // would stay in held_ and keep later gestures from acting.
    _clear_recogniser();
    content_->hide();
    auto* reader = add<PrivacyReader>(package_root_);
    reader->setup(app_);
    reader->decision.connect(sigc::mem_fun(*this, &TitleScreen::_on_decision));
    // From here on _input() passes events by, and a second call to _open_reader() does nothing.
    reader_ = reader;
}

void TitleScreen::_on_decision(bool agreed) {
    if (starting_) return;
    // Refusing also unticks a box that was ticked before the reader was opened through the link.
    consent_->set_checked(agreed);
    if (agreed) {
        // The reader stays on screen while the shell leaves the page.
        _start();
        return;
    }
    if (PrivacyReader* reader = reader_.get()) {
        // This runs inside the reader's own signal, so the reader is queued for freeing and not
        // deleted here; hiding takes it off the screen at once.
        reader->hide();
        reader->queue_free();
    }
    // Input handling and reopening both depend on this reference being empty.
    reader_.reset();
    content_->show();
    _clear_recogniser();
}

void TitleScreen::_start() {
    if (starting_) return;
    // Set before the signal is emitted, so a handler that leads back here cannot start twice.
    starting_ = true;
    start_requested.emit();
}

}  // namespace game
