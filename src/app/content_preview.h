#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "core/config/config_catalog.h"
#include "engine/core/color.h"
#include "engine/core/control.h"
#include "engine/core/node_ref.h"
#include "engine/sdl/sdl_image_decoder.h"

namespace game {

class Button;
class ScrollContainer;
class ShellPlatform;

// A screen of its own for checking a configuration pack without the game, started instead of
// the game by "--content-preview": it loads the pack, shows the number of tables and rows, two
// sample rows and the pack's version, and reloads the pack on a button, so a pack can be repaired
// and looked at again without a restart. "--verify-config" answers as the game does, and
// "--capture=FILE" saves a screenshot of the first drawn frame and exits.
//
// It owns its catalog, loaded anew by every showing; when a load fails the screen shows only the
// failure, whatever the catalog kept from before.
class ContentPreview : public engine::Control {
public:
    static constexpr std::string_view NODE_NAME = "ContentPreview";
    static constexpr double MARGIN = 28.0;
    static constexpr double SPACING = 14.0;
    static constexpr double BUTTON_HEIGHT = 52.0;
    static constexpr double DEFAULT_FONT_SIZE = 20.0;
    static constexpr std::string_view CAPTURE_LINE = "PREVIEW_CAPTURE ";

    static constexpr std::string_view HEADING = "Velquor";
    static constexpr std::string_view SUBTITLE = "内容预览 · 基础工程";
    static constexpr std::string_view LOAD_FAILED = "配置加载失败";
    static constexpr std::string_view REPAIR_ADVICE = "请修复源表后重新导出，再重新加载。";
    static constexpr std::string_view NOTE = "本场景用于验证配表读取，尚未包含搜集、战斗或撤离玩法。";
    static constexpr std::string_view VERSION_PREFIX = "配置版本  ";
    static constexpr std::string_view RELOAD = "重新加载配置";
    static constexpr std::string_view SAMPLE_ITEM = "item_heal_small";
    static constexpr std::string_view SAMPLE_MONSTER = "monster_moss";

    using ConsoleSink = std::function<void(bool error, std::string_view line)>;

    // The pack is read from `package_root` (the default package when empty).
    explicit ContentPreview(CommandLine command_line, std::filesystem::path package_root = {});
    ~ContentPreview() override;

    std::string_view get_class_name() const override { return "ContentPreview"; }

    // ---- before entering the tree
    // Pictures, text metrics and screenshots; must outlive the preview.
    void set_platform(ShellPlatform* platform) { platform_ = platform; }
    // Where its console lines go; nowhere without one (the game binary hands it its own).
    void set_console(ConsoleSink sink) { console_ = std::move(sink); }

    // Loads the pack and prints the line of "--verify-config"; returns the exit status. Runs
    // headless, before any window opens.
    int verify_config();

    const ConfigCatalog& catalog() const { return catalog_; }
    // The vertical list the lines and the reload button sit in, top to bottom.
    engine::Control* list() const { return list_.get(); }

    // Empties the list and fills it again from a fresh load of the pack.
    void _show_content();

protected:
    void _ready() override;
    void _process(double delta) override;
    void _resized() override { _layout(); }

private:
    void _install_theme();
    void _add_line(std::string_view text, double font_size, engine::Color color);
    void _add_reload_button();
    void _show_samples();
    void _layout();
    // The path of the first "--capture=" argument (an empty path fails to save); none without one.
    std::optional<std::string> _capture_target() const;
    void _capture(const std::string& target);
    // Prints the capture line once and quits: 0 when the file was written, else 1.
    void _report_capture(const std::string& target, bool written);
    void _print(bool error, std::string_view line) const;

    CommandLine command_line_;
    engine::SdlImageDecoder images_;
    ConfigCatalog catalog_;
    ShellPlatform* platform_ = nullptr;
    ConsoleSink console_;
    bool kit_installed_ = false;
    bool started_ = false;
    bool capture_pending_ = false;
    bool capture_done_ = false;
    engine::NodeRef<ScrollContainer> scroll_;
    engine::NodeRef<engine::Control> margin_;
    engine::NodeRef<engine::Control> list_;
    // Lines taken off the list, freed at the next frame: the reload button empties the list from
    // its own press.
    std::vector<std::unique_ptr<engine::Node>> retired_;
};

}  // namespace game
