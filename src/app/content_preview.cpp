/*
 * Builds the preview screen once, then refills it from a fresh pack load at start and on every
 * press of the reload button. `_ready` either answers the config check and quits, or installs the
 * kit and nests a list in a margin in a scroll container. `_show_content` moves the old rows to
 * `retired_`, adds the new ones and ends in `_layout`, which stacks them by hand. `_process` frees
 * the retired rows and starts a requested screenshot, whose report ends the program.
 */
#include "app/content_preview.h"

#include <algorithm>
#include <utility>

#include "engine/core/package_files.h"
#include "engine/core/printable_text.h"
#include "engine/core/scene_tree.h"
#include "shell/shell_platform.h"
#include "ui/kit/button.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/scroll_container.h"
#include "ui/kit/text_format.h"

namespace game {

using DrawMode = BaseButton::DrawMode;

namespace {

constexpr double HEADING_SIZE = 36.0;
constexpr double SMALL_SIZE = 18.0;
constexpr double FAILURE_SIZE = 26.0;
constexpr double ITEM_SIZE = 24.0;
constexpr double MONSTER_SIZE = 22.0;
constexpr double VERSION_SIZE = 16.0;
constexpr double BUTTON_BORDER = 2.0;

// The root is resolved before the catalog is constructed, so the catalog is handed the default
// folder and not an empty path.
std::filesystem::path package_or_default(std::filesystem::path root) {
    return root.empty() ? engine::PackageFiles::default_root() : std::move(root);
}

// Ink on a flat cyan face with a paper border, the same in every state.
void reload_look(Button& button) {
    Frame flat;
    flat.bg_color = Kit::CYAN;
    flat.border_width = BUTTON_BORDER;
    flat.border_color = Kit::PAPER;
    flat.set_content_margin_all(Kit::CONTENT_MARGIN);
    for (DrawMode mode : {DrawMode::NORMAL, DrawMode::HOVER, DrawMode::PRESSED, DrawMode::DISABLED}) {
        button.set_frame(mode, flat);
        button.set_font_color(mode, Kit::INK);
    }
}

}  // namespace

// Members are built in the header's order, so `images_` must stay declared before `catalog_`,
// whose constructor takes it.
ContentPreview::ContentPreview(CommandLine command_line, std::filesystem::path package_root)
    : engine::Control(std::string(NODE_NAME)),
      command_line_(std::move(command_line)),
      catalog_(package_or_default(std::move(package_root)), images_) {}

ContentPreview::~ContentPreview() {
    // The kit's services belong to the platform, which may go before the kit's next user.
    if (kit_installed_) Kit::install(KitServices{});
}

void ContentPreview::_print(bool error, std::string_view line) const {
    if (console_) console_(error, line);
}

int ContentPreview::verify_config() {
    const bool loaded = catalog_.load_pack() == ConfigCatalog::LoadStatus::ok;
    // The load result goes in with the catalog; the answer carries the text, the choice of stream
    // and the exit status together.
    const CommandLine::Answer answer = CommandLine::verify_answer(catalog_, loaded);
    _print(answer.error, answer.text);
    return answer.exit_status;
}

// ---------------------------------------------------------------- start-up

void ContentPreview::_ready() {
    // A second call would add another scroll container beside the first.
    if (started_) return;
    started_ = true;
    engine::SceneTree* tree = get_tree();
    // The check quits before the kit or a node is made, so `kit_installed_` stays false and the
    // destructor leaves the kit alone.
    if (command_line_.verify_config()) {
        tree->quit(verify_config());
        return;
    }
    _install_theme();
    set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);

