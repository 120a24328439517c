#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/page_layout.h"
#include "ui/captured_frame.h"
#include "core/config/config_catalog.h"
#include "engine/core/scene_tree.h"
#include "engine/sdl/frame_loop.h"
#include "engine/sdl/sdl_image_decoder.h"
#include "engine/sdl/sdl_platform.h"
#include "ui/kit/kit_fixture.h"
#include "ui/kit/button.h"
#include "ui/kit/drag_scroll.h"
#include "engine/core/text_measure.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/link_button.h"
#include "ui/start/privacy_reader.h"
#include "ui/start/title_screen.h"

namespace game {
namespace {

namespace fs = std::filesystem;

using ui_test::distance;
using ui_test::Rgb;

Rgb rgb(engine::Color c) {
    return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f)};
}

// The title on the shipped package, drawn by the SDL backend (offscreen driver, software
// renderer) in a window of the given size, placed as the shell places it: a child of the page
// covering the whole viewport. The captures stay in the build folder to be looked at.
class TitleCapture {
public:
    TitleCapture(int width, int height, double copy_scale) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        EXPECT_EQ(catalog.load_pack(), ConfigCatalog::LoadStatus::ok) << catalog.last_error();
        engine::SdlPlatform::Options options;
        options.width = width;
        options.height = height;
        options.software = true;
        options.offscreen = true;
        options.audio = false;
        options.package_root = SLIME_SOURCE_ROOT;
        ok = platform.open(options);
        if (!ok) return;
        KitServices services;
        services.textures = &platform.textures();
        services.text = &platform.fonts();
        services.log = [this](std::string_view line) { missing.emplace_back(line); };
        Kit::install(services);

        loop = &platform.attach(tree);
        const PageLayout layout = PageLayout::for_viewport(tree.get_viewport_size());
        host = tree.get_root()->add<kit_test::FakeHost>();
        host->set_rect(layout.viewport);
        page = host->add<engine::Control>("Page");
        page->set_rect(layout.page);
        page->set_mouse_filter(engine::MouseFilter::IGNORE);
        host->active = page;
        title = page->add<TitleScreen>();
        title->set_rect(layout.full_screen_child);
        title->set_copy_scale(copy_scale);
        title->setup(catalog, false, host);
        loop->step(1.0 / 60.0);
    }
    ~TitleCapture() { Kit::install(KitServices{}); }

    bool capture(const std::string& name) { return frame.take(*loop, fs::current_path() / name, 0.0); }
    // Enter on the unticked title opens the privacy reader; true when it is on screen and drawn.
    bool open_reader_by_key() {
        tree.push_input(engine::InputEvent::make_key(engine::Key::ENTER, true));
        tree.push_input(engine::InputEvent::make_key(engine::Key::ENTER, false));
        if (!title->reader()) return false;
        loop->step(1.0 / 60.0);
        return true;
    }
    Rgb at(int x, int y) const { return frame.at(x, y); }
    // Pixels within `tolerance` of a colour inside a rectangle of window pixels.
    int count_near(engine::Color color, int x0, int y0, int x1, int y1, int tolerance = 40) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) n += distance(at(x, y), rgb(color)) <= tolerance ? 1 : 0;
        }
        return n;
    }

    engine::SdlImageDecoder images;
    ConfigCatalog catalog{SLIME_SOURCE_ROOT, images};
    engine::SdlPlatform platform;
    engine::SceneTree tree;
    engine::FrameLoop* loop = nullptr;
    kit_test::FakeHost* host = nullptr;
    engine::Control* page = nullptr;
    TitleScreen* title = nullptr;
    ui_test::CapturedFrame frame;
    std::vector<std::string> missing;
    bool ok = false;
};

