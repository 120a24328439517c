#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <sigc++/sigc++.h>

#include "engine/core/control.h"
#include "engine/core/node_ref.h"
#include "engine/core/rect2.h"
#include "engine/core/vector2.h"

namespace engine {
class Node2D;
}

namespace game {

class CheckBox;
class ConfigCatalog;
class KitHost;
class Label;
class LinkButton;
class Panel;
class PrivacyReader;
class TextBlock;

// The title page: the illustration over the whole screen, the game's name and copy, a pulsing
// start prompt and the privacy consent row. The player starts with a tap anywhere, or Enter or
// Space, once the consent box is ticked; until then the same gesture opens the privacy reader,
// and agreeing there ticks the box and starts at once. Consent is asked on every launch: the box
// starts unticked each time the title is built.
//
// The title sees every input event before the controls and takes them all, so every tap goes
// through its recogniser: a gesture acts only when it ends on the target where it began, and
// several fingers form one gesture only when all of them aim at the start. Keys reach the check
// box and the link only while one of them holds the keyboard focus (Tab moves it between them).
class TitleScreen : public engine::Control {
public:
    static constexpr std::string_view NODE_NAME = "TitleScreen";
    static constexpr std::string_view ILLUSTRATION_ASSET = "asset_title_chase";
    static constexpr std::string_view NAME_FONT_FILE = "assets/fonts/NotoSansSC.ttf";
    static constexpr int NAME_FONT_WEIGHT = 950;

    static constexpr double MIN_COPY_SCALE = 1.0;
    static constexpr double MAX_COPY_SCALE = 1.5;
    // Above this copy scale the tagline breaks after its last full-width comma.
    static constexpr double TAGLINE_BREAK_SCALE = 1.2;
    static constexpr std::string_view FULL_WIDTH_COMMA = "，";
    static constexpr double TAGLINE_FONT_SIZE = 22.0;
    static constexpr double GENRE_FONT_SIZE = 16.0;
    static constexpr double PROMPT_FONT_SIZE = 24.0;

    static constexpr double PULSE_PERIOD = 2.8;
    static constexpr engine::Vector2 CONTENT_SIZE{960.0, 540.0};
    static constexpr engine::Rect2 CONSENT_ROW{320, 485, 320, 48};
    // Above the slime of the illustration, beside the name: lower down it covered the slime.
    static constexpr engine::Rect2 PROMPT_RECT{130, 268, 700, 54};

    static constexpr std::string_view CHECK_TEXT = "我已阅读";
    static constexpr std::string_view LINK_TEXT = "《隐私政策》";
    static constexpr std::string_view AGREE_TEXT = "并同意";

    // Targets of the tap recogniser.
    static constexpr std::string_view TARGET_START = "start";
    static constexpr std::string_view TARGET_POLICY = "policy";
    static constexpr std::string_view TARGET_CHECK = "check";

    // The game's name as the title shows it, its two lines joined (the window's title).
    static std::string game_name(const ConfigCatalog& catalog);

    TitleScreen();
    ~TitleScreen() override;

    // Builds the screen on the catalog's texts and pictures, lays it out and starts the prompt's
    // pulse unless `reduce_motion`. `owner_app` is the shell (may be null), handed to the privacy
    // reader's scroll container. The catalog must outlive the title. Only the first call counts.
    void setup(const ConfigCatalog& catalog, bool reduce_motion, KitHost* owner_app);

    // Clamped to 1.0 to 1.5; resizes the three copy texts and lays the tagline out again.
    void set_copy_scale(double value);
    double copy_scale() const { return copy_scale_; }

    // The display's safe area, for phones whose system bars cover part of the screen: the screen
    // size and the safe rectangle in the same units. Without one (the default, and on desktops)
    // nothing is inset.
    void set_safe_area(engine::Vector2 screen_size, const engine::Rect2& safe_area);
    // How far the prompt and the consent row rise, in the control's units.
    double bottom_inset() const { return bottom_inset_; }
    static double bottom_inset_for(engine::Vector2 screen_size, const engine::Rect2& safe_area, double control_height);