    auto* scroll = add<ScrollContainer>("Scroll");
    scroll->set_anchors_and_offsets_preset(engine::LayoutPreset::FULL_RECT);
    scroll->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    scroll_ = scroll;
    // A new window size lays the lines out again at the new width.
    scroll->resized.connect(sigc::mem_fun(*this, &ContentPreview::_layout));
    auto* margin = scroll->add<engine::Control>("Margin");
    margin->set_mouse_filter(engine::MouseFilter::IGNORE);
    margin_ = margin;
    auto* list = margin->add<engine::Control>("List");
    list->set_mouse_filter(engine::MouseFilter::IGNORE);
    list_ = list;

    _show_content();
    // The screenshot is of the frame after this one, once it has been drawn.
    capture_pending_ = _capture_target().has_value();
}

// Runs before the first label or button is made. With no platform, textures and text keep the
// defaults of `KitServices`.
void ContentPreview::_install_theme() {
    KitServices services;
    if (platform_) {
        services.textures = platform_->textures();
        services.text = platform_->text();
    }
    services.font = {{"Microsoft YaHei", "Noto Sans CJK SC", "sans-serif"}, 400, DEFAULT_FONT_SIZE, ""};
    Kit::install(std::move(services));
    kit_installed_ = true;
}

void ContentPreview::_process(double /*delta*/) {
    retired_.clear();
    if (capture_pending_) {
        // Cleared before the capture starts, so later frames do not ask for it again.
        capture_pending_ = false;
        _capture(_capture_target().value_or(std::string()));
    }
}

// ---------------------------------------------------------------- the content

void ContentPreview::_add_line(std::string_view text, double font_size, engine::Color color) {
    // The rectangle is left empty because `_layout` gives the line its place and size.
    Label* line = Kit::paragraph(list_.get(), text, {}, font_size, color);
    line->set_name("Line");
}

void ContentPreview::_add_reload_button() {
    Button* button = Kit::button(list_.get(), "ReloadConfig", RELOAD, {0.0, 0.0, 0.0, BUTTON_HEIGHT},
                                 [this] { _show_content(); }, {}, "dark", DEFAULT_FONT_SIZE);
    // `_layout` reads a button's height from its minimum size, so the height is set here as well
    // as in the rectangle above.
    button->set_custom_minimum_size({0.0, BUTTON_HEIGHT});
    reload_look(*button);
}

void ContentPreview::_show_content() {
    engine::Control* list = list_.get();
    if (!list) return;
    for (engine::Node* child : list->get_children()) {
        if (std::unique_ptr<engine::Node> taken = list->remove_child(child)) retired_.push_back(std::move(taken));
    }
    _add_line(HEADING, HEADING_SIZE, Kit::GREEN);
    _add_line(SUBTITLE, SMALL_SIZE, Kit::CYAN);
    if (catalog_.load_pack() != ConfigCatalog::LoadStatus::ok) {
        _add_line(LOAD_FAILED, FAILURE_SIZE, Kit::RED);
        // The message may quote any bytes of the pack; the screen gets them escaped.
        _add_line(engine::PrintableText::of(catalog_.last_error()), SMALL_SIZE, Kit::PAPER);
        _add_line(REPAIR_ADVICE, SMALL_SIZE, Kit::PAPER);
    } else {
        // The counts and samples are read only after a successful load; both branches then add the
        // reload button, so a failed pack can be tried again.
        _add_line(TextFormat::fill("已读取 %lld 张独立配置表 · %lld 条记录", catalog_.table_count(), catalog_.row_count()),
                  DEFAULT_FONT_SIZE, Kit::PAPER);
        _show_samples();
        _add_line(NOTE, SMALL_SIZE, Kit::PAPER);
        _add_line(std::string(VERSION_PREFIX) + catalog_.config_version(), VERSION_SIZE, Kit::CYAN);
    }
    _add_reload_button();
    _layout();
}

