// The window stack over the page, its shortcuts, and the notice at the top of the screen.
#include <algorithm>
#include <utility>

#include "app/game_app.h"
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
constexpr double NOTICE_MIN_TEXT_HEIGHT = 38.0;
constexpr double NOTICE_PADDING = 16.0;
constexpr double NOTICE_FONT_SIZE = 19.0;

bool without_shade(std::string_view kind) { return kind == "item" || kind == "bag"; }

bool drops_notice(std::string_view kind) {
    return kind == "control_layout" || kind == "rift_choice" || kind == "rift_deck";
}

}  // namespace

std::string GameApp::top_window_kind() const { return overlays_.empty() ? std::string() : overlays_.back().kind; }

bool GameApp::has_window(std::string_view kind) const {
    return std::any_of(overlays_.begin(), overlays_.end(), [kind](const OverlayEntry& e) { return e.kind == kind; });
}

engine::Control* GameApp::active_root() const {
    if (!overlays_.empty()) return overlays_.back().root.get();
    return page_.get();
}

// ---------------------------------------------------------------- the stack

void GameApp::open_window(const std::string& kind, WindowPayload payload) {
    if (!initialized_ || transitioning_ || !overlay_root_) return;
    if ((kind == "settings" || kind == "control_layout") && session_) session_->flush_bestiary();
    release_inputs();
    if (drops_notice(kind)) _remove_notice();

    auto* root = overlay_root_->add<WindowRoot>(std::string(WINDOW_PREFIX) + kind);
    root->set_rect({{}, {Kit::PAGE_WIDTH, Kit::PAGE_HEIGHT}});
    if (!without_shade(kind)) {
        auto* shade = root->add<Panel>("Shade");
        shade->set_frame(Kit::style("overlay", 0.0));
        shade->set_mouse_filter(engine::MouseFilter::IGNORE);
        shade->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    }
    root->on_tap = [this] { close_overlay(); };

    auto shared = std::make_shared<WindowPayload>(std::move(payload));
    overlays_.push_back({kind, root, shared});
    const auto builder = window_builders_.find(kind);
    if (builder != window_builders_.end() && builder->second) builder->second(*this, *root, kind, *shared);

    if (!reduced_motion() && kind != "control_layout") {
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

void GameApp::close_overlay(bool immediate) {
    if (overlays_.empty()) return;
    // A card offer waits for its choice.
    if (overlays_.back().kind == "rift_choice" && session_ && session_->rift_cards().pending_floor() > 0) return;

    OverlayEntry entry = std::move(overlays_.back());
    overlays_.pop_back();
    if (entry.payload && entry.payload->on_close) {
        std::function<void()> on_close = entry.payload->on_close;
        on_close();
    }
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

// ---------------------------------------------------------------- shortcuts

void GameApp::open_bag() {
    if (page_name_ == "raid" && overlays_.empty()) open_window("bag");
}

void GameApp::open_item(const std::string& id, const std::string& context) {
    if (!overlays_.empty() && overlays_.back().kind == "item") {
        const bool same = overlays_.back().payload && overlays_.back().payload->item_id == id;
        close_overlay(true);
        if (same) return;
    }
    WindowPayload payload;
    payload.item_id = id;
    payload.context = context;
    open_window("item", std::move(payload));
}

void GameApp::refresh_bag(const std::string& selected) {
    clear_overlays();
    open_bag();
    if (selected.empty() || !session_) return;
    if (InventoryStore::count_of(session_->bag_items(), selected) > 0) {
        open_item(selected, "raid");
    }
}

void GameApp::open_picker(const std::string& mode, const std::string& category) {
    WindowPayload payload;
    payload.mode = mode;
    payload.category = category;
    open_window("picker", std::move(payload));
}

void GameApp::edit_loadout(const std::string& id) {
    if (!session_) return;
    const auto count_in = [&](const char* list) {
        return GameSession::item_count(ProfileValue::member(session_->profile(), list), id);
    };
    std::int64_t maximum = count_in("stash");
    if (is_equipped(id)) maximum -= 1;
    const std::int64_t current = count_in("loadout");
    quantity_action(
        "携带 " + item_name(id), maximum, current,
        [this, id](std::int64_t quantity) {
            action(session_ && session_->set_loadout(id, quantity), "携带清单已更新");
            clear_overlays();
        },
        {}, true);
}

void GameApp::quantity_action(const std::string& title, std::int64_t maximum, std::int64_t initial,
                              std::function<void(std::int64_t)> callback,
                              std::function<std::int64_t(std::int64_t)> price_for_quantity, bool allow_zero) {
    if (maximum <= 0) {
        toast(std::string(NOTHING_TO_CHOOSE));
        return;
    }
    WindowPayload payload;
    payload.title = title;
    payload.maximum = maximum;
    payload.initial = initial;
    payload.quantity_callback = std::move(callback);
    payload.price_for_quantity = std::move(price_for_quantity);
    payload.allow_zero = allow_zero;
    open_window("quantity", std::move(payload));
}

void GameApp::confirm_action(const std::string& title, const std::string& message, std::function<void()> callback) {
    WindowPayload payload;
    payload.title = title;
    payload.message = message;
    payload.callback = std::move(callback);
    open_window("confirm", std::move(payload));
}

void GameApp::action(bool ok, const std::string& success_message) {
    toast(ok ? success_message : (session_ ? session_->last_error() : std::string()));
    refresh_page();
}

// ---------------------------------------------------------------- the notice

void GameApp::_remove_notice() {
    if (engine::Control* notice = toast_node_.get()) _retire(notice);
    toast_node_.reset();
    toast_timer_ = 0.0;
}

void GameApp::toast(const std::string& message) {
    if (!notice_root_ || !get_tree()) return;
    _remove_notice();
    const double viewport_width = get_tree()->get_viewport_size().x;
    const double w = std::max(0.0, std::min(NOTICE_MAX_WIDTH, viewport_width - NOTICE_SIDE_MARGIN));
    Panel* panel = Kit::panel(notice_root_.get(), {{viewport_width / 2.0 - w / 2.0, NOTICE_TOP}, {w, 54.0}});
    panel->set_name("SoftNotice");
    panel->set_mouse_filter(engine::MouseFilter::IGNORE);
    const double text_width = std::max(0.0, w - 2.0 * NOTICE_TEXT_INSET);
    Label* label = Kit::label(panel, message, {{NOTICE_TEXT_INSET, NOTICE_TEXT_TOP}, {text_width, NOTICE_MIN_TEXT_HEIGHT}},
                              NOTICE_FONT_SIZE, Kit::YELLOW, engine::HorizontalAlignment::center);
    label->set_name("NoticeText");
    label->set_autowrap(true);
    // A long message grows the panel downward.
    const double needed = Kit::measure(message, label->text_style()).y;
    const double h = std::max(NOTICE_MIN_TEXT_HEIGHT, needed);
    label->set_rect({{NOTICE_TEXT_INSET, NOTICE_TEXT_TOP}, {text_width, h}});
    panel->set_size({w, h + NOTICE_PADDING});
    toast_node_ = panel;
    toast_timer_ = NOTICE_SECONDS;
}

void GameApp::_center_notice() {
    engine::Control* notice = toast_node_.get();
    if (!notice || !get_tree()) return;
    const double viewport_width = get_tree()->get_viewport_size().x;
    notice->set_position({viewport_width / 2.0 - notice->get_size().x / 2.0, NOTICE_TOP});
}

void GameApp::_age_notice(double delta) {
    if (toast_timer_ <= 0.0) return;
    toast_timer_ = std::max(0.0, toast_timer_ - std::max(0.0, delta));
    engine::Control* notice = toast_node_.get();
    if (!notice) {
        toast_timer_ = 0.0;
        return;
    }
    _center_notice();
    _set_opacity(notice, std::clamp(toast_timer_ / NOTICE_FADE_SECONDS, 0.0, 1.0));
    if (toast_timer_ <= 0.0) _remove_notice();
}

// ---------------------------------------------------------------- the bag watch

void GameApp::_watch_bag() {
    if (page_name_ != "raid" || !session_) return;
    const std::string signature = engine::JsonWriter::write(InventoryStore::to_json(session_->raid.inventory));
    if (signature == inventory_signature_) return;
    inventory_signature_ = signature;
    if (overlays_.empty() || overlays_.front().kind != "bag") return;
    const OverlayEntry& top = overlays_.back();
    if (top.kind != "bag" && top.kind != "item") return;
    refresh_bag(top.kind == "item" && top.payload ? top.payload->item_id : std::string());
}

}  // namespace game