    // The tagline as shown at a copy scale: broken into two lines after its last full-width
    // comma above TAGLINE_BREAK_SCALE, otherwise unbroken.
    static std::string tagline_layout(std::string_view tagline, double scale);
    // The part of a picture that covers a box with its aspect kept (cropped at the edges), in
    // picture units; empty for a picture or a box without area.
    static engine::Rect2 cover_region(engine::Vector2 picture_size, engine::Vector2 box);
    // Where the illustration lies on a screen of `box`: the whole screen, unless the screen is
    // taller than the picture; then a band across the screen's width, centred, as tall as the
    // picture drawn at that width but never less than the page's texts, so the scene keeps its
    // place behind them. Above and below the band the picture's top and bottom rows are drawn
    // out to the edges. Empty for a picture or a box without area.
    static engine::Rect2 art_band(engine::Vector2 picture_size, engine::Vector2 box);
    // The prompt's opacity `elapsed` seconds into its pulse.
    static double pulse_opacity(double elapsed);

    bool reduced_motion() const { return reduced_motion_; }
    bool starting() const { return starting_; }
    bool pending() const { return pending_; }
    // The held inputs of the gesture: token -> target.
    const std::map<std::string, std::string>& held() const { return held_; }
    double elapsed() const { return elapsed_; }
    bool consent_given() const;
    CheckBox* consent() const { return consent_; }
    LinkButton* policy_link() const { return policy_link_; }
    Panel* consent_row() const { return consent_row_; }
    PrivacyReader* reader() const { return reader_.get(); }
    engine::Control* content() const { return content_; }
    Label* prompt() const { return prompt_; }
    engine::Control* backdrop() const { return backdrop_; }
    // Tagline, genre, prompt, in this order.
    Label* copy_label(int index) const { return index >= 0 && index < 3 ? copy_labels_[index] : nullptr; }
    const std::string& tagline_text() const { return tagline_text_; }
    // The package path of the illustration; empty without one.
    const std::string& illustration_path() const { return illustration_path_; }

    // Emitted once, when the player starts.
    sigc::signal<void()> start_requested;

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;
    void _input(const engine::InputEvent& event) override;
    void _resized() override { _layout(); }

private:
    void _build(const ConfigCatalog& catalog);
    void _build_heading(const ConfigCatalog& catalog);
    void _build_consent_row();
    void _layout();
    void _apply_copy_scale();
    void _clear_recogniser();
    std::string _target_of(const engine::InputEvent& event) const;
    void _press(const std::string& token, const std::string& target);
    void _release(const std::string& token, const std::string& target);
    void _act(const std::string& target);
    void _open_reader();
    void _on_decision(bool agreed);
    void _start();
    void _move_focus();

    KitHost* app_ = nullptr;
    std::filesystem::path package_root_;
    bool set_up_ = false;
    bool reduced_motion_ = false;
    double copy_scale_ = MIN_COPY_SCALE;
    bool starting_ = false;
    bool pending_ = false;
    std::map<std::string, std::string> held_;
    double elapsed_ = 0.0;

    engine::Control* backdrop_ = nullptr;
    engine::Control* content_ = nullptr;
    Label* prompt_ = nullptr;
    Label* copy_labels_[3] = {nullptr, nullptr, nullptr};
    std::string tagline_text_;
    std::string illustration_path_;
    Panel* consent_row_ = nullptr;
    CheckBox* consent_ = nullptr;
    LinkButton* policy_link_ = nullptr;
    engine::NodeRef<PrivacyReader> reader_;

    engine::Vector2 screen_size_;
    engine::Rect2 safe_area_;
    bool has_safe_area_ = false;
    double bottom_inset_ = 0.0;
    sigc::connection focus_out_;
    sigc::connection paused_;
};

}  // namespace game
