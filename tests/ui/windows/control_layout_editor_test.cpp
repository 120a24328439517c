/*
 * Drives the editor in which the player drags previews of the raid controls to new places, and
 * follows a layout from the saved profile to the draft, back to the profile and on to the raid
 * HUD. Places are kept as fractions of the screen, while the tests drag in screen units, so many
 * checks convert between the two. Drags change only the editor's draft; the profile changes when
 * the save button is tapped. Tests that need a certain layout or scale write it to the profile
 * before the shell starts, because a running shell has already loaded its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "features/session/control_layout.h"
#include "features/session/memory_save_file_system.h"
#include "features/session/profile_value.h"
#include "ui/hud/hud_fixture.h"
#include "ui/hud/quick_potion_slot.h"
#include "ui/kit/texture_rect.h"
#include "ui/windows/control_layout_editor.h"

namespace game::hud_test {
namespace {

using engine::Rect2;

// The screen size the drag tests work in, used to turn a place into the fractions the draft holds.
// Tests that resize the viewport use their own size instead.
constexpr Vector2 PAGE{960.0, 540.0};

// A layout of every control but the potion slot, as profiles from before it kept them.
engine::Json seven_entries() {
    // Each pair is the centre of a control as fractions of the screen's width and height: on a 960
    // by 540 screen, 0.1 and 0.25 for the map ask for (96, 135).
    engine::Json layout = engine::Json::object();
    layout["move"] = {0.2, 0.7};
    layout["attack"] = {0.85, 0.78};
    layout["skill"] = {0.7, 0.8};
    layout["interact"] = {0.5, 0.55};
    layout["bag"] = {0.84, 0.37};
    layout["settings"] = {0.95, 0.37};
    layout["map"] = {0.1, 0.25};
    return layout;
}

class ControlLayoutEditorTest : public HudTest {
protected:
    // From the settings window, as the player opens it.
    ControlLayoutEditor& open_editor() {
        // The button for the editor is on the settings window, so that has to be open first, and
        // it stays below the editor. Tests that check the window list therefore expect both kinds.
        app->open_window(WindowKind::SETTINGS);
        settle_down();
        tap("CustomLayout");
        EXPECT_EQ(window_kinds(), (std::vector<std::string>{"settings", "control_layout"}));
        return *editor();
    }
    // Looked up anew on each call, so it stays right after a restart or after the editor closes.
    // The helpers below that use it need an open editor, as they do not check for null.
    ControlLayoutEditor* editor() const { return as<ControlLayoutEditor>(ControlLayoutEditor::NODE_NAME); }
    Panel& handle(const char* id) const { return *editor()->handle(id); }
    Vector2 center(const char* id) const { return handle(id).get_global_rect().center(); }
    std::string hint() const { return editor()->hint()->get_text(); }
    // Reads the profile as saved, not the editor's draft, so a test can tell an edit from a stored
    // one.
    engine::Json saved_layout() const {
        return ProfileValue::member(ProfileValue::member(saved_profile(), "settings"), "control_layout");
    }
    // Call this before `start_camp` or `restart`, so that the shell starts on the new layout and
    // scale.
    void set_saved_layout(const engine::Json& layout, double scale = 1.0) {
        edit_profile([&](engine::Json& profile) {
            profile["settings"]["control_layout"] = layout;
            profile["settings"]["hud_scale"] = scale;
        });
    }
    // The mouse catches the preview at its middle (or `grip` from it) and lets go at `to` + grip.
    void mouse_drag(const char* id, Vector2 to, Vector2 grip = {}) {
        // Press and release are both shifted by `grip`, so the shift cancels out: a preview at
        // (100, 100) caught at (110, 94) and released at `to` + (10, -6) has its centre at `to`.
        // The move to the halfway point makes the drag pass through a place between the two.
        const Vector2 from = center(id) + grip;
        mouse(true, from);
        mouse_to((from + to + grip) * 0.5);
        mouse_to(to + grip);
        mouse(false, to + grip);
        frames(1);
    }
    // A new shell on the profile saved so far, as the next start of the game; the one running
    // before goes.
    void restart() {
        // On the first round of a loop there may be no shell yet, and then only the start is
        // needed. Otherwise the old shell leaves the tree and is destroyed at the end of this
        // block, before the new one starts. References to its editor or HUD must not be used
        // afterwards.
        if (app) {
            frames(1);
            std::unique_ptr<engine::Node> old = tree.get_root()->remove_child(app);
            app = nullptr;
        }
        start_camp();
    }
    // Centres go through fractions and back, so they are compared with a small tolerance rather
    // than exactly.
    static void expect_near(Vector2 actual, Vector2 expected, const std::string& what) {
        EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
    }
};

// ---------------------------------------------------------------- what it shows

TEST_F(ControlLayoutEditorTest, ItCoversTheWholeScreenAtOnceAndPlacesEveryPreviewAsTheHudWould) {
    // A wide screen, the largest control scale and a layout from before the potion slot existed.
    set_saved_layout(seven_entries(), 1.5);
    start_camp();
    // The screen is widened before the editor opens, so this checks the first placement and not a
    // later resize.
    tree.set_viewport_size({1200.0, 540.0});
    frames(1);
    ControlLayoutEditor& e = open_editor();
    const Vector2 screen{1200.0, 540.0};

    EXPECT_EQ(e.get_global_rect(), Rect2({}, screen)) << "the editor covers the screen, not only the page";
    EXPECT_FLOAT_EQ(opacity(window_root("control_layout")), 1.0f) << "shown without a fade";
    EXPECT_EQ(hint(), ControlLayoutEditor::HINT_START);
    EXPECT_EQ(e.toolbar()->get_global_rect(), Rect2((1200.0 - 338.0) / 2.0, 8.0, 338.0, 112.0));
    // Centred across: (1200 - 540) / 2 = 330. Its lower edge is at 488 + 48 = 536, four units
    // above the bottom of the screen.
    EXPECT_EQ(e.hint()->get_global_rect(), Rect2(330.0, 488.0, 540.0, 48.0));
    EXPECT_EQ(as<TextureRect>("Portrait")->get_global_rect(), Rect2(552.0, 222.0, 96.0, 96.0));
    for (std::string_view id : ControlLayout::IDS) {
        SCOPED_TRACE(std::string(id));
        const Rect2 box = e.handle(id)->get_global_rect();
        // The expected values come from the `ControlLayout` functions for the same layout, screen
        // and scale, so the test fails if the editor places a preview by rules of its own.
        expect_near(box.center(), ControlLayout::center(id, seven_entries(), screen, 1.5), "centre");
        expect_near(box.size, ControlLayout::control_size(id, 1.5), "size");
        auto* label = dynamic_cast<Label*>(e.handle(id)->find_child("HandleLabel"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->get_text(), ControlLayout::label(id));
        EXPECT_EQ(label->is_visible(), id != "settings") << "the gear shows no word";
    }
    // The potion slot, missing from the saved layout, stands at its default place lifted clear of
    // the attack button.
    const Rect2 attack = e.handle("attack")->get_rect().grow(10.0);
    // The attack preview's box is grown by 10, so the slot's lower edge stands exactly ten units
    // above the button itself.
    EXPECT_DOUBLE_EQ(e.handle("potion")->get_rect().end().y, attack.position.y);

    tap("SaveLayout");
    const engine::Json stored = saved_layout();
    EXPECT_EQ(stored.size(), 8u) << "saving stores every control, the slot included";
    EXPECT_TRUE(ControlLayout::valid(stored));
}

TEST_F(ControlLayoutEditorTest, TapsBesideThePreviewsCloseNothing) {
    start_camp();
    ControlLayoutEditor& e = open_editor();
    const Rect2 toolbar = e.toolbar()->get_global_rect();
    // A point among the previews, one near the screen's corner, and one just inside the toolbar's
    // own corner. Each is tried with the mouse and with a finger.
    for (Vector2 at : {Vector2{480.0, 200.0}, Vector2{5.0, 5.0}, toolbar.position + Vector2{6.0, 6.0}}) {
        click(at);
        touch(0, true, at);
        touch(0, false, at);
        frames(1);
    }
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"settings", "control_layout"}));
    EXPECT_EQ(hint(), ControlLayoutEditor::HINT_START);
}

// ---------------------------------------------------------------- dragging

TEST_F(ControlLayoutEditorTest, ADragStopsHalfTheControlPlusTheMarginFromTheEdge) {
    struct Case {
        double scale;
        const char* id;
        Vector2 toward;
        Vector2 stop;
    };
    // `stop` is half the preview's size plus a margin of 12, measured from the edge. Half of the
    // move control is 72 at scale 1 and 108 at 1.5, giving 84 and 120. The map's half is 76 across
    // and 68 down, which gives 88 and 80.
    const Case cases[] = {
        {1.0, "move", {-400.0, 900.0}, {72.0 + 12.0, 540.0 - 84.0}},
        {1.5, "move", {-400.0, 900.0}, {108.0 + 12.0, 540.0 - 120.0}},
        {1.5, "attack", {1400.0, 900.0}, {960.0 - 96.0, 540.0 - 96.0}},
        {1.5, "map", {1400.0, -300.0}, {960.0 - 88.0, 80.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " at " + std::to_string(c.scale));
        // An empty layout puts every control at its default place, so only the scale differs from
        // case to case.
        set_saved_layout(engine::Json::object(), c.scale);
        restart();
        ControlLayoutEditor& e = open_editor();
        // Caught off its middle: the grip stays where the pointer holds the preview.
        const Vector2 grip{10.0, -6.0};
        mouse(true, center(c.id) + grip);
        EXPECT_EQ(e.selected, c.id);
        EXPECT_EQ(e.pointer, ControlLayoutEditor::MOUSE);
        EXPECT_EQ(hint(), "正在调整：" + std::string(ControlLayout::label(c.id)));
        mouse_to(c.toward);
        expect_near(center(c.id), c.stop, "while dragging");
        EXPECT_EQ(handle(c.id).get_modulate(), Kit::CYAN);
        mouse(false, c.toward);
        frames(1);
        expect_near(center(c.id), c.stop, "dropped");
        EXPECT_EQ(hint(), ControlLayoutEditor::HINT_MOVED);
        EXPECT_EQ(handle(c.id).get_modulate(), (engine::Color{1.0f, 1.0f, 1.0f, 1.0f}));
        // The draft holds the place where the preview stopped, not where the pointer went: for the
        // first case 84 / 960 = 0.0875 across and 456 / 540, about 0.844, down.
        const engine::Json pair = e.draft[c.id];
        EXPECT_NEAR(pair[0].get<double>(), c.stop.x / PAGE.x, 1e-9);
        EXPECT_NEAR(pair[1].get<double>(), c.stop.y / PAGE.y, 1e-9);
    }
}

// Previews keep 8 units from each other and from the toolbar: 7 is too close, and the preview
// goes back where it was.
TEST_F(ControlLayoutEditorTest, APreviewDroppedCloserThanEightUnitsGoesBack) {
    // `drop` is worked out from the boxes of the open editor, so a case needs no fixed coordinates
    // and the same formula serves for a gap of 7 and of 8.
    struct Case {
        const char* what;
        const char* id;
        // The dragged preview's centre at the drop.
        std::function<Vector2(const ControlLayoutEditor&, double gap)> drop;
    };
    const Case cases[] = {
        {"left of the bag", "settings",
         [](const ControlLayoutEditor& e, double gap) {
             const Rect2 bag = e.handle("bag")->get_rect();
             // 26 is half the width of the settings preview, so its left edge comes to stand `gap`
             // units beyond the bag's right edge, at the same height.
             return Vector2{bag.end().x + gap + 26.0, bag.center().y};
         }},
        {"under the toolbar", "skill",
         [](const ControlLayoutEditor& e, double gap) {
             const Rect2 bar = e.toolbar()->get_rect();
             // 41 is half the skill preview's height: with a gap of 8 its centre lies 49 units
             // below the toolbar's lower edge.
             return Vector2{bar.center().x, bar.end().y + gap + 41.0};
         }},
    };
    start_camp();
    ControlLayoutEditor& e = open_editor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector2 start = center(c.id);
        const engine::Json before = e.draft[c.id];
        mouse(true, start);
        mouse_to(c.drop(e, 7.0));
        EXPECT_EQ(handle(c.id).get_modulate(), Kit::RED) << "too close shows red while dragging";
        mouse(false, c.drop(e, 7.0));
        frames(1);
        EXPECT_EQ(hint(), ControlLayoutEditor::HINT_OVERLAP);
        expect_near(center(c.id), start, "back at its place");
        EXPECT_EQ(e.draft[c.id], before);

        // The same drag one unit further away is accepted, which pins the limit at exactly 8.
        mouse_drag(c.id, c.drop(e, 8.0));
        EXPECT_EQ(hint(), ControlLayoutEditor::HINT_MOVED);
        expect_near(center(c.id), c.drop(e, 8.0), "8 units away it stays");
    }
}

// The interact button gives way to the potion slot whichever of the two is moved.
TEST_F(ControlLayoutEditorTest, InteractStandsLeftOfThePotionSlotWhicheverIsDragged) {
    start_camp();
    ControlLayoutEditor& e = open_editor();
    // The interact preview's right edge must meet the slot's box grown by 10, so ten units stay
    // free between them. The hint shows that the drop was accepted and not sent back as an
    // overlap.
    auto expect_left_of_potion = [&](const std::string& what) {
        const Rect2 potion = e.handle("potion")->get_rect().grow(10.0);
        const Rect2 interact = e.handle("interact")->get_rect();
        EXPECT_DOUBLE_EQ(interact.end().x, potion.position.x) << what;
        EXPECT_EQ(hint(), ControlLayoutEditor::HINT_MOVED) << what;
    };
    mouse_drag("interact", center("potion"));
    expect_left_of_potion("interact onto the slot");
    // The slot is first moved to 80 units above the interact preview, so that the next drag brings
    // it onto that preview from elsewhere.
    mouse_drag("potion", center("interact") + Vector2{0.0, -80.0});
    mouse_drag("potion", center("interact"));
    expect_left_of_potion("the slot onto interact");
}

// A drag that ends other than by the pointer letting go puts the preview back; another finger
// can still use the toolbar, but saving waits for the drag to end.
TEST_F(ControlLayoutEditorTest, AnInterruptedDragPutsThePreviewBack) {
    // `interrupt` runs while finger 3 still holds the attack preview, and `reset` is what
    // `reset_requested` must be afterwards.
    struct Case {
        const char* what;
        std::function<void()> interrupt;
        std::string hint;  // empty: the hint keeps the drag's text
        bool reset;
    };
    const std::string dragging = "正在调整：攻击";
    const Case cases[] = {
        {"the touch is cancelled", [this] { touch(3, false, {300.0, 300.0}, true); }, "", false},
        {"the game loses focus", [this] { tree.notify_focus_out(); }, "", false},
        {"the game is paused", [this] { tree.notify_app_paused(); }, "", false},
        {"another finger resets", [this] { tap("ResetLayout"); }, std::string(ControlLayoutEditor::HINT_RESET), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        ControlLayoutEditor& e = open_editor();
        const Vector2 start = center("attack");
        // Taken after the restart, so the comparison below covers only what the drag and the
        // ignored save do.
        const engine::Json before = saved_profile();
        touch(3, true, start);
        drag(3, {300.0, 300.0});
        // During a drag `pointer` holds the index of the finger that started it; the mouse has the
        // value `MOUSE`, and `NOBODY` means that no drag runs.
        ASSERT_EQ(e.pointer, 3);
        expect_near(center("attack"), {300.0, 300.0}, "follows the finger");

        tap("SaveLayout");
        EXPECT_EQ(e.pointer, 3) << "saving is ignored while a drag runs";
        EXPECT_EQ(saved_profile(), before);
        EXPECT_EQ(window_kinds(), (std::vector<std::string>{"settings", "control_layout"}));

        c.interrupt();
        frames(1);
        EXPECT_EQ(e.pointer, ControlLayoutEditor::NOBODY);
        EXPECT_TRUE(e.selected.empty());
        expect_near(center("attack"), start, "back at its start");
        EXPECT_EQ(handle("attack").get_modulate(), (engine::Color{1.0f, 1.0f, 1.0f, 1.0f}));
        EXPECT_EQ(hint(), c.hint.empty() ? dragging : c.hint);
        EXPECT_EQ(e.reset_requested, c.reset);
        // The finger's later moves and lift belong to nobody.
        drag(3, {500.0, 200.0});
        touch(3, false, {500.0, 200.0});
        expect_near(center("attack"), start, "later moves do nothing");
    }
}

TEST_F(ControlLayoutEditorTest, ResizingDuringADragCancelsItAndEveryPreviewKeepsItsFractions) {
    start_camp();
    ControlLayoutEditor& e = open_editor();
    // The draft is copied before the drag. As it holds fractions, the new width must leave it as
    // it is and change only the units they stand for: a fraction of 0.5 moves from 480 to 720.
    const engine::Json before = e.draft;
    mouse(true, center("skill"));
    mouse_to({400.0, 300.0});
    tree.set_viewport_size({1440.0, 540.0});
    frames(1);
    EXPECT_EQ(e.pointer, ControlLayoutEditor::NOBODY);
    EXPECT_EQ(e.draft, before);
    EXPECT_EQ(e.get_global_rect(), Rect2(0.0, 0.0, 1440.0, 540.0));
    for (std::string_view id : ControlLayout::IDS) {
        expect_near(e.handle(id)->get_global_rect().center(), ControlLayout::center(id, before, {1440.0, 540.0}, 1.0),
                    std::string(id));
    }
    // The mouse button is still down from the cancelled drag, so this move and release check that
    // the drag is not taken up again.
    mouse_to({600.0, 300.0});
    mouse(false, {600.0, 300.0});
    EXPECT_EQ(e.draft, before) << "the mouse no longer drags";
}

// ---------------------------------------------------------------- the toolbar

TEST_F(ControlLayoutEditorTest, SaveStoresTheEmptyLayoutOnlyAfterAResetThatNoDragFollowed) {
    // `reset` and `drag` say which edits are made, in that order, and `stored` whether the profile
    // must change.
    struct Case {
        const char* what;
        bool reset;
        bool drag;
        const char* last;  // the button that ends the editing
        bool stored;
    };
    const Case cases[] = {
        {"a drag", false, true, "SaveLayout", true},
        {"a reset", true, false, "SaveLayout", true},
        {"a reset, then a drag", true, true, "SaveLayout", true},
        {"a reset, then cancel", true, false, "CancelLayout", false},
        {"a drag, then cancel", false, true, "CancelLayout", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The saved layout is neither empty nor complete, so a stored reset, a stored draft and an
        // untouched profile can all be told apart.
        set_saved_layout(seven_entries());
        restart();
        ControlLayoutEditor& e = open_editor();
        if (c.reset) {
            tap("ResetLayout");
            EXPECT_EQ(hint(), ControlLayoutEditor::HINT_RESET);
            for (std::string_view id : ControlLayout::IDS) {
                expect_near(e.handle(id)->get_global_rect().center(),
                            ControlLayout::center(id, engine::Json::object(), PAGE, 1.0), std::string(id));
            }
            EXPECT_EQ(saved_layout(), seven_entries()) << "a reset stores nothing yet";
        }
        if (c.drag) mouse_drag("map", {150.0, 140.0});
        // Copied before the tap, because that closes the editor and `e` may not be used after it.
        const engine::Json draft = e.draft;
        tap(c.last);
        settle_down();
        EXPECT_EQ(window_kinds(), (std::vector<std::string>{"settings"}));
        if (!c.stored) {
            EXPECT_EQ(saved_layout(), seven_entries());
            continue;
        }
        EXPECT_EQ(notice(), ControlLayoutEditor::SAVED);
        // After a reset alone the profile gets an empty object, which stands for the defaults.
        // Once a drag follows, the draft with its fractions is stored instead.
        EXPECT_EQ(saved_layout(), c.reset && !c.drag ? engine::Json::object() : draft);
    }
}

TEST_F(ControlLayoutEditorTest, EscapeClosesTheEditorLikeCancel) {
    start_camp();
    // The whole profile is compared, so the test also notices a change outside the layout.
    const engine::Json before = saved_profile();
    open_editor();
    mouse_drag("map", {150.0, 140.0});
    tap_key(engine::Key::ESCAPE);
    settle_down();
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"settings"}));
    EXPECT_EQ(saved_profile(), before) << "nothing stored";
}

TEST_F(ControlLayoutEditorTest, AFailedSaveKeepsTheEditorAndItsLayout) {
    start_camp();
    ControlLayoutEditor& e = open_editor();
    mouse_drag("map", {150.0, 140.0});
    const engine::Json draft = e.draft;
    const engine::Json before = saved_profile();
    // Set after the drag and after the copies, so that the save below is what meets the failure.
    // It holds for one attempt: the second tap on the same button goes through.
    files->fail_step(SaveFsStep::rename);
    tap("SaveLayout");
    EXPECT_EQ(hint(), ControlLayoutEditor::HINT_SAVE_FAILED);
    EXPECT_EQ(notice(), app->session()->last_error());
    EXPECT_FALSE(notice().empty());
    EXPECT_EQ(window_kinds(), (std::vector<std::string>{"settings", "control_layout"}));
    // The player's work stays in the open editor, so a second try needs no new drag.
    EXPECT_EQ(e.draft, draft);
    EXPECT_EQ(saved_profile(), before);

    tap("SaveLayout");
    EXPECT_EQ(saved_layout(), draft) << "the next try saves";
}

// ---------------------------------------------------------------- the raid HUD

TEST_F(ControlLayoutEditorTest, ASavedLayoutOutlivesARestartAndPlacesTheNextRaidsControls) {
    start_camp();
    ControlLayoutEditor& first = open_editor();
    mouse_drag("skill", {330.0, 430.0});
    mouse_drag("map", {150.0, 140.0});
    // The copy outlives both the editor and the shell, which `restart` replaces; `first` is not
    // used after that.
    const engine::Json draft = first.draft;
    tap("SaveLayout");
    ASSERT_EQ(saved_layout(), draft);

    restart();
    ControlLayoutEditor& e = open_editor();
    EXPECT_EQ(e.draft, draft);
    expect_near(center("skill"), {330.0, 430.0}, "skill preview");
    expect_near(center("map"), {150.0, 140.0}, "map preview");
    // The preview centres are noted while the editor is open and serve as the expected places of
    // the HUD controls, once the windows are gone and the raid has started.
    std::vector<Vector2> previews;
    for (std::string_view id : ControlLayout::IDS) previews.push_back(e.handle(id)->get_global_rect().center());
    tap("CancelLayout");
    settle_down();
    app->clear_overlays();

    app->start_raid("map_test");
    seconds(0.5);
    ASSERT_NE(hud(), nullptr);
    RaidHud& h = *hud();
    // The entries must stand in the order of `ControlLayout::IDS`, because the loop below pairs
    // the two by index. A control added there needs its entry here at the same position, or the
    // loop reads past the end of this array.
    engine::Control* const controls[] = {h.joystick, h.attack, h.skill,   h.interact(),
                                         h.bag_button(), h.find_child("RaidSettings")->as_control(), h.minimap,
                                         h.quick_potion};
    for (std::size_t i = 0; i < ControlLayout::IDS.size(); ++i) {
        const Rect2 box = controls[i]->get_global_rect();
        expect_near(box.center(), previews[i], std::string(ControlLayout::IDS[i]));
    }
}

TEST_F(ControlLayoutEditorTest, SavingDuringARaidMovesTheHudControlsAtOnce) {
    RaidHud& h = start_raid();
    click(center_of(h.find_child("RaidSettings")->as_control()));
    settle_down();
    ASSERT_EQ(app->top_window_kind(), WindowKind::SETTINGS);
    tap("CustomLayout");
    ASSERT_NE(editor(), nullptr);
    // With these windows open the raid stands still, so nothing in it goes on while the player
    // moves the controls.
    EXPECT_TRUE(world().paused());
    mouse_drag("attack", {200.0, 220.0});
    ASSERT_EQ(hint(), ControlLayoutEditor::HINT_MOVED);
    tap("SaveLayout");
    EXPECT_EQ(notice(), ControlLayoutEditor::SAVED);
    EXPECT_EQ(app->top_window_kind(), WindowKind::SETTINGS) << "the settings window is on top again";
    // This is the HUD that was there before the editor opened: the saved layout reaches it without
    // a new raid or a restart, and while the settings window is still open.
    expect_near(h.attack->get_global_rect().center(), {200.0, 220.0}, "the attack button");
}

}  // namespace
}  // namespace game::hud_test