TEST(TitleCapture, TheTitleFillsNarrowAndWideWindows) {
    struct Case {
        int width, height;
        double scale;
        const char* name;
        int content_x;  // window pixels of the content layer's left edge
        double pixels_per_unit;
    };
    for (const Case c : {Case{960, 540, 1.0, "title_960x540.png", 0, 1.0}, Case{1440, 648, 1.0, "title_1440x648.png", 144, 1.2},
                         Case{960, 540, 1.5, "title_large_copy_960x540.png", 0, 1.0}}) {
        SCOPED_TRACE(c.name);
        TitleCapture run(c.width, c.height, c.scale);
        ASSERT_TRUE(run.ok) << run.platform.last_error();
        ASSERT_TRUE(run.capture(c.name));
        EXPECT_EQ(run.frame.width(), c.width);
        EXPECT_EQ(run.frame.height(), c.height);
        EXPECT_TRUE(run.missing.empty()) << run.missing.front();
        auto px = [&](double units) { return static_cast<int>(units * c.pixels_per_unit); };
        // The illustration reaches every edge of the window.
        EXPECT_GT(distance(run.at(1, 1), {0, 0, 0}), 60);
        EXPECT_GT(distance(run.at(c.width - 2, c.height - 2), {0, 0, 0}), 60);
        // The green bottom name line, and the paper prompt with its ink outline.
        EXPECT_GT(run.count_near(Kit::GREEN, c.content_x + px(60), px(190), c.content_x + px(400), px(340)), 2000);
        EXPECT_GT(run.count_near(Kit::PAPER, c.content_x + px(330), px(268), c.content_x + px(630), px(322), 30), 300);
        // The consent row's box, unticked, and its cyan link.
        EXPECT_GT(run.count_near(Kit::CYAN, c.content_x + px(444), px(490), c.content_x + px(560), px(530)), 100);

        // With the real fonts the copy keeps to its place: the tagline in at most two lines that
        // fit its width and stay clear of the prompt's text, the genre line in one.
        Label* tagline = run.title->copy_label(0);
        const engine::TextStyle style = tagline->text_style();
        const auto lines = Kit::services().text->wrap_lines(tagline->get_text(), style);
        EXPECT_LE(lines.size(), 2u);
        const engine::Vector2 block = Kit::measure(tagline->get_text(), style);
        EXPECT_LE(block.x, tagline->get_size().x);
        const engine::Rect2 tagline_text{tagline->get_position(), block};
        Label* prompt = run.title->prompt();
        const engine::Rect2 prompt_text{prompt->get_position() + prompt->text_rect().position, prompt->text_rect().size};
        EXPECT_FALSE(tagline_text.intersects(prompt_text));
        Label* genre = run.title->copy_label(1);
        EXPECT_EQ(Kit::services().text->wrap_lines(genre->get_text(), genre->text_style()).size(), 1u);
    }
}

TEST(TitleCapture, TheTickedBoxAndTheFocusedLink) {
    TitleCapture run(960, 540, 1.0);
    ASSERT_TRUE(run.ok) << run.platform.last_error();
    run.tree.push_input(engine::InputEvent::make_touch(0, true, {340, 509}));
    run.tree.push_input(engine::InputEvent::make_touch(0, false, {340, 509}));
    ASSERT_TRUE(run.title->consent_given());
    for (int i = 0; i < 2; ++i) run.tree.push_input(engine::InputEvent::make_key(engine::Key::TAB, true));
    ASSERT_TRUE(run.title->policy_link()->has_focus());
    run.loop->step(1.0 / 60.0);
    ASSERT_TRUE(run.capture("title_ticked_960x540.png"));
}

