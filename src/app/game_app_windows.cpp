// The window stack over the page, its shortcuts, and the notice at the top of the screen.
#include <algorithm>
#include <utility>

#include "app/game_app.h"
#include "app/page_layout.h"
#include "app/window_root.h"
#include "engine/core/json_writer.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"
#include "features/session/inventory_store.h"
#include "features/session/profile_value.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"

namespace game {

namespace {

constexpr double NOTICE_MAX_WIDTH = 600.0;
constexpr double NOTICE_SIDE_MARGIN = 48.0;
constexpr double NOTICE_TEXT_INSET = 20.0;
constexpr double NOTICE_TEXT_TOP = 5.0;
// With NOTICE_PADDING this gives the smallest panel height: 38 + 16 = 54, the height toast()
// starts with.
constexpr double NOTICE_MIN_TEXT_HEIGHT = 38.0;
constexpr double NOTICE_PADDING = 16.0;
constexpr double NOTICE_FONT_SIZE = 19.0;

bool without_shade(WindowKind kind) { return kind == WindowKind::ITEM || kind == WindowKind::BAG; }

// Opening one of these kinds removes the current notice at once instead of letting it fade.
bool drops_notice(WindowKind kind) {
    return kind == WindowKind::CONTROL_LAYOUT || kind == WindowKind::RIFT_CHOICE || kind == WindowKind::RIFT_DECK;
}

}  // namespace

// ---------------------------------------------------------------- the stack

void GameApp::open_window(WindowKind kind, WindowPayload payload) {
    if (!initialized_ || transitioning_ || !overlay_root_) return;
    if (kind == WindowKind::NONE) return;
    if ((kind == WindowKind::SETTINGS || kind == WindowKind::CONTROL_LAYOUT) && session_) session_->flush_bestiary();
    release_inputs();
    if (drops_notice(kind)) _remove_notice();

    // The name is built from the kind, which is why close_overlay renames a window that is still
    // fading out.
    auto* root = overlay_root_->add<WindowRoot>(std::string(WINDOW_PREFIX) + std::string(to_string(kind)));
    root->set_rect({{}, {Kit::PAGE_WIDTH, Kit::PAGE_HEIGHT}});
    if (!without_shade(kind)) {
        auto* shade = root->add<Panel>("Shade");
        shade->set_frame(Kit::style("overlay", 0.0));
        shade->set_mouse_filter(engine::MouseFilter::IGNORE);
        _fit_shade(*root);
    }
    root->on_tap = [this] { close_overlay(); };

    // The stack entry shares the payload, so it outlives the builder: close_overlay later reads
    // on_close from it and _watch_bag reads item_id.
    auto shared = std::make_shared<WindowPayload>(std::move(payload));
    // Pushed before the builder runs, so code called while building already finds this window on
    // top of the stack.
    overlays_.push_back({kind, root, shared});
    const auto builder = window_builders_.find(kind);
    if (builder != window_builders_.end() && builder->second) builder->second(*this, *root, kind, *shared);

    if (!reduced_motion() && kind != WindowKind::CONTROL_LAYOUT) {
        // The start state is set before the tween, so the window does not first show at full
        // opacity. At t = 0.25 it has opacity 0.25 and is still offset by three quarters of
        // WINDOW_RISE.
        _set_opacity(root, 0.0);
        root->set_position({0.0, WINDOW_RISE});
        auto tween = root->create_tween();
        tween->set_trans(engine::Transition::QUAD).set_ease(engine::Ease::OUT);
        tween->tween_method(
            [root](double t) {
                _set_opacity(root, t);
                root->set_position({0.0, WINDOW_RISE * (1.0 - t)});
            },
            0.0, 1.0, WINDOW_FADE_IN_SECONDS);
    }
    _sync_input_lock();
}

void GameApp::_fit_shade(engine::Control& window_root) const {
    auto* shade = dynamic_cast<engine::Control*>(window_root.find_child("Shade", false));
    if (!shade || !get_tree()) return;
    // The shade takes its rectangle from the viewport, not from the page-sized window root, so it
    // must be fitted again when the viewport changes.
    shade->set_rect(PageLayout::for_viewport(get_tree()->get_viewport_size()).full_screen_child);
}

void GameApp::close_overlay(bool immediate) {
    if (overlays_.empty()) return;
    // A card offer waits for its choice.
    if (overlays_.back().kind == WindowKind::RIFT_CHOICE && session_ && session_->rift_cards().pending_floor() > 0) return;

    // The entry leaves the stack before on_close runs, so a callback that opens or closes windows
    // works on the stack without this one.
    OverlayEntry entry = std::move(overlays_.back());
    overlays_.pop_back();
    if (entry.payload && entry.payload->on_close) {
        // The copy keeps the running callable alive even if the callback replaces on_close in the
        // payload.
        std::function<void()> on_close = entry.payload->on_close;
        on_close();
    }
    // Looked up after on_close, since the callback may have removed the node. The input lock is
    // still updated in that case.
    WindowRoot* root = dynamic_cast<WindowRoot*>(entry.root.get());
    if (!root) {
        _sync_input_lock();
        return;
    }
    root->make_inert();
    // Off the stack and renamed, so a window of the same kind opened meanwhile keeps its name.
    root->set_name(std::string("Closing") + root->get_name());
    if (immediate || reduced_motion()) {
        _retire(root);
        _sync_input_lock();
        return;
    }
    // The fade starts from the present state, so closing a window that is still opening does not
    // jump. From opacity 0.4, halfway gives 0.2 and half of WINDOW_DROP.
    const double from_alpha = root->get_modulate().a;
    const engine::Vector2 from = root->get_position();
    auto tween = root->create_tween();
    tween->tween_method(
        [root, from_alpha, from](double t) {
            _set_opacity(root, from_alpha * (1.0 - t));
            root->set_position({from.x, from.y + WINDOW_DROP * t});
        },
        0.0, 1.0, WINDOW_FADE_OUT_SECONDS);
    engine::NodeRef<engine::Control> fading = root;
    tween->tween_callback([this, fading] {
        if (fading) _retire(fading.get());
        _sync_input_lock();
    });
}

// Closes everything without a fade, bottom window first, and does not wait for a pending card
// choice as close_overlay does. The stack is emptied before the callbacks run, so a window opened
// by an on_close lands on the new stack and is not closed here.
void GameApp::clear_overlays() {
    std::vector<OverlayEntry> entries = std::move(overlays_);
    overlays_.clear();
    for (OverlayEntry& entry : entries) {
        if (entry.payload && entry.payload->on_close) {
            std::function<void()> on_close = entry.payload->on_close;
            on_close();
        }
        if (auto* root = dynamic_cast<WindowRoot*>(entry.root.get())) root->make_inert();
        _retire(entry.root.get());
    }
    _sync_input_lock();
}

// ---------------------------------------------------------------- the notice

void GameApp::_remove_notice() {
    if (engine::Control* notice = toast_node_.get()) _retire(notice);
    toast_node_.reset();
    // A zero timer makes _age_notice return at once.
    toast_timer_ = 0.0;
}

// Offers the HUD a width and returns the place it picks, or nothing without a HUD or a place. A
// viewport 500 wide offers 452, one 1280 wide offers 600. The tree is used unchecked, so callers
// test get_tree() first.
std::optional<engine::Rect2> GameApp::_notice_place() const {
    const double viewport_width = get_tree()->get_viewport_size().x;
    const double w = std::max(0.0, std::min(NOTICE_MAX_WIDTH, viewport_width - NOTICE_SIDE_MARGIN));
    if (const RaidHudPort* port = hud_port()) {
        if (std::optional<engine::Rect2> place = port->notice_place(w)) return place;
    }
    return std::nullopt;
}

void GameApp::toast(const std::string& message) {
    if (!notice_root_ || !get_tree()) return;
    // Only one notice is shown at a time: a new message replaces the old one and restarts the
    // timer.
    _remove_notice();
    const double viewport_width = get_tree()->get_viewport_size().x;
    const double w = std::max(0.0, std::min(NOTICE_MAX_WIDTH, viewport_width - NOTICE_SIDE_MARGIN));
    Panel* panel = Kit::panel(notice_root_.get(), {{viewport_width / 2.0 - w / 2.0, NOTICE_TOP}, {w, 54.0}});
    panel->set_name("SoftNotice");
    panel->set_mouse_filter(engine::MouseFilter::IGNORE);
    Label* label = Kit::label(panel, message, {{NOTICE_TEXT_INSET, NOTICE_TEXT_TOP}, {0.0, NOTICE_MIN_TEXT_HEIGHT}},
                              NOTICE_FONT_SIZE, Kit::YELLOW, engine::HorizontalAlignment::center);
    label->set_name("NoticeText");
    label->set_autowrap(true);
    toast_node_ = panel;
    toast_timer_ = NOTICE_SECONDS;
    // Fitting comes before centering, which uses the panel's final width.
    _fit_notice(w);
    _center_notice();
}

void GameApp::_fit_notice(double width) {
    engine::Control* notice = toast_node_.get();
    auto* label = notice ? dynamic_cast<Label*>(notice->find_child("NoticeText", false)) : nullptr;
    if (!label) return;
    // A long message grows the panel downward.
    const double text_width = std::max(0.0, width - 2.0 * NOTICE_TEXT_INSET);
    label->set_size({text_width, NOTICE_MIN_TEXT_HEIGHT});
    // At width 600 the text gets 560; a text measured 70 high makes the panel 86, while a shorter
    // one keeps 54.
    const double h = std::max(NOTICE_MIN_TEXT_HEIGHT, Kit::measure(label->get_text(), label->text_style()).y);
    label->set_size({text_width, h});
    notice->set_size({width, h + NOTICE_PADDING});
}

void GameApp::_center_notice() {
    engine::Control* notice = toast_node_.get();
    if (!notice || !get_tree()) return;
    const double viewport_width = get_tree()->get_viewport_size().x;
    const std::optional<engine::Rect2> place = _notice_place();
    if (!place) {
        notice->set_position({viewport_width / 2.0 - notice->get_size().x / 2.0, NOTICE_TOP});
        return;
    }
    // The HUD's place changes when the HUD comes or is rebuilt: the text is wrapped again.
    if (notice->get_size().x != place->size.x) _fit_notice(place->size.x);
    notice->set_position(place->position);
}

void GameApp::_age_notice(double delta) {
    if (toast_timer_ <= 0.0) return;
    // A negative delta counts as zero, so the timer never grows here.
    toast_timer_ = std::max(0.0, toast_timer_ - std::max(0.0, delta));
    engine::Control* notice = toast_node_.get();
    if (!notice) {
        toast_timer_ = 0.0;
        return;
    }
    // Placed again on every call, so the notice follows viewport and HUD changes while it shows.
    _center_notice();
    // Opacity stays at 1 until NOTICE_FADE_SECONDS remain, then falls evenly; with half of that
    // left it is 0.5.
    _set_opacity(notice, std::clamp(toast_timer_ / NOTICE_FADE_SECONDS, 0.0, 1.0));
    if (toast_timer_ <= 0.0) _remove_notice();
}

// ---------------------------------------------------------------- the bag watch

void GameApp::_watch_bag() {
    if (page_kind_ != PageKind::RAID || !session_) return;
    // The inventory is compared as its JSON text, so any change that shows there counts.
    const std::string signature = engine::JsonWriter::write(InventoryStore::to_json(session_->raid.inventory));
    if (signature == inventory_signature_) return;
    // Stored before the window checks, so a change made while the bag is closed does not cause a
    // refresh later.
    inventory_signature_ = signature;
    // Refreshes only when the bag is the bottom window and the top one is the bag or an item
    // window; anything else on top is left alone.
    if (overlays_.empty() || overlays_.front().kind != WindowKind::BAG) return;
    const OverlayEntry& top = overlays_.back();
    if (top.kind != WindowKind::BAG && top.kind != WindowKind::ITEM) return;
    // An item window on top passes on its item id; the bag alone passes an empty one.
    refresh_bag(top.kind == WindowKind::ITEM && top.payload ? top.payload->item_id : std::string());
}

}  // namespace game