void ContentPreview::_show_samples() {
    if (const auto item = catalog_.get_item(SAMPLE_ITEM)) {
        // The last consumable row of the item names the effect whose amount it heals.
        std::shared_ptr<const ConsumableDef> use;
        for (const auto& row : catalog_.rows<ConsumableDef>()) {
            if (row->item_id() == item->id()) use = row;
        }
        // Stays 0 when the item has no consumable row, its effect id is not a string or the effect
        // is unknown; the line is shown all the same.
        std::int64_t amount = 0;
        if (use && use->effect_id().is_string()) {
            if (const auto effect = catalog_.get_effect(use->effect_id().get<std::string>())) amount = effect->amount();
        }
        _add_line(TextFormat::fill("%s  /  回复 %lld 生命  /  最多堆叠 %lld", catalog_.text(item->name_key()), amount,
                                   item->max_stack()),
                  ITEM_SIZE, Kit::GREEN);
    }
    // A sample id missing from the pack just leaves its line out.
    if (const auto monster = catalog_.get_monster(SAMPLE_MONSTER)) {
        _add_line(TextFormat::fill("%s  /  生命 %lld  /  掉落规则 %lld 条", catalog_.text(monster->name_key()),
                                   monster->max_hp(), catalog_.drops_for_monster(monster->id()).size()),
                  MONSTER_SIZE, Kit::PAPER);
    }
}

// Places the rows top to bottom. With a view 800 wide the rows are 800 - 56 = 744 wide; heights
// 50, 30 and 52 bring `y` to 174, the content to 160 and the margin's minimum height to 216.
void ContentPreview::_layout() {
    ScrollContainer* scroll = scroll_.get();
    engine::Control* margin = margin_.get();
    engine::Control* list = list_.get();
    // A resize can arrive before `_ready` has built the nodes.
    if (!scroll || !margin || !list) return;
    // Brings the view size up to date before the width is taken from it; the call at the end makes
    // the container take in the new content height.
    scroll->update_scroll_layout();
    const double width = std::max(0.0, scroll->view_size().x - 2.0 * MARGIN);
    double y = 0.0;
    for (engine::Node* child : list->get_children()) {
        engine::Control* item = child->as_control();
        if (!item) continue;
        double height = item->get_combined_minimum_size().y;
        if (auto* line = dynamic_cast<Label*>(item)) {
            // The width is set first because the wrapped text's height depends on it.
            line->set_size({width, 0.0});
            height = Kit::measure(line->get_text(), line->text_style()).y;
        }
        item->set_rect({0.0, y, width, height});
        y += height + SPACING;
    }
    // Drops the gap added after the last row; an empty list would give -14, hence the clamp.
    const double content = std::max(0.0, y - SPACING);
    list->set_rect({MARGIN, MARGIN, width, content});
    margin->set_custom_minimum_size({0.0, content + 2.0 * MARGIN});
    scroll->update_scroll_layout();
}

// ---------------------------------------------------------------- the screenshot

std::optional<std::string> ContentPreview::_capture_target() const {
    for (const std::string& argument : command_line_.arguments()) {
        // For example, "--capture=shot.png" gives "shot.png".
        if (argument.starts_with(CommandLine::CAPTURE)) return argument.substr(CommandLine::CAPTURE.size());
    }
    return std::nullopt;
}

void ContentPreview::_capture(const std::string& target) {
    // An empty path names no file to write.
    if (!platform_ || target.empty()) return _report_capture(target, false);
    // The callback holds its own copy of `target`, since the string passed by `_process` is a
    // temporary.
    platform_->capture_next_frame(
        target, [this, target](const ShellPlatform::Capture& capture) { _report_capture(target, capture.ok); });
}

void ContentPreview::_report_capture(const std::string& target, bool written) {
    if (capture_done_) return;
    capture_done_ = true;
    // A saved "shot.png" prints "PREVIEW_CAPTURE 0 shot.png"; the digit equals the exit status
    // below.
    _print(false, std::string(CAPTURE_LINE) + (written ? "0 " : "1 ") + target);
    if (engine::SceneTree* tree = get_tree()) tree->quit(written ? 0 : 1);
}

}  // namespace game