TEST(TitleCapture, TheConsentReaderShowsThePolicy) {
    TitleCapture run(960, 540, 1.0);
    ASSERT_TRUE(run.ok) << run.platform.last_error();
    run.tree.push_input(engine::InputEvent::make_touch(0, true, {480, 250}));
    run.tree.push_input(engine::InputEvent::make_touch(0, false, {480, 250}));
    PrivacyReader* reader = run.title->reader();
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->read_failed());
    run.loop->step(1.0 / 60.0);
    ASSERT_TRUE(run.capture("title_reader_960x540.png"));
    EXPECT_TRUE(run.missing.empty()) << run.missing.front();
    // The shade darkens the illustration at the corners; the primary button is bright.
    EXPECT_LT(distance(run.at(4, 4), rgb(Kit::INK)), 60);
    EXPECT_GT(run.count_near(Kit::CYAN, 90, 100, 880, 420), 300) << "cyan headings";

    // Scrolled to the end, for the rest of the text.
    reader->scroll()->set_scroll_vertical(1e9);
    run.loop->step(1.0 / 60.0);
    ASSERT_TRUE(run.capture("title_reader_end_960x540.png"));

    TitleCapture wide(1440, 648, 1.5);
    ASSERT_TRUE(wide.ok);
    ASSERT_TRUE(wide.open_reader_by_key());
    ASSERT_TRUE(wide.capture("title_reader_1440x648.png"));
}

TEST(TitleCapture, TallWindowsKeepTheSceneBehindTheTexts) {
    TitleCapture usual(960, 540, 1.0);
    ASSERT_TRUE(usual.ok) << usual.platform.last_error();
    ASSERT_TRUE(usual.capture("title_960x540_for_tall.png"));
    struct Case {
        int width, height;
        double band_top;  // units of the page above the 960 x 540 texts
        double pixels_per_unit;
        const char* name;
    };
    // 3:4 draws the picture from its 1:1 raster, 16:10 from one at a fractional scale.
    for (const Case c : {Case{720, 960, 370, 0.75, "title_720x960.png"}, Case{1280, 800, 30, 4.0 / 3.0, "title_1280x800.png"}}) {
        SCOPED_TRACE(c.name);
        TitleCapture tall(c.width, c.height, 1.0);
        ASSERT_TRUE(tall.ok) << tall.platform.last_error();
        ASSERT_TRUE(tall.capture(c.name));
        EXPECT_TRUE(tall.missing.empty()) << tall.missing.front();
        auto px = [&](double x, double y) {
            return tall.at(static_cast<int>(x * c.pixels_per_unit), static_cast<int>((c.band_top + y) * c.pixels_per_unit));
        };
        // Points of the scene clear of the texts: the wolf, the mushroom's cap, the purple monster,
        // the slime's body; each lies where it lies behind the page at 16:9.
        for (const engine::Vector2 at : {engine::Vector2{725, 450}, {905, 425}, {705, 225}, {520, 450}}) {
            EXPECT_LT(distance(px(at.x, at.y), usual.at(static_cast<int>(at.x), static_cast<int>(at.y))), 60)
                << at.x << "," << at.y;
        }
        // Above the band the sky goes on, below it the ground, out to the window's first and last
        // rows, in the colours of the picture's edges, with no darker line where the band ends.
        const int band_end = static_cast<int>((c.band_top + 540) * c.pixels_per_unit);
        for (const int x : {20, 480, 940}) {
            const int wx = static_cast<int>(x * c.pixels_per_unit);
            for (const int y : {0, 20}) EXPECT_LT(distance(tall.at(wx, y), usual.at(x, 0)), 30) << x << "," << y;
            for (int y = band_end - 4; y < c.height; ++y) {
                EXPECT_LT(distance(tall.at(wx, y), usual.at(x, 539)), 8) << x << "," << y;
            }
        }
    }

    // The privacy reader over the 3:4 title: the shade reaches every corner.
    TitleCapture tall(720, 960, 1.0);
    ASSERT_TRUE(tall.ok);
    ASSERT_TRUE(tall.open_reader_by_key());
    ASSERT_TRUE(tall.capture("title_reader_720x960.png"));
    for (const auto& [x, y] : {std::pair{4, 4}, std::pair{715, 4}, std::pair{4, 955}, std::pair{715, 955}}) {
        EXPECT_LT(distance(tall.at(x, y), rgb(Kit::INK)), 60) << x << "," << y;
    }
}

}  // namespace
}  // namespace game
