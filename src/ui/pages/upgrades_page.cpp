/*
 * Fills the page in one pass: the shared header, then a plate with the profile's "growth" number,
 * then the tree. The header goes first because the plate takes its place from the title plate,
 * looked up by name.
 */
#include "ui/pages/upgrades_page.h"

#include "features/session/profile_value.h"
#include "shell/game_shell.h"
#include "ui/kit/kit.h"
#include "ui/kit/label.h"
#include "ui/kit/panel.h"
#include "ui/kit/text_format.h"
#include "ui/pages/growth_tree.h"
#include "ui/pages/meta_pages.h"

namespace game {

namespace {

constexpr double PLATE_GAP = 12.0;
constexpr double PLATE_WIDTH = 200.0;

}  // namespace

void UpgradesPage::build(GameShell& app, engine::Control& page, PageKind /*kind*/) {
    MetaPages::_header(app, page, TITLE, ICON);
    // Beside the title plate.
    double x = 16.0;
    // Without a title plate x stays 16 and the points plate starts at 16 + 12 = 28.
    if (auto* title = dynamic_cast<engine::Control*>(page.find_child("TitlePlate", false))) {
        x = title->get_rect().end().x;
    }
    // No session shows 0 points.
    const std::int64_t growth =
        app.session() ? ProfileValue::whole_or(app.session()->profile(), "growth", 0) : 0;
    Panel* plate = Kit::panel(&page, {x + PLATE_GAP, MetaPages::TOP, PLATE_WIDTH, MetaPages::BAR_HEIGHT});
    plate->set_name("GrowthPoints");
    Kit::label(plate, TextFormat::fill("成长点  %lld", growth),
               {0.0, 0.0, PLATE_WIDTH, MetaPages::BAR_HEIGHT}, 22.0, Kit::YELLOW,
               engine::HorizontalAlignment::center)
        ->set_name("GrowthPointsText");
    GrowthTree::build(app, page);
}

}  // namespace game
